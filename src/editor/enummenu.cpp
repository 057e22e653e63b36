/*
 * Implements the menu widget over an integer parameter. The parameter's range gives the cell
 * count, and the widget's extent along its axis gives the cell length. The strip helpers map
 * pointer positions to cells, clicks to actions and cells to colour indices. Clicks change the
 * parameter inside a begin/end edit pair and fold the menu. Mouse moves, exits and parameter
 * changes only mark the menu dirty, and onDrawBufferedRaw then paints the cells into the colour
 * and coverage buffers.
 */
#include "editor/enummenu.h"

#include "plugkit/graphics/aafillrect.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/filltext.h"
#include "plugkit/gui/uicontext.h"

namespace vellox
{

using namespace plugkit;

UIEnumMenu::UIEnumMenu(UIContext* context, Font* font, IntegerParameter* parameter,
                       const char* const* items, const MenuStyle& style)
    : UIBufferedElementRaw(context, uiFlagRaw),
      style_(style),
      font_(font),
      boundParam_(parameter),
      items_(items),
      isOpen_(!style.foldable)
{
    // Registered here and removed in the destructor, so the parameter must outlive the menu.
    boundParam_->addListener(this);
}

UIEnumMenu::~UIEnumMenu()
{
    boundParam_->removeListener(this);
}

int32_t UIEnumMenu::cellCount() const
{
    // The range is inclusive: minimum 0 and maximum 4 give 5 cells.
    return boundParam_->maxValue() - boundParam_->minValue() + 1;
}

int32_t UIEnumMenu::extent() const
{
    return style_.axis == MenuAxis::vertical ? position().height() : position().width();
}

int32_t UIEnumMenu::cellLength() const
{
    return menuCellLength(extent(), cellCount());
}

int32_t UIEnumMenu::currentIndex() const
{
    // With minimum 1 and value 3, the index is 2.
    return boundParam_->valueAtomic() - boundParam_->minValue();
}

bool UIEnumMenu::contains(int32_t x, int32_t y)
{
    return menuContains(x, y, position().width(), position().height(), style_.axis, cellCount(),
                        isOpen_);
}

void UIEnumMenu::setOpen(bool open)
{
    // Non-foldable menus ignore this, and an unchanged state marks nothing dirty.
    if (!style_.foldable || open == isOpen_)
        return;
    isOpen_ = open;
    setDirtyWhole(layerByFlags);
}

Click UIEnumMenu::onMouseClick(int32_t x, int32_t y, MouseButton, bool, MouseState mouseState)
{
    const int32_t c = menuCellIndex(along(x, y), cellLength());
    // The menu's fold state, the cell under the pointer and the Alt key together decide the
    // action.
    const MenuClick click =
        decideMenuClick(isOpen_, c, cellCount(), currentIndex(), mouseState.altPressed);
    switch (click.action)
    {
    case MenuClick::ignore:
        return clickUnhandled;
    case MenuClick::unfold:
        setOpen(true);
        break;
    case MenuClick::fold:
        setOpen(false);
        break;
    case MenuClick::reset:
        // Begin and end bracket the change so the host records it as one edit.
        boundParam_->beginParamEdit();
        boundParam_->setFromGUI(boundParam_->defaultValue());
        boundParam_->endParamEdit();
        setOpen(false);
        break;
    case MenuClick::choose:
    {
        // setFromGUI clamps to [minimum, maximum].
        const int32_t value = boundParam_->minValue() + click.index;
        boundParam_->beginParamEdit();
        boundParam_->setFromGUI(value);
        boundParam_->endParamEdit();
        // Called after endParamEdit, so any edits a subclass makes here, such as the preset menu's
        // parameter loads, stand apart from this one.
        onValueChosen(value);
        setOpen(false);
        break;
    }
    }
    return clickStartDrag;
}

void UIEnumMenu::onValueChosen(int32_t) {}

void UIEnumMenu::onMouseMove(int32_t x, int32_t y, int32_t, int32_t, MouseState)
{
    lastMouseX_ = x;
    lastMouseY_ = y;
    // Hover depends on the last pointer position, so every move redraws the whole picture.
    setDirtyWhole(layerByFlags);
}

void UIEnumMenu::onMouseExit()
{
    // Redraws so that the hover colour no longer shows once the pointer leaves.
    setDirtyWhole(layerByFlags);
}

void UIEnumMenu::onFocusExit()
{
    // Losing focus, as after a click elsewhere, folds the menu without touching the parameter.
    setOpen(false);
}

void UIEnumMenu::onParameterChanged(Parameter*)
{
    // May run on a host thread. It only marks the menu dirty, and drawing reads the value itself.
    setDirtyWhole(layerByFlags);
}

void UIEnumMenu::onDrawBufferedRaw(ImageRef<RGBA> colorMap, ImageRef<L8> alphaMap)
{
    const int32_t n = cellCount();
    const int32_t length = cellLength();
    // A parameter without values, or a menu too small for its cells, draws nothing.
    if (n < 1 || length < 1)
        return;
    const int32_t current = currentIndex();
    const bool vertical = style_.axis == MenuAxis::vertical;
    const int32_t width = position().width(), height = position().height();
    const int32_t hovered =
        menuHoveredIndex(isOpen_, menuCellIndex(along(lastMouseX_, lastMouseY_), length), n, current);
    const bool menuIsHovered = context()->mouseOver() == this;
    const float spacing = style_.usesLetterSpacing ? letterSpacing_ : 0.0f;

    // Folded, only the first cell is drawn, and it shows the current value.
    const int32_t drawn = isOpen_ ? n : 1;
    for (int32_t j = 0; j < drawn; ++j)
    {
        const RGBA ground =
            style_.cellColors[menuCellColorIndex(isOpen_, j, hovered, menuIsHovered, current)];
        const Box cell = vertical ? Box{{0, j * length}, {width, (j + 1) * length}}
                                  : Box{{j * length, 0}, {(j + 1) * length, height}};
        aaFillRectFloat(colorMap, float(cell.min.x), float(cell.min.y), float(cell.max.x),
                        float(cell.max.y), ground);
        const int32_t item = isOpen_ ? j : current;
        if (font_ != nullptr && item >= 0 && item < n)
        {
            // Text is centred in its cell: in a horizontal menu with 40-pixel cells, cell 2 is
            // centred at x = 100.
            const float cx = vertical ? float(width) / 2.0f : float(j * length) + float(length) / 2.0f;
            const float cy = vertical ? float(j * length) + float(length) / 2.0f : float(height) / 2.0f;
            fillText(colorMap, *font_, items_[item], textSize_, spacing, style_.itemTextColor, cx,
                     cy, hAlignCenter, vAlignCenter);
        }
        // The cell's coverage is its ground's alpha, so a ground of alpha 240 lets a little of the
        // background show through when the buffers are blended.
        fillBox(alphaMap, cell, L8{ground.a});
    }
}

} // namespace vellox
