#pragma once
// UIFixedHorizontalmenu: the filter mode menu ("LP Mode"). A horizontal strip that shows
// every value side by side at all times; it never folds.

#include "editor/enummenu.h"

namespace vellox
{

class UIFixedHorizontalmenu : public UIEnumMenu
{
public:
    // Light grey cells, a red hovered cell, a white current cell, near-black text.
    static const MenuStyle kStyle;

    UIFixedHorizontalmenu(plugkit::UIContext* context, plugkit::Font* font,
                          plugkit::IntegerParameter* parameter, const char* const* items);
};

} // namespace vellox
