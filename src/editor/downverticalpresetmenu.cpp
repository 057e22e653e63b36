/*
 * Binds the factory presets to the enum menu. The style is fixed here. After the base menu has set
 * "Presets", a chosen value loads the matching row of factory values through the client.
 */
#include "editor/downverticalpresetmenu.h"

#include "engine/factorypresets.h"
#include "plugkit/client/client.h"

namespace vellox
{

const MenuStyle UIDownVerticalpresetmenu::kStyle = {
    MenuAxis::vertical,
    true,
    true,
    {{13, 10, 7, 240}, {145, 127, 104, 240}, {100, 87, 68, 240}},
    {230, 230, 230, 230},
};

UIDownVerticalpresetmenu::UIDownVerticalpresetmenu(plugkit::UIContext* context,
                                                   plugkit::Font* font,
                                                   plugkit::IntegerParameter* parameter,
                                                   const char* const* items,
                                                   plugkit::Client* client)
    : UIEnumMenu(context, font, parameter, items, kStyle), client_(client)
{
}

void UIDownVerticalpresetmenu::onValueChosen(int32_t value)
{
    // "Presets" is set; the rest of the row follows, parameter by parameter.
    if (client_ == nullptr || client_->numParams() < 2)
        return;
    // Only values from 0 to kNumFactoryPresets − 1 have a row in the factory table; any other
    // value loads nothing.
    if (value < 0 || value >= kNumFactoryPresets)
        return;
    // Reached only with a client of at least two parameters. Runs after the base menu's own edit
    // has ended, so these loads are separate edits.
    loadFactoryPresetValues(*client_, value, PresetSetting::EditorEdits);
}

} // namespace vellox
