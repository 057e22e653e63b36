#pragma once
// UIAdvParamLabel: the current value of one parameter as text with its unit, centred in the
// label's box. It rebuilds its text whenever the parameter changes, whoever changed it (host
// automation included, on the host's thread), and when its text settings change. The label
// has no mouse behaviour: it declines clicks, so they reach the element below.
//
// Text rule (labeltext.h): the value text, cut by three characters unless decimals are
// shown, one space, the unit.
//
// A text wider than the label is drawn smaller, at the largest size at which it fits
// (fittedTextSize), rather than cut at the label's edges; every other text at textSize.

#include <atomic>
#include <cstddef>
#include <string_view>

#include "editor/labeltext.h"
#include "editor/latesttext.h"
#include "plugkit/client/iparameterlistener.h"
#include "plugkit/client/parameter.h"
#include "plugkit/graphics/color.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{
class Font;
}

namespace vellox
{

class UIAdvParamLabel : public plugkit::UIElement, public plugkit::IParameterListener
{
public:
    // Registers with the parameter and builds the text.
    UIAdvParamLabel(plugkit::UIContext* context, plugkit::Parameter* parameter);
    ~UIAdvParamLabel() override;

    // [any thread] The text of the current value, built now into `text`. Returns its length.
    size_t paramString(char (&text)[kLabelTextSize]);

    // The text as the label will draw it next. [the drawing thread, or while none draws]
    const char* displayText() { return displayText_.read(); }

    // Takes effect at the next rebuild (each setter below rebuilds).
    void showDecimals(bool show) { showDecimals_.store(show, std::memory_order_relaxed); }
    bool showDecimals() const { return showDecimals_.load(std::memory_order_relaxed); }

    // [editor thread] Each stores its value, rebuilds the text and repaints.
    void font(plugkit::Font* f);
    void textSize(float size);
    void letterSpacing(float spacing);
    plugkit::Font* font() const { return font_; }
    float textSize() const { return textSize_; }
    float letterSpacing() const { return letterSpacing_; }

    void color(plugkit::RGBA c);
    plugkit::RGBA color() const { return color_; }

    plugkit::Parameter* boundParam() const { return boundParam_; }

    // [any thread, with the position and text settings steady] The size `text` is drawn at:
    // textSize, or for a text that would reach past the label's left or right edge, the
    // largest smaller size (to within 1/1024 of textSize) at which it stays inside.
    float fittedTextSize(std::string_view text) const;

    // UIElement [drawing thread]
    void onDrawRaw(plugkit::ImageRef<plugkit::RGBA> rawMap,
                   const plugkit::Vec<plugkit::Box>& dirtyRects) override;

    // IParameterListener [any thread]
    void onParameterChanged(plugkit::Parameter* sender) override;
    void onBeginParameterEdit(plugkit::Parameter*) override {}
    void onEndParameterEdit(plugkit::Parameter*) override {}
    void onBeginParameterHover(plugkit::Parameter*) override {}
    void onEndParameterHover(plugkit::Parameter*) override {}

private:
    void rebuildText();

    plugkit::Parameter* boundParam_;
    std::atomic<bool> showDecimals_{false};
    plugkit::Font* font_ = nullptr;
    float textSize_ = 16.0f;
    float letterSpacing_ = 0.0f;
    plugkit::RGBA color_{10, 10, 10, 255};
    LatestText<kLabelTextSize> displayText_;
};

} // namespace vellox
