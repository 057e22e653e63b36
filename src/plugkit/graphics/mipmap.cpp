/*
 * Sizes the levels of a mipmap stack and rebuilds a changed area of one level from the level above
 * it. Each generator clips the area to the previous level and maps it to the next level with
 * mipAreaBelow. It then narrows that to the pixels whose whole source block exists, combines the
 * blocks into the next level, and returns the rebuilt box, which the caller passes as the area for
 * the following level. The four generators differ only in how a block is combined and rounded.
 */
#include "plugkit/graphics/mipmap.h"

#include <algorithm>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"

namespace plugkit
{

template <class T> Mipmap<T>::~Mipmap()
{
    for (OwnedImage<T>* image : levels_)
        destroyFree(image);
}

template <class T> int32_t Mipmap<T>::levelCountFor(int32_t maxLevel, int32_t width, int32_t height)
{
    if (maxLevel < 0) fatalError("Mipmap sized with a negative maximum level");
    int32_t count = 1;
    // Example: maxLevel 10 with 100 x 40 stops at count 6, since 40 >> 6 is 0; the smallest level
    // is 3 x 1. The limit of 31 keeps the shift below the width of int32_t.
    while (count <= maxLevel && count < 31 && (width >> count) > 0 && (height >> count) > 0)
        ++count;
    return count;
}

template <class T> void Mipmap<T>::size(int32_t maxLevel, int32_t width, int32_t height)
{
    const int32_t count = levelCountFor(maxLevel, width, height);
    // The stack only grows: levels past the new count are kept and re-sized below.
    while (numLevels() < count)
        levels_.pushBack(mallocNew<OwnedImage<T>>());
    for (int32_t k = 0; k < numLevels(); ++k)
    {
        const int32_t w = k < 31 ? width >> k : 0;
        const int32_t h = k < 31 ? height >> k : 0;
        // A level whose shifted size has a zero side gets no buffer from OwnedImage::size, and the
        // generators then return an empty box for it.
        levels_[size_t(k)]->size(w, h);
    }
}

template class Mipmap<RGBA>;
template class Mipmap<L16>;

// Example: an area over columns 3 to 7 (max 8) maps to next columns 1 to 3 (max 4), whose blocks
// cover columns 2 to 7.
Box mipAreaBelow(const Box& area)
{
    // Arithmetic shifts floor; (max + 1) >> 1 is the ceiling of max / 2, computed in 64 bits.
    return Box{{area.min.x >> 1, area.min.y >> 1},
               {int32_t((int64_t(area.max.x) + 1) >> 1), int32_t((int64_t(area.max.y) + 1) >> 1)}};
}

namespace
{

// The part of `next` to rebuild: `below` clipped to `next` and to the pixels whose 2 x 2
// block lies inside `previous`.
template <class T> Box clipToLevels(Box below, ImageRef<T> previous, ImageRef<T> next)
{
    // Halving with a floor drops a last odd column or row: a 7-wide previous level gives at most 3
    // next pixels, reading columns 0 to 5, so a block never reaches past the previous level.
    const int32_t w = std::min(next.width, previous.width >> 1);
    const int32_t h = std::min(next.height, previous.height >> 1);
    // No complete 2 x 2 block fits, so nothing is written.
    if (w <= 0 || h <= 0) return Box{};
    Box b = below.clip(w, h);
    return b.empty() ? Box{} : b;
}

template <class T> Box clippedArea(const Box& area, ImageRef<T> previous)
{
    // An empty previous level yields an empty box, which every generator returns at once.
    if (previous.empty()) return Box{};
    Box b = area.clip(previous.width, previous.height);
    return b.empty() ? Box{} : b;
}

} // namespace

Box generateLevelBoxAlphaCovIntoPremulRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next,
                                           const Box& area)
{
    const Box source = clippedArea(area, previous);
    if (source.empty()) return Box{};
    const Box b = clipToLevels(mipAreaBelow(source), previous, next);
    for (int32_t y = b.min.y; y < b.max.y; ++y)
    {
        const RGBA* row0 = previous.scanline(2 * y);
        const RGBA* row1 = previous.scanline(2 * y + 1);
        RGBA* out = next.scanline(y);
        for (int32_t x = b.min.x; x < b.max.x; ++x)
        {
            const RGBA p[4] = {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]};
            uint32_t r = 0, g = 0, bl = 0, a = 0;
            for (const RGBA& q : p)
            {
                // Each colour is weighted by its alpha; the four products total at most 4 x 255 x
                // 255, well inside 32 bits.
                r += uint32_t(q.r) * q.a;
                g += uint32_t(q.g) * q.a;
                bl += uint32_t(q.b) * q.a;
                a += q.a;
            }
            // Adding half of the divisor rounds to nearest. Example: one opaque pixel of red 255
            // beside three transparent ones gives r = 65025, so (65025 + 510) / 1020 = 64, and
            // alpha (255 + 2) >> 2 = 64, a matching premultiplied pair; the largest result is 255,
            // so the cast never wraps.
            out[x] = RGBA{uint8_t((r + 510) / 1020), uint8_t((g + 510) / 1020),
                          uint8_t((bl + 510) / 1020), uint8_t((a + 2) >> 2)};
        }
    }
    return b;
}

