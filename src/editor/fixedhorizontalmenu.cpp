/*
 * Defines the fixed horizontal menu's style table and a constructor that passes it, with the font,
 * parameter and item texts, unchanged to UIEnumMenu.
 */
#include "editor/fixedhorizontalmenu.h"

namespace vellox
{

const MenuStyle UIFixedHorizontalmenu::kStyle = {
    MenuAxis::horizontal,
    false,
    true,
    {{184, 179, 169, 150}, {165, 35, 35, 240}, {255, 255, 255, 240}},
    {1, 1, 1, 240},
};

UIFixedHorizontalmenu::UIFixedHorizontalmenu(plugkit::UIContext* context, plugkit::Font* font,
                                             plugkit::IntegerParameter* parameter,
                                             const char* const* items)
    : UIEnumMenu(context, font, parameter, items, kStyle)
{
}

} // namespace vellox
