/*
 * Draws the LED meter from the feed's values. Audio-thread calls pass blocks to the feed and mark
 * the whole element dirty, each animation tick asks the feed whether to repaint, and reflow
 * recomputes the LED radius from the current size for onDrawRaw to use. Drawing reads both column
 * values once, then for every dirty rectangle fills only the circles that overlap it and have a
 * non-zero intensity.
 */
#include "editor/bargraph.h"

namespace vellox
{

using namespace plugkit;

UIBargraph::UIBargraph(UIContext* context, float minDb, float maxDb, int32_t g1, int32_t g2,
                       int32_t g3, int32_t g4)
    : UIElement(context, uiFlagRaw | uiFlagPBR | uiFlagAnimated),
      feed_(minDb, maxDb),
      groups_{g1, g2, g3, g4}
{
    fillLedColors(ledColors_, groups_);
}

void UIBargraph::sendLinearValueToUI(const float* samples, int32_t frames, float sampleRate)
{
    // A block without frames marks nothing dirty.
    if (frames < 1)
        return;
    feed_.sendLinearValueToUI(samples, frames, sampleRate);
    setDirtyWhole(layerByFlags);
}

void UIBargraph::setValues(float level)
{
    feed_.setValues(level);
    setDirtyWhole(layerByFlags);
}

void UIBargraph::onAnimate(double dt, double)
{
    // Only the raw layer is marked, and only when values arrived or the meter went dark or lit
    // again, so an idle meter does not redraw.
    if (feed_.animate(dt))
        setDirtyWhole(layerRawOnly);
}

void UIBargraph::reflow()
{
    ledRadius_ = ledRadiusFor(position().width(), position().height());
}

void UIBargraph::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const float w = float(position().width()), h = float(position().height());
    const float r = float(ledRadius_);
    // A radius of 0, from a meter too short for its 64 positions, draws nothing.
    if (ledRadius_ <= 0)
        return;
    // Read once, so every rectangle and both columns show the same block.
    float values[2];
    feed_.shownValues(values);
    for (const Box& rect : dirtyRects)
    {
        canvas_.initialize(rawMap.crop(rect));
        // The canvas covers only the cropped rectangle, so meter coordinates are shifted by its
        // corner: with a rectangle starting at (10, 40), an LED centred at (12, 50) lands at (2,
        // 10).
        canvas_.translate(-float(rect.min.x), -float(rect.min.y));
        for (int32_t c = 0; c < 2; ++c)
        {
            const float x = ledCenterX(w, c);
            // Skips a column whose circles lie wholly left or right of the rectangle.
            if (x + r <= float(rect.min.x) || x - r >= float(rect.max.x))
                continue;
            for (int32_t j = 0; j < kLedPositions; ++j)
            {
                if (!isLed(j, groups_))
                    continue;
                const float y = ledCenterY(w, h, j);
                if (y + r <= float(rect.min.y) || y - r >= float(rect.max.y))
                    continue;
                const int32_t n = ledIntensity(values[c], j);
                if (n == 0)
                    continue; // fully transparent
                canvas_.fillStyle(ledFillColor(ledColors_[j], n));
                canvas_.fillCircle(x, y, r);
            }
        }
    }
}

} // namespace vellox
