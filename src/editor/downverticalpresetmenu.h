#pragma once
// UIDownVerticalpresetmenu: the preset menu. A vertical strip of the factory presets' names
// that unfolds downward from its first cell. Choosing a preset sets "Presets" and then loads
// the preset's row of the factory table into parameters 1 to 22, each as an edit of its own,
// so the host records the preset like any other change: this is the only way the factory
// presets reach the effect from the editor. An Alt reset of "Presets" loads nothing.

#include "editor/enummenu.h"

namespace plugkit
{
class Client;
}

namespace vellox
{

class UIDownVerticalpresetmenu : public UIEnumMenu
{
public:
    // Dark cells with light text; letter spacing as set.
    static const MenuStyle kStyle;

    // `client` owns the parameters a preset sets (not owned).
    UIDownVerticalpresetmenu(plugkit::UIContext* context, plugkit::Font* font,
                             plugkit::IntegerParameter* parameter, const char* const* items,
                             plugkit::Client* client);

protected:
    void onValueChosen(int32_t value) override;

private:
    plugkit::Client* client_;
};

} // namespace vellox
