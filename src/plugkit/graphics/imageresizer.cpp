/*
 * Scales an RGBA picture in two separable passes. Each source row that is needed is decoded to one
 * float vector per pixel and filtered horizontally with the column weights into a ring slot. Each
 * output row is then the sum of those filtered rows times the row weights, encoded back to bytes.
 * The recipe picks the decode and encode pair: plain component values, or alpha-premultiplied
 * linear light through the shared sRGB tables. All scratch is allocated and freed inside each
 * resize call, so the resizer itself only reads its table reference and cache size.
 */
#include "plugkit/graphics/imageresizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>

#include "plugkit/core/memory.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/resampleweights.h"
#include "plugkit/graphics/srgb.h"

namespace plugkit
{

namespace
{

uint8_t roundHalfUpToByte(double v)
{
    // Clamping first and then truncating v + 0.5 rounds half up; a NaN lands on 0.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    // Example: 254.6 becomes 255 and 127.4 becomes 127.
    return uint8_t(int32_t(v + 0.5));
}

void decodeLinear(const RGBA* row, __m128* out, int32_t width)
{
    const __m128i zero = _mm_setzero_si128();
    for (int32_t x = 0; x < width; ++x)
    {
        int32_t bytes;
        // The four component bytes, in memory order, are widened to 16 and then 32 bits and
        // converted, so lane i holds byte i as a float in 0..255; memcpy reads them with no
        // alignment or aliasing demand.
        std::memcpy(&bytes, row + x, 4);
        __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        p = _mm_unpacklo_epi16(p, zero);
        out[x] = _mm_cvtepi32_ps(p);
    }
}

// Premultiplied linear light: (r, g, b) x alpha and alpha, alpha in 0..1.
void decodeSRGBAlpha(const RGBA* row, __m128* out, int32_t width, const SRGBBytes& curves)
{
    for (int32_t x = 0; x < width; ++x)
    {
        const RGBA p = row[x];
        // Alpha is scaled to 0..1 and multiplies each linearised colour, so a fully transparent
        // pixel adds nothing to any sum it enters.
        const float a = float(p.a) / 255.0f;
        out[x] = _mm_setr_ps(curves.toLinear(p.r) * a, curves.toLinear(p.g) * a,
                             curves.toLinear(p.b) * a, a);
    }
}

void encodeLinear(const __m128* in, RGBA* row, int32_t width)
{
    const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    for (int32_t x = 0; x < width; ++x)
    {
        // max(v, 0) also turns a NaN into 0 (the second operand wins).
        const __m128 v = _mm_add_ps(_mm_min_ps(_mm_max_ps(in[x], low), high), half);
        // After the clamp each lane is at most 255.5, so truncation gives 0..255 and the two
        // saturating packs below only narrow the 32-bit lanes to bytes without changing them.
        __m128i i = _mm_cvttps_epi32(v);
        i = _mm_packs_epi32(i, i);
        i = _mm_packus_epi16(i, i);
        const int32_t bytes = _mm_cvtsi128_si32(i);
        std::memcpy(static_cast<void*>(row + x), &bytes, 4);
    }
}

void encodeSRGBAlpha(const __m128* in, RGBA* row, int32_t width, const SRGBBytes& curves)
{
    for (int32_t x = 0; x < width; ++x)
    {
        alignas(16) float v[4];
        _mm_store_ps(v, in[x]);
        const uint8_t alpha = roundHalfUpToByte(double(v[3]) * 255.0);
        // Zero also covers a negative filtered alpha from overshoot; any nonzero byte implies a
        // filtered alpha of at least 1/510, which bounds the division below.
        if (alpha == 0)
        {
            row[x] = RGBA{0, 0, 0, 0};
            continue;
        }
        // Back from premultiplied: divided by the filtered alpha itself, not its rounded byte.
        const double a = v[3];
        row[x] = RGBA{curves.fromLinear(v[0] / a), curves.fromLinear(v[1] / a),
                      curves.fromLinear(v[2] / a), alpha};
    }
}

// out[i] = sum over k of weights(i)[k] x in[first(i) + k], in float, k in increasing order.
void filterRow(const __m128* in, const ResampleWeights& columns, __m128* out)
{
    for (int32_t i = 0; i < columns.destinationSize(); ++i)
    {
        const __m128* taps = in + columns.first(i);
        const float* w = columns.weights(i);
        // Starting from the first tap instead of zero relies on every output having at least one
        // weight, which ResampleWeights gives in all of its branches.
        __m128 sum = _mm_mul_ps(_mm_set1_ps(w[0]), taps[0]);
        for (int32_t k = 1; k < columns.count(i); ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[k]), taps[k]));
        out[i] = sum;
    }
}

