/*
 * Carries levels from the audio thread to the editor. Each block's peak becomes one normalised
 * value, stored for both columns in a single 64-bit atomic, and a block counter lets the editor
 * tick notice whether audio still arrives. The block's absolute values also pass through the timed
 * FIFO, and draining it on the editor thread decides repaints. After kDarkAfterSeconds of ticks
 * without a new block, the dark flag is raised and the shown values read as 0.
 */
#include "editor/bargraphfeed.h"

#include <bit>
#include <cmath>

#include "editor/bargraphleds.h"
#include "plugkit/core/memory.h"

namespace vellox
{

BargraphFeed::BargraphFeed(float minDb, float maxDb) : minDb_(minDb), maxDb_(maxDb)
{
    // Blocks of up to 512 frames therefore never allocate on the audio thread.
    scratch_ = static_cast<float*>(plugkit::safeMalloc(sizeof(float) * kReservedFrames));
    scratchCapacity_ = kReservedFrames;
    fifo_.initialize(kFifoCapacity, kFifoSubsampling);
    for (float& v : readBuffer_)
        v = minDb;
}

BargraphFeed::~BargraphFeed()
{
    std::free(scratch_);
}

void BargraphFeed::sendLinearValueToUI(const float* samples, int32_t frames, float sampleRate)
{
    if (frames < 1)
        return;
    if (scratchCapacity_ < frames)
    {
        scratch_ = static_cast<float*>(plugkit::safeRealloc(scratch_, sizeof(float) * size_t(frames)));
        scratchCapacity_ = frames;
    }
    // Starting from the first sample keeps the peak defined; the loop compares that sample again,
    // which changes nothing.
    float peak = std::fabs(samples[0]);
    for (int32_t i = 0; i < frames; ++i)
    {
        const float a = std::fabs(samples[i]);
        scratch_[i] = a;
        peak = peak < a ? a : peak;
    }
    setValues(peak);
    fifo_.pushData(scratch_, frames, sampleRate);
}

void BargraphFeed::setValues(float level)
{
    // The float's bits fill both halves, so one store updates both columns and a reader never
    // mixes two blocks.
    const uint64_t v = std::bit_cast<uint32_t>(meterValue(level, minDb_, maxDb_));
    values_.store(v | (v << 32), std::memory_order_relaxed);
    // Counted whether or not the level changed, so a repeated level still keeps the meter lit.
    blocks_.fetch_add(1, std::memory_order_relaxed);
}

float BargraphFeed::getValue(int32_t channel) const
{
    const uint64_t both = values_.load(std::memory_order_relaxed);
    return std::bit_cast<float>(uint32_t(both >> (channel == 1 ? 32 : 0)));
}

void BargraphFeed::shownValues(float (&columns)[2]) const
{
    const uint64_t both = values_.load(std::memory_order_relaxed);
    const bool dark = dark_.load(std::memory_order_relaxed);
    columns[0] = dark ? 0.0f : std::bit_cast<float>(uint32_t(both));
    columns[1] = dark ? 0.0f : std::bit_cast<float>(uint32_t(both >> 32));
}

bool BargraphFeed::animate(double dt)
{
    const int n = fifo_.readOldestDataAndDropSome(readBuffer_, int(kFifoCapacity), dt,
                                                  int(kFifoCapacity));
    // Any item drained from the FIFO means audio reached the editor, which asks for a repaint.
    bool repaint = n > 0;
    const uint32_t blocks = blocks_.load(std::memory_order_relaxed);
    // A new block resets the quiet timer and, if the meter was dark, lights it again with a
    // repaint.
    if (blocks != blocksSeen_)
    {
        blocksSeen_ = blocks;
        quietSeconds_ = 0.0;
        if (dark_.exchange(false, std::memory_order_relaxed))
            repaint = true;
    }
    else
    {
        quietSeconds_ += dt;
        // With 0.08 s ticks and no blocks, the fourth tick reaches 0.32 s ≥ 0.3 and turns the
        // meter dark with one repaint. Later quiet ticks find dark_ already set and do not
        // repaint.
        if (quietSeconds_ >= kDarkAfterSeconds && !dark_.exchange(true, std::memory_order_relaxed))
            return true;
    }
    if (dark_.load(std::memory_order_relaxed))
    {
        // Dark: what is left in the FIFO is from before the meter went dark. It is dropped
        // at once (instead of one item a tick for seconds) and repaints nothing.
        fifo_.discardAll();
        return false;
    }
    return repaint;
}

} // namespace vellox
