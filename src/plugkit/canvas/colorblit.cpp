#include "plugkit/canvas/colorblit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plugkit
{

namespace
{

// Non-zero: any winding counts, its magnitude saturating at full coverage.
struct NonZero
{
    // The run value m (0 to 65535); full when at least 65281.
    static uint32_t runValue(int32_t sum)
    {
        const int64_t m = 2 * std::abs(int64_t(sum));
        return uint32_t(std::min<int64_t>(m, 65535));
    }
    static bool runIsEmpty(uint32_t m) { return m <= 255; }
    static bool runIsFull(uint32_t m) { return m >= 65281; }
    static uint32_t pixelCoverage(int32_t sum)
    {
        return uint32_t(std::min<int64_t>(std::abs(int64_t(sum)), 32767));
    }
};

// Even-odd: the sum wrapped to 16 bits and folded (negative values bit-inverted) rises and
// falls between 0 and 32767 as the winding goes 0, 1, 2, ...
struct EvenOdd
{
    static uint32_t fold(int32_t sum)
    {
        const int16_t wrapped = int16_t(uint16_t(uint32_t(sum)));
        return uint32_t(wrapped < 0 ? ~wrapped : wrapped);
    }
    static uint32_t runValue(int32_t sum) { return 2 * fold(sum); }
    static bool runIsEmpty(uint32_t m) { return m / 2 <= 127; }
    static bool runIsFull(uint32_t m) { return m / 2 >= 32641; }
    static uint32_t pixelCoverage(int32_t sum) { return fold(sum); }
};

uint8_t saturate(uint32_t v)
{
    return uint8_t(std::min<uint32_t>(v, 255));
}

// Columns [from, to) all at run value m.
template <class Rule> void fillRun(RGBA* row, int32_t from, int32_t to, uint32_t m, RGBA color)
{
    if (Rule::runIsEmpty(m) || from >= to) return;
    if (color.a == 255 && Rule::runIsFull(m))
    {
        std::fill(row + from, row + to, color);
        return;
    }
    const uint32_t t = (std::min<uint32_t>(m, 65535) * color.a * 256) >> 16;
    const uint32_t keep = 65535 - t;
    const uint32_t r = (color.r * t) >> 16, g = (color.g * t) >> 16;
    const uint32_t b = (color.b * t) >> 16, a = (color.a * t) >> 16;
    int32_t x = from;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: (target * keep) >> 16 is the high half of the
    // product; the sum saturates at 255 when packed back to bytes.
    const __m128i keep16 = _mm_set1_epi16(int16_t(uint16_t(keep)));
    const __m128i add16 = _mm_setr_epi16(int16_t(r), int16_t(g), int16_t(b), int16_t(a), int16_t(r),
                                         int16_t(g), int16_t(b), int16_t(a));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= to; x += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo =
            _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(p, zero), keep16), add16);
        const __m128i hi =
            _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(p, zero), keep16), add16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < to; ++x)
    {
        RGBA& p = row[x];
        p.r = saturate(((p.r * keep) >> 16) + r);
        p.g = saturate(((p.g * keep) >> 16) + g);
        p.b = saturate(((p.b * keep) >> 16) + b);
        p.a = saturate(((p.a * keep) >> 16) + a);
    }
}

// Blend weight of a touched pixel at coverage 0 to 32767: (2 * coverage * alpha * 256) >> 16.
inline uint32_t pixelWeight(uint32_t coverage, uint32_t alpha)
{
    return (coverage * alpha) >> 7;
}

// One pixel of a touched group at weight w.
inline void blendPixel(RGBA& p, uint32_t w, RGBA color)
{
    if (w == 0) return;
    p.r = uint8_t(p.r + ((color.r * w) >> 16) - ((p.r * w) >> 16));
    p.g = uint8_t(p.g + ((color.g * w) >> 16) - ((p.g * w) >> 16));
    p.b = uint8_t(p.b + ((color.b * w) >> 16) - ((p.b * w) >> 16));
    p.a = uint8_t(p.a + ((color.a * w) >> 16) - ((p.a * w) >> 16));
}

