#include "plugkit/graphics/blend.h"

#include <cstring>
#include <emmintrin.h>

namespace plugkit
{

namespace
{

// Four pixels at a time in SSE2, each component widened to 16 bits: s x a + d x (255 - a) is
// at most 65025 and fits an unsigned 16-bit lane; the exact division by 255 is the high half
// of x x 32897 shifted right by 7 more bits. Rows end with the scalar formula, so no load or
// store reaches past a row's last pixel.

inline __m128i divideBy255(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(32897))), 7);
}

// s16, d16: two pixels as eight 16-bit components; a16: the weight of each component.
inline __m128i blendWords(__m128i s16, __m128i d16, __m128i a16)
{
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a16);
    return divideBy255(_mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, inverse)));
}

inline __m128i loadPixels(const RGBA* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void storePixels(RGBA* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Each pixel's alpha word copied to its four component words.
inline __m128i alphaWords(__m128i pixels16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

void blendRowSourceAlpha(const RGBA* s, RGBA* d, int32_t n)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        const __m128i sv = loadPixels(s + x), dv = loadPixels(d + x);
        const __m128i sLow = _mm_unpacklo_epi8(sv, zero), sHigh = _mm_unpackhi_epi8(sv, zero);
        const __m128i low = blendWords(sLow, _mm_unpacklo_epi8(dv, zero), alphaWords(sLow));
        const __m128i high = blendWords(sHigh, _mm_unpackhi_epi8(dv, zero), alphaWords(sHigh));
        storePixels(d + x, _mm_packus_epi16(low, high));
    }
    for (; x < n; ++x)
        d[x] = blendPixel(s[x], d[x], s[x].a);
}

void blendRowMask(const RGBA* s, const L8* m, RGBA* d, int32_t n)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        int32_t four;
        std::memcpy(&four, m + x, 4);
        __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero); // m0 m1 m2 m3 as words
        w = _mm_unpacklo_epi16(w, w);                                 // m0 m0 m1 m1 ...
        const __m128i wLow = _mm_unpacklo_epi32(w, w), wHigh = _mm_unpackhi_epi32(w, w);
        const __m128i sv = loadPixels(s + x), dv = loadPixels(d + x);
        const __m128i low =
            blendWords(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), wLow);
        const __m128i high =
            blendWords(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), wHigh);
        storePixels(d + x, _mm_packus_epi16(low, high));
    }
    for (; x < n; ++x)
        d[x] = blendPixel(s[x], d[x], m[x].l);
}

void blendRowSolid(RGBA* d, int32_t n, RGBA c, uint32_t a)
{
    const __m128i zero = _mm_setzero_si128();
    // c x a per component, for two pixels; d x (255 - a) is added per pixel.
    const __m128i colourTimesWeight =
        _mm_setr_epi16(int16_t(c.r * a), int16_t(c.g * a), int16_t(c.b * a), int16_t(c.a * a),
                       int16_t(c.r * a), int16_t(c.g * a), int16_t(c.b * a), int16_t(c.a * a));
    const __m128i inverse = _mm_set1_epi16(int16_t(255 - a));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        const __m128i dv = loadPixels(d + x);
        const __m128i low = divideBy255(_mm_add_epi16(
            colourTimesWeight, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inverse)));
        const __m128i high = divideBy255(_mm_add_epi16(
            colourTimesWeight, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inverse)));
        storePixels(d + x, _mm_packus_epi16(low, high));
    }
    for (; x < n; ++x)
        d[x] = blendPixel(c, d[x], a);
}

} // namespace

void alphaBlendOver(ImageRef<RGBA> source, ImageRef<RGBA> destination, const Box& box)
{
    const Box b = box.intersection(source.bounds()).intersection(destination.bounds());
    if (b.empty() || source.empty() || destination.empty()) return;
    for (int32_t y = b.min.y; y < b.max.y; ++y)
        blendRowSourceAlpha(source.scanline(y) + b.min.x, destination.scanline(y) + b.min.x,
                            b.width());
}

void alphaBlendOver(ImageRef<RGBA> source, ImageRef<L8> mask, ImageRef<RGBA> destination,
                    const Box& box)
{
    const Box b = box.intersection(source.bounds())
                      .intersection(mask.bounds())
                      .intersection(destination.bounds());
    if (b.empty() || source.empty() || mask.empty() || destination.empty()) return;
    for (int32_t y = b.min.y; y < b.max.y; ++y)
        blendRowMask(source.scanline(y) + b.min.x, mask.scanline(y) + b.min.x,
                     destination.scanline(y) + b.min.x, b.width());
}

void blendSolid(ImageRef<RGBA> destination, const Box& box, RGBA colour, uint8_t weight)
{
    const Box b = box.intersection(destination.bounds());
    if (b.empty() || destination.empty() || weight == 0) return;
    for (int32_t y = b.min.y; y < b.max.y; ++y)
        blendRowSolid(destination.scanline(y) + b.min.x, b.width(), colour, weight);
}

} // namespace plugkit
