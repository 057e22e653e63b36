#pragma once
// UIBargraph: the editor's LED meter. Two identical columns of 60 round LEDs in four colour
// groups, lit from the bottom up by the peak of the last audio block on a dB scale (the input
// meter -119 to +6 dB, the output meter -119 to +12 dB). No peak hold, no decay: each block
// replaces the level, and only the topmost lit LED has a soft edge. A meter that receives no
// block for a while goes dark (bargraphfeed.h).
//
// Threads: sendLinearValueToUI and setValues run on the audio thread, between the engine's
// take and release of the editor; they never wait and allocate only for a block longer than
// any before (and than 512 frames). Animation and reflow run on the editor thread, drawing on
// a drawing thread.

#include <cstdint>

#include "editor/bargraphfeed.h"
#include "editor/bargraphleds.h"
#include "plugkit/canvas/canvas.h"
#include "plugkit/gui/uielement.h"

namespace vellox
{

class UIBargraph : public plugkit::UIElement
{
public:
    // g1, g2, g3: the gap positions between the colour groups; g4 ends the last group.
    UIBargraph(plugkit::UIContext* context, float minDb, float maxDb, int32_t g1 = 7,
               int32_t g2 = 15, int32_t g3 = 23, int32_t g4 = 63);

    // [audio thread] One block of linear values (at least one frame).
    void sendLinearValueToUI(const float* samples, int32_t frames, float sampleRate);
    // [audio thread] Both columns show the linear peak `level`.
    void setValues(float level);
    // [any thread] The level last set for a column, 0..1.
    float getValue(int32_t channel) const { return feed_.getValue(channel); }
    // [any thread] What the column shows: the level, or 0 once the meter has gone dark.
    float shownValue(int32_t channel) const { return feed_.shownValue(channel); }

    int32_t ledRadius() const { return ledRadius_; }
    const BargraphFeed& feed() const { return feed_; }

    // UIElement
    void onAnimate(double dt, double time) override;
    void reflow() override;
    void onDrawRaw(plugkit::ImageRef<plugkit::RGBA> rawMap,
                   const plugkit::Vec<plugkit::Box>& dirtyRects) override;

private:
    BargraphFeed feed_;
    LedGroups groups_;
    plugkit::RGBA ledColors_[kLedPositions];
    int32_t ledRadius_ = 3;
    plugkit::Canvas canvas_;
};

} // namespace vellox
