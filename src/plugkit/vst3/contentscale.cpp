/*
 * Turns a host's content scale factor into an editor size: contentScaleSize scales the default
 * size and lets the editor snap it to a valid one, while ContentScale::change records the last
 * factor so a repeat is ignored.
 */
#include "plugkit/vst3/contentscale.h"

#include <cmath>

#include "plugkit/window/windowtypes.h"

namespace plugkit
{

bool isUsableContentScale(float factor)
{
    return std::isfinite(factor) && factor > 0.0f;
}

bool contentScaleSize(IGraphics* graphics, float factor, int* width, int* height)
{
    if (graphics == nullptr || !isUsableContentScale(factor) || factor <= 1.0f)
        return false;
    int defaultWidth = 0, defaultHeight = 0;
    graphics->getDefaultGUISize(&defaultWidth, &defaultHeight);
    if (defaultWidth <= 0 || defaultHeight <= 0)
        return false;
    auto scaled = [factor](int length)
    {
        // Rounds half up and caps before the int conversion: 801 x 1.5 = 1201.5 becomes 1202.
        const double v = std::floor(double(length) * double(factor) + 0.5);
        return int(v > double(kMaxWindowDimension) ? kMaxWindowDimension : v);
    };
    int w = scaled(defaultWidth), h = scaled(defaultHeight);
    graphics->getMaxSmallerValidSize(&w, &h);
    if (!isAcceptableWindowSize(w, h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool ContentScale::change(float factor)
{
    // factor_ starts at 0, which is never usable, so the first usable factor always counts as a
    // change.
    if (!isUsableContentScale(factor) || factor == factor_)
        return false;
    factor_ = factor;
    return true;
}

} // namespace plugkit