Box generateLevelBoxRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next, const Box& area)
{
    const Box source = clippedArea(area, previous);
    if (source.empty()) return Box{};
    const Box b = clipToLevels(mipAreaBelow(source), previous, next);
    for (int32_t y = b.min.y; y < b.max.y; ++y)
    {
        const uint8_t* row0 = reinterpret_cast<const uint8_t*>(previous.scanline(2 * y));
        const uint8_t* row1 = reinterpret_cast<const uint8_t*>(previous.scanline(2 * y + 1));
        uint8_t* out = reinterpret_cast<uint8_t*>(next.scanline(y));
        for (int32_t x = b.min.x; x < b.max.x; ++x)
            for (int c = 0; c < 4; ++c)
            {
                // Rows are addressed as bytes: pixel 2x starts at byte 8x and its right neighbour
                // four bytes later, so c selects the same component in both.
                const int i = 8 * x + c;
                const uint32_t sum = uint32_t(row0[i]) + row0[i + 4] + row1[i] + row1[i + 4];
                out[4 * x + c] = uint8_t((sum + 2) >> 2);
            }
    }
    return b;
}

Box generateLevelCubicRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next, const Box& area)
{
    const Box source = clippedArea(area, previous);
    if (source.empty()) return Box{};
    Box below = mipAreaBelow(source);
    // One more next-level pixel on each side, because the 4 x 4 kernel of a next-level pixel
    // reaches one source pixel past its block.
    below = Box{{below.min.x - 1, below.min.y - 1}, {below.max.x + 1, below.max.y + 1}};
    const Box b = clipToLevels(below, previous, next);
    static constexpr uint32_t kWeights[4] = {1, 3, 3, 1};
    const int32_t lastX = previous.width - 1, lastY = previous.height - 1;
    for (int32_t y = b.min.y; y < b.max.y; ++y)
    {
        const uint8_t* rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = reinterpret_cast<const uint8_t*>(
                previous.scanline(std::clamp(2 * y - 1 + j, 0, lastY)));
        uint8_t* out = reinterpret_cast<uint8_t*>(next.scanline(y));
        for (int32_t x = b.min.x; x < b.max.x; ++x)
        {
            int32_t columns[4];
            for (int i = 0; i < 4; ++i)
                columns[i] = 4 * std::clamp(2 * x - 1 + i, 0, lastX);
            for (int c = 0; c < 4; ++c)
            {
                uint32_t sum = 0;
                for (int j = 0; j < 4; ++j)
                {
                    uint32_t rowSum = 0;
                    for (int i = 0; i < 4; ++i)
                        rowSum += kWeights[i] * rows[j][columns[i] + c];
                    sum += kWeights[j] * rowSum;
                }
                // The weights sum to 8 per axis and 64 in all, so adding 32 and shifting by 6
                // rounds the weighted mean to nearest, with 255 at most.
                out[4 * x + c] = uint8_t((sum + 32) >> 6);
            }
        }
    }
    return b;
}

Box generateLevelBoxL16(ImageRef<L16> previous, ImageRef<L16> next, const Box& area)
{
    const Box source = clippedArea(area, previous);
    if (source.empty()) return Box{};
    const Box b = clipToLevels(mipAreaBelow(source), previous, next);
    for (int32_t y = b.min.y; y < b.max.y; ++y)
    {
        const L16* row0 = previous.scanline(2 * y);
        const L16* row1 = previous.scanline(2 * y + 1);
        L16* out = next.scanline(y);
        for (int32_t x = b.min.x; x < b.max.x; ++x)
        {
            const uint32_t sum =
                uint32_t(row0[2 * x].l) + row0[2 * x + 1].l + row1[2 * x].l + row1[2 * x + 1].l;
            // Four 16-bit values sum to at most 262140, inside 32 bits; adding 2 before the shift
            // rounds half up.
            out[x].l = uint16_t((sum + 2) >> 2);
        }
    }
    return b;
}

} // namespace plugkit