// A whole touched group of four pixels, all inside the columns to write.
inline void blendGroup(RGBA* p, const uint32_t w[4], RGBA color)
{
#if defined(__SSE2__)
    if ((w[0] | w[1] | w[2] | w[3]) == 0) return;
    // target + ((colour * w) >> 16) - ((target * w) >> 16) in 16-bit lanes, two pixels per
    // register: the high halves of the unsigned products are exactly the shifted terms.
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(std::bit_cast<uint32_t>(color))), zero);
    auto weights = [](uint32_t a, uint32_t b)
    {
        return _mm_unpacklo_epi64(_mm_set1_epi16(int16_t(uint16_t(a))),
                                  _mm_set1_epi16(int16_t(uint16_t(b))));
    };
    const __m128i w01 = weights(w[0], w[1]), w23 = weights(w[2], w[3]);
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i t01 = _mm_unpacklo_epi8(t, zero), t23 = _mm_unpackhi_epi8(t, zero);
    const __m128i r01 =
        _mm_sub_epi16(_mm_add_epi16(t01, _mm_mulhi_epu16(color16, w01)), _mm_mulhi_epu16(t01, w01));
    const __m128i r23 =
        _mm_sub_epi16(_mm_add_epi16(t23, _mm_mulhi_epu16(color16, w23)), _mm_mulhi_epu16(t23, w23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(r01, r23));
#else
    for (int i = 0; i < 4; ++i)
        blendPixel(p[i], w[i], color);
#endif
}

// First touched group at or after g, or last + 1 when there is none up to last.
int32_t nextTouchedGroup(const uint64_t* touched, int32_t g, int32_t last)
{
    int32_t word = g >> 6;
    uint64_t bits = touched[word] & (~uint64_t(0) << (g & 63));
    const int32_t lastWord = last >> 6;
    while (bits == 0)
    {
        if (++word > lastWord) return last + 1;
        bits = touched[word];
    }
    return std::min(word * 64 + __builtin_ctzll(bits), last + 1);
}

template <class Rule>
void colorBlit(const void* userData, RGBA* row, int32_t* cells, const uint64_t* touched, int32_t x0,
               int32_t x1)
{
    const RGBA color = static_cast<const ColorBlit*>(userData)->color;
    const int32_t lastGroup = x1 >> 2;
    int32_t sum = 0;
    int32_t group = x0 >> 2;
    while (group <= lastGroup)
    {
        const int32_t next = nextTouchedGroup(touched, group, lastGroup);
        // Groups [group, next) carry no deltas: one coverage across the run.
        if (next > group && sum != 0)
            fillRun<Rule>(row, std::max(group * 4, x0), std::min(next * 4, x1), Rule::runValue(sum),
                          color);
        if (next > lastGroup) break;
        const int32_t start = next * 4;
        uint32_t w[4];
        for (int i = 0; i < 4; ++i)
        {
            sum += cells[start + i];
            w[i] = pixelWeight(Rule::pixelCoverage(sum), color.a);
        }
        std::memset(cells + start, 0, 4 * sizeof(int32_t));
        if (start >= x0 && start + 4 <= x1)
            blendGroup(row + start, w, color);
        else
            for (int i = 0; i < 4; ++i)
                if (start + i >= x0 && start + i < x1) blendPixel(row[start + i], w[i], color);
        group = next + 1;
    }
}

} // namespace

void doBlit_ColorBlit_NonZero(const void* userData, RGBA* row, int32_t* cells,
                              const uint64_t* touched, int32_t x0, int32_t x1)
{
    colorBlit<NonZero>(userData, row, cells, touched, x0, x1);
}

void doBlit_ColorBlit_EvenOdd(const void* userData, RGBA* row, int32_t* cells,
                              const uint64_t* touched, int32_t x0, int32_t x1)
{
    colorBlit<EvenOdd>(userData, row, cells, touched, x0, x1);
}

} // namespace plugkit
