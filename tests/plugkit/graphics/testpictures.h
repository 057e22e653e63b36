#pragma once
// Small helpers shared by the graphics tests: seeded random pictures and pixel access.

#include <cstdint>
#include <ostream>
#include <random>

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

template <class T> void fillRandom(plugkit::ImageRef<T> image, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int32_t y = 0; y < image.height; ++y)
    {
        uint8_t* row = reinterpret_cast<uint8_t*>(image.scanline(y));
        for (size_t i = 0; i < size_t(image.width) * sizeof(T); ++i)
            row[i] = uint8_t(random());
    }
}

template <class T, class F> void forEachPixel(plugkit::ImageRef<T> image, F&& f)
{
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            f(x, y, image.at(x, y));
}

namespace plugkit
{

// Found by argument-dependent lookup, so failures print pixels as numbers.
inline std::ostream& operator<<(std::ostream& out, const RGBA& p)
{
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
               << ")";
}

} // namespace plugkit
