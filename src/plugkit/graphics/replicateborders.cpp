#include "plugkit/graphics/replicateborders.h"

namespace plugkit
{

template <class T> void replicateBordersTouching(OwnedImage<T>& image, const Box& box)
{
    const int32_t w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return;
    const Box b = box.clip(w, h);
    if (b.empty()) return;
    const int32_t border = image.border(), right = image.borderRight();
    const bool left = b.min.x == 0, top = b.min.y == 0;
    const bool rightEdge = b.max.x == w, bottom = b.max.y == h;

    // Left and right borders of the rows in the box's span.
    for (int32_t y = b.min.y; y < b.max.y; ++y)
    {
        T* row = image.scanline(y);
        if (left)
            for (int32_t x = -border; x < 0; ++x)
                row[x] = row[0];
        if (rightEdge)
            for (int32_t x = w; x < w + right; ++x)
                row[x] = row[w - 1];
    }

    // Top and bottom borders of the columns in the box's span, with the corners next to them
    // when the box also touches the side edge.
    const int32_t fromX = left ? -border : b.min.x;
    const int32_t toX = rightEdge ? w + right : b.max.x;
    auto copyRowOutward = [&](int32_t sourceY, int32_t targetY)
    {
        const T* source = image.scanline(sourceY);
        T* target = image.scanline(targetY);
        for (int32_t x = fromX; x < toX; ++x)
            target[x] = source[x];
    };
    if (top)
        for (int32_t y = -border; y < 0; ++y)
            copyRowOutward(0, y);
    if (bottom)
        for (int32_t y = h; y < h + border; ++y)
            copyRowOutward(h - 1, y);
}

template void replicateBordersTouching(OwnedImage<L16>&, const Box&);
template void replicateBordersTouching(OwnedImage<L8>&, const Box&);
template void replicateBordersTouching(OwnedImage<RGBA>&, const Box&);

} // namespace plugkit
