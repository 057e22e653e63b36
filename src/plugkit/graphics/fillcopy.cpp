/*
 * Fills and copies boxes of pixels in images of one pixel record. Both entry points clip the box
 * to the images first, then work one scanline at a time through ImageRef::scanline. Rows are
 * addressed with the image's pitch, and writes never go past the clipped width. fillBox picks a
 * row filler by overload: a plain loop, memset for one-byte L8, or 16-byte SSE2 stores for RGBA.
 */
#include "plugkit/graphics/fillcopy.h"

#include <cstring>
#include <emmintrin.h>

namespace plugkit
{

namespace
{

// Used for L16 and the float records; overload resolution prefers the non-template L8 and RGBA
// versions.
template <class T> void fillRow(T* row, int32_t n, T value)
{
    for (int32_t x = 0; x < n; ++x)
        row[x] = value;
}

void fillRow(L8* row, int32_t n, L8 value)
{
    std::memset(static_cast<void*>(row), value.l, size_t(n));
}

// Sixteen bytes (four pixels) per store, the last pixels one by one.
void fillRow(RGBA* row, int32_t n, RGBA value)
{
    int32_t word;
    // The pixel's four bytes are copied as they lie in memory and splatted into all four lanes, so
    // each 16-byte store writes r, g, b, a four times in order. With n = 7, one store covers
    // pixels 0 to 3 and the tail loop writes 4 to 6.
    std::memcpy(&word, &value, 4);
    const __m128i four = _mm_set1_epi32(word);
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
    for (; x < n; ++x)
        row[x] = value;
}

} // namespace

template <class T> void fillBox(ImageRef<T> image, const Box& box, T value)
{
    if (image.empty()) return;
    const Box b = box.intersection(image.bounds());
    if (b.empty()) return;
    for (int32_t y = b.min.y; y < b.max.y; ++y)
        fillRow(image.scanline(y) + b.min.x, b.width(), value);
}

template <class T>
void copyBox(ImageRef<T> source, ImageRef<T> destination, const Box& box, Vector offset)
{
    if (source.empty() || destination.empty()) return;
    // The box in source coordinates that lands inside the destination.
    const Box landing = destination.bounds().translate(-offset);
    // Example: a 100-pixel-wide destination and offset (90, 0) give landing x from -90 to 10, so
    // at most ten source columns are copied.
    const Box b = box.intersection(source.bounds()).intersection(landing);
    if (b.empty()) return;
    const size_t bytes = size_t(b.width()) * sizeof(T);
    for (int32_t y = b.min.y; y < b.max.y; ++y)
        std::memcpy(static_cast<void*>(destination.scanline(y + offset.y) + b.min.x + offset.x),
                    source.scanline(y) + b.min.x, bytes);
}

template void fillBox(ImageRef<RGBA>, const Box&, RGBA);
template void fillBox(ImageRef<L8>, const Box&, L8);
template void fillBox(ImageRef<L16>, const Box&, L16);
template void fillBox(ImageRef<RGBf>, const Box&, RGBf);
template void fillBox(ImageRef<RGBAf>, const Box&, RGBAf);
template void fillBox(ImageRef<Lf>, const Box&, Lf);
template void copyBox(ImageRef<RGBA>, ImageRef<RGBA>, const Box&, Vector);
template void copyBox(ImageRef<L8>, ImageRef<L8>, const Box&, Vector);
template void copyBox(ImageRef<L16>, ImageRef<L16>, const Box&, Vector);
template void copyBox(ImageRef<RGBf>, ImageRef<RGBf>, const Box&, Vector);
template void copyBox(ImageRef<RGBAf>, ImageRef<RGBAf>, const Box&, Vector);
template void copyBox(ImageRef<Lf>, ImageRef<Lf>, const Box&, Vector);

} // namespace plugkit