void accumulateRow(bool first, float weight, const __m128* in, __m128* sum, int32_t width)
{
    const __m128 w = _mm_set1_ps(weight);
    // The first tap overwrites the sum, so the buffer needs no clearing between output rows.
    if (first)
        for (int32_t x = 0; x < width; ++x)
            sum[x] = _mm_mul_ps(w, in[x]);
    else
        for (int32_t x = 0; x < width; ++x)
            sum[x] = _mm_add_ps(sum[x], _mm_mul_ps(w, in[x]));
}

__m128* allocatePixels(size_t count)
{
    return static_cast<__m128*>(alignedMalloc(count * sizeof(__m128), alignof(__m128)));
}

} // namespace

ImageResizer::ImageResizer(size_t rowCacheBytes)
    : sRGB_(SRGBBytes::shared()), rowCacheBytes_(rowCacheBytes)
{
}

void ImageResizer::resize(ImageRef<RGBA> source, ImageRef<RGBA> destination,
                          ResizeRecipe recipe) const
{
    if (destination.empty()) return;
    if (source.empty())
    {
        fillBox(destination, destination.bounds(), RGBA{0, 0, 0, 0});
        return;
    }
    // Equal sizes need no filtering, so the rows are copied.
    if (source.width == destination.width && source.height == destination.height)
    {
        copyBox(source, destination, source.bounds());
        return;
    }

    const ResampleWeights columns(source.width, destination.width);
    const ResampleWeights rows(source.height, destination.height);
    const int32_t width = destination.width;
    // Example: a 1000-pixel destination row of four floats takes 16000 bytes, so the default 32
    // MiB cache allows 2097 rows before the clamp to the tallest row window.
    const size_t rowBytes = size_t(width) * sizeof(__m128);
    // Horizontally filtered rows wait in a ring for the output rows that need them, so that
    // each source row is decoded and filtered once when the ring holds a whole kernel window.
    const int32_t ringRows =
        int32_t(std::clamp<size_t>(rowCacheBytes_ / rowBytes, 1, size_t(rows.maxCount())));

    __m128* decoded = allocatePixels(size_t(source.width));
    __m128* sum = allocatePixels(size_t(width));
    __m128* ring = allocatePixels(size_t(ringRows) * size_t(width));
    int32_t* ringRow = static_cast<int32_t*>(safeMalloc(size_t(ringRows) * sizeof(int32_t)));
    // -1 marks an empty slot, since no source row has that index.
    std::fill(ringRow, ringRow + ringRows, -1);

    for (int32_t y = 0; y < destination.height; ++y)
    {
        const float* w = rows.weights(y);
        for (int32_t k = 0; k < rows.count(y); ++k)
        {
            const int32_t sourceY = rows.first(y) + k;
            // A window is a run of consecutive source rows, so when ringRows is at least its
            // length its rows occupy distinct slots; with a smaller ring a slot is overwritten and
            // that row is filtered again later, with the same result.
            const int32_t slot = sourceY % ringRows;
            __m128* filtered = ring + size_t(slot) * size_t(width);
            if (ringRow[slot] != sourceY)
            {
                if (recipe == ResizeRecipe::sRGBWithAlpha)
                    decodeSRGBAlpha(source.scanline(sourceY), decoded, source.width, sRGB_);
                else
                    decodeLinear(source.scanline(sourceY), decoded, source.width);
                filterRow(decoded, columns, filtered);
                ringRow[slot] = sourceY;
            }
            // Each filtered row is added as soon as it is ready, so a later overwrite of its slot
            // within the same window cannot change the sum.
            accumulateRow(k == 0, w[k], filtered, sum, width);
        }
        if (recipe == ResizeRecipe::sRGBWithAlpha)
            encodeSRGBAlpha(sum, destination.scanline(y), width, sRGB_);
        else
            encodeLinear(sum, destination.scanline(y), width);
    }

    std::free(ringRow);
    alignedFree(ring, alignof(__m128));
    alignedFree(sum, alignof(__m128));
    alignedFree(decoded, alignof(__m128));
}

} // namespace plugkit
