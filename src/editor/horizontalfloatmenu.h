#pragma once
// UIhorizontalfloatmenu: the texture menu ("Texture Levels"). A horizontal strip that
// unfolds to the right from its first cell; choosing a value sets the parameter and folds.
// Its texts never take extra letter spacing.

#include "editor/enummenu.h"

namespace vellox
{

class UIhorizontalfloatmenu : public UIEnumMenu
{
public:
    // Dark cells, the normal ones a little more transparent, light text; no letter spacing.
    static const MenuStyle kStyle;

    UIhorizontalfloatmenu(plugkit::UIContext* context, plugkit::Font* font,
                          plugkit::IntegerParameter* parameter, const char* const* items);
};

} // namespace vellox
