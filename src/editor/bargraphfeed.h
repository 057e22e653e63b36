#pragma once
// BargraphFeed: what a bar-graph meter receives from the audio thread and how the editor
// takes it. Each block replaces the shown level by the block's peak (no ballistics); the
// block's absolute values go through a timed FIFO whose arrival at the editor keeps the
// meter repainting while audio flows. When no block has come for kDarkAfterSeconds of
// animation time (the engine stops feeding the meters once its input is silent), the meter
// shows nothing instead of holding the last level for ever.
//
// Threads: one audio thread calls sendLinearValueToUI / setValues; the editor thread calls
// animate; any thread may read the values. The audio side never waits and allocates only
// for a block longer than every earlier one (and than kReservedFrames).

#include <atomic>
#include <cstdint>

#include "plugkit/core/timedfifo.h"

namespace vellox
{

class BargraphFeed
{
public:
    static constexpr int32_t kReservedFrames = 512;
    static constexpr uint32_t kFifoCapacity = 512;
    static constexpr uint32_t kFifoSubsampling = 128;
    static constexpr double kDarkAfterSeconds = 0.3;

    // [editor thread] A meter scaled from minDb to maxDb.
    BargraphFeed(float minDb, float maxDb);
    ~BargraphFeed();
    BargraphFeed(const BargraphFeed&) = delete;
    BargraphFeed& operator=(const BargraphFeed&) = delete;

    // [audio thread] One block of linear values: their absolute values go to the scratch
    // array (grown, never shrunk, when the block is longer than it), the peak to setValues,
    // the scratch to the FIFO. A block without frames changes nothing.
    void sendLinearValueToUI(const float* samples, int32_t frames, float sampleRate);
    // [audio thread] Both columns show the linear peak `level` (meterValue).
    void setValues(float level);

    // [any thread] The value last set for a column (0 or 1), 0..1.
    float getValue(int32_t channel) const;
    // [any thread] What the meter shows of both columns, read together so that one frame
    // never mixes two blocks: the values, or 0 once the meter has gone dark.
    void shownValues(float (&columns)[2]) const;
    float shownValue(int32_t channel) const
    {
        float columns[2];
        shownValues(columns);
        return columns[channel & 1];
    }
    bool isDark() const { return dark_.load(std::memory_order_relaxed); }

    // [editor thread] Empties the FIFO as far as real time allows and runs the dark timer
    // (dt: seconds since the previous call). True when the meter must repaint: values
    // arrived while lit, or the meter went dark or lit again. Once dark, the FIFO is emptied
    // and nothing repaints until a block comes: an idle editor draws nothing.
    bool animate(double dt);

    float minDb() const { return minDb_; }
    float maxDb() const { return maxDb_; }
    // [audio thread, or while it is idle] Frames the scratch array holds.
    int32_t scratchCapacity() const { return scratchCapacity_; }

private:
    float minDb_;
    float maxDb_;
    // Both columns' values in one word (column 0 in the low half), stored and loaded at once.
    std::atomic<uint64_t> values_{0};
    std::atomic<uint32_t> blocks_{0}; // blocks set, counted by the audio thread

    // Audio thread only.
    float* scratch_ = nullptr;
    int32_t scratchCapacity_ = 0;

    plugkit::TimedFIFO<float> fifo_;

    // Editor thread only (dark_ is read by the drawing threads too).
    float readBuffer_[kFifoCapacity];
    uint32_t blocksSeen_ = 0;
    double quietSeconds_ = 0.0;
    std::atomic<bool> dark_{false};
};

} // namespace vellox
