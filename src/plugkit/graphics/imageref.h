#pragma once
// ImageRef<T>: a non-owning view of a picture of pixel record T. Pixel (x, y) lies at
// pixels + y * pitch + x * sizeof(T). Copied freely; owns nothing.

#include <cstddef>
#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"

namespace plugkit
{

template <class T>
struct ImageRef
{
    int32_t width = 0;
    int32_t height = 0;
    int64_t pitch = 0; // bytes from one row to the next, at least width * sizeof(T)
    T* pixels = nullptr;

    bool empty() const { return width <= 0 || height <= 0; }
    Box bounds() const { return Box{{0, 0}, {width, height}}; }

    T* scanline(int32_t y) const
    {
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels) + int64_t(y) * pitch);
    }
    T& at(int32_t x, int32_t y) const { return scanline(y)[x]; }

    // The sub-rectangle `box` (which the caller keeps inside the image): same pitch, origin
    // moved to box.min.
    ImageRef crop(const Box& box) const
    {
        ImageRef r;
        r.width = box.width();
        r.height = box.height();
        r.pitch = pitch;
        r.pixels = scanline(box.min.y) + box.min.x;
        return r;
    }
};

} // namespace plugkit
