/*
 * Defines the texture menu's style table and a constructor that passes it, with the font,
 * parameter and item texts, unchanged to UIEnumMenu.
 */
#include "editor/horizontalfloatmenu.h"

namespace vellox
{

const MenuStyle UIhorizontalfloatmenu::kStyle = {
    MenuAxis::horizontal,
    true,
    false,
    {{13, 10, 7, 200}, {145, 127, 104, 240}, {100, 87, 68, 240}},
    {210, 210, 210, 230},
};

UIhorizontalfloatmenu::UIhorizontalfloatmenu(plugkit::UIContext* context, plugkit::Font* font,
                                             plugkit::IntegerParameter* parameter,
                                             const char* const* items)
    : UIEnumMenu(context, font, parameter, items, kStyle)
{
}

} // namespace vellox
