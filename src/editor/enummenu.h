#pragma once
// UIEnumMenu: the drawn menu that the editor uses instead of a knob for its enumerated
// parameters: a strip of equal cells, one per value, each showing the value's text centred on
// a coloured ground. The three menus of the editor (downverticalpresetmenu,
// horizontalfloatmenu, fixedhorizontalmenu) are this widget with their own axis, folding,
// colours and letter spacing.
//
// A foldable menu shows only its first cell, holding the current value, and unfolds on a
// click there; choosing a value sets the parameter and folds it; a click past the cells, or
// anywhere else in the editor (the focus moves or is dropped), folds it without a change.
// Alt-clicking a cell that reacts resets the parameter to its default. A fixed menu is
// always unfolded. Folding never changes the parameter.
//
// Threads: everything on the editor thread except onParameterChanged, which may come from
// the host's threads and only marks the menu dirty, and the drawing.

#include <cstdint>

#include "editor/menustrip.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/client/iparameterlistener.h"
#include "plugkit/graphics/color.h"
#include "plugkit/gui/uibufferedelementraw.h"

namespace plugkit
{
class Font;
}

namespace vellox
{

struct MenuStyle
{
    MenuAxis axis = MenuAxis::horizontal;
    bool foldable = true;
    // False: the texts are drawn without extra letter spacing, whatever letterSpacing says.
    bool usesLetterSpacing = true;
    // Ground of a cell: [0] normal, [1] hovered, [2] current value. Straight alpha: the
    // cell's opacity over the background.
    plugkit::RGBA cellColors[3];
    plugkit::RGBA itemTextColor;
};

class UIEnumMenu : public plugkit::UIBufferedElementRaw, public plugkit::IParameterListener
{
public:
    // `items` holds one text per value, minimum first (not owned, not copied). Registers the
    // menu as a listener of `parameter`.
    UIEnumMenu(plugkit::UIContext* context, plugkit::Font* font,
               plugkit::IntegerParameter* parameter, const char* const* items,
               const MenuStyle& style);
    ~UIEnumMenu() override;

    float textSize() const { return textSize_; }
    void textSize(float size) { textSize_ = size; }
    float letterSpacing() const { return letterSpacing_; }
    void letterSpacing(float spacing) { letterSpacing_ = spacing; }
    plugkit::Font* font() const { return font_; }
    void font(plugkit::Font* f) { font_ = f; }

    bool isOpen() const { return isOpen_; }
    const MenuStyle& style() const { return style_; }
    plugkit::IntegerParameter* boundParam() const { return boundParam_; }

    // Number of cells (the parameter's values), the length of a cell along the axis, and the
    // index of the current value.
    int32_t cellCount() const;
    int32_t cellLength() const;
    int32_t currentIndex() const;

    // UIElement
    bool contains(int32_t x, int32_t y) override;
    plugkit::Click onMouseClick(int32_t x, int32_t y, plugkit::MouseButton button,
                                bool isDoubleClick, plugkit::MouseState mouseState) override;
    void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy,
                     plugkit::MouseState mouseState) override;
    void onMouseExit() override;
    void onFocusExit() override;

    // UIBufferedElementRaw
    void onDrawBufferedRaw(plugkit::ImageRef<plugkit::RGBA> colorMap,
                           plugkit::ImageRef<plugkit::L8> alphaMap) override;

    // IParameterListener [any thread]
    void onParameterChanged(plugkit::Parameter* sender) override;
    void onBeginParameterEdit(plugkit::Parameter*) override {}
    void onEndParameterEdit(plugkit::Parameter*) override {}
    void onBeginParameterHover(plugkit::Parameter*) override {}
    void onEndParameterHover(plugkit::Parameter*) override {}

protected:
    // After the parameter took a chosen value (inside no edit): what else the choice does.
    virtual void onValueChosen(int32_t value);

private:
    // Along the menu's axis: y for the vertical menu, x for the horizontal ones.
    int32_t along(int32_t x, int32_t y) const { return style_.axis == MenuAxis::vertical ? y : x; }
    int32_t extent() const;
    // Folds a foldable menu that is unfolded, or unfolds one; repaints on a change.
    void setOpen(bool open);

    MenuStyle style_;
    plugkit::Font* font_;
    plugkit::IntegerParameter* boundParam_;
    const char* const* items_;
    float textSize_ = 16.0f;
    float letterSpacing_ = 0.0f;
    bool isOpen_;
    int32_t lastMouseX_ = 0;
    int32_t lastMouseY_ = 0;
};

} // namespace vellox
