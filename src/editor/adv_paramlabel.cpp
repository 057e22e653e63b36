/*
 * Draws one parameter's current value as centred text. rebuildText publishes a freshly built
 * string into displayText_ from the constructor, from the font, size and spacing setters, and on
 * every parameter change. onDrawRaw reads the latest published string, shrinks its size if it
 * would overflow the box, and draws it into each dirty rectangle. Each of these changes also marks
 * the whole label dirty.
 */
#include "editor/adv_paramlabel.h"

#include <string_view>

#include "plugkit/graphics/filltext.h"

namespace vellox
{

using namespace plugkit;

UIAdvParamLabel::UIAdvParamLabel(UIContext* context, Parameter* parameter)
    : UIElement(context, uiFlagRaw), boundParam_(parameter)
{
    // The text is built before the label registers as a listener, so a string is already published
    // before any change arrives.
    rebuildText();
    boundParam_->addListener(this);
    setDirtyWhole(layerByFlags);
}

UIAdvParamLabel::~UIAdvParamLabel()
{
    // Unregistering here stops the parameter from notifying this label once it is destroyed.
    boundParam_->removeListener(this);
}

size_t UIAdvParamLabel::paramString(char (&text)[kLabelTextSize])
{
    return parameterLabelText(*boundParam_, showDecimals(), text);
}

void UIAdvParamLabel::rebuildText()
{
    displayText_.publish([this](char (&text)[kLabelTextSize]) { return paramString(text); });
}

void UIAdvParamLabel::font(Font* f)
{
    rebuildText();
    setDirtyWhole(layerByFlags);
    font_ = f;
}

void UIAdvParamLabel::textSize(float size)
{
    rebuildText();
    setDirtyWhole(layerByFlags);
    textSize_ = size;
}

void UIAdvParamLabel::letterSpacing(float spacing)
{
    rebuildText();
    setDirtyWhole(layerByFlags);
    letterSpacing_ = spacing;
}

void UIAdvParamLabel::color(RGBA c)
{
    setDirtyWhole(layerByFlags);
    color_ = c;
}

void UIAdvParamLabel::onParameterChanged(Parameter*)
{
    rebuildText();
    setDirtyWhole(layerByFlags);
}

float UIAdvParamLabel::fittedTextSize(std::string_view text) const
{
    // Without a font no ink can be measured, so the set size is returned unchanged.
    if (font_ == nullptr)
        return textSize_;
    const int32_t width = position().width();
    const float cx = float(width) / 2.0f;
    const float cy = float(position().height()) / 2.0f;
    auto fits = [&](float size) {
        const Box ink = textInkBounds(*font_, text, size, letterSpacing_, cx, cy, hAlignCenter,
                                      vAlignCenter);
        // Only horizontal overflow counts: ink above or below the box never shrinks the text.
        return ink.min.x >= 0 && ink.max.x <= width;
    };
    if (fits(textSize_))
        return textSize_;
    // The ink's width grows with the size: bisect for the largest size that fits.
    float lo = 0.0f, hi = textSize_;
    // Ten halvings leave lo within textSize/1024 of the limit, e.g. 16/1024 ≈ 0.016 px for a 16 px
    // label. lo only ever takes sizes that fit, and stays 0 if none does.
    for (int i = 0; i < 10; ++i)
    {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

void UIAdvParamLabel::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    if (font_ == nullptr)
        return;
    size_t length = 0;
    const char* chars = displayText_.read(&length);
    const std::string_view text(chars, length);
    const float size = fittedTextSize(text);
    const float cx = float(position().width()) / 2.0f;
    const float cy = float(position().height()) / 2.0f;
    // Each rectangle gets a map cropped to start at r.min, so the centre is shifted by it. For
    // example, a label 100 px wide (cx 50) redrawn from r.min.x 40 is drawn at x 10 in the crop.
    for (const Box& r : dirtyRects)
        fillText(rawMap.crop(r), *font_, text, size, letterSpacing_, color_, cx - float(r.min.x),
                 cy - float(r.min.y), hAlignCenter, vAlignCenter);
}

} // namespace vellox
