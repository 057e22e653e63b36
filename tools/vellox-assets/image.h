#pragma once
// Image: an RGBA picture of the generator, held in a std::vector (this is a build tool, not
// plug-in code), lent to the framework's drawing code as an ImageRef.

#include <cstdint>
#include <vector>

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace vellox::assetgen
{

struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<plugkit::RGBA> pixels;

    Image() = default;
    Image(int32_t w, int32_t h, plugkit::RGBA fill = {})
        : width(w), height(h), pixels(size_t(w) * size_t(h), fill)
    {
    }

    plugkit::RGBA& at(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const plugkit::RGBA& at(int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }

    // The framework's drawing code takes non-const views; reading through one of a const
    // image is the caller's promise.
    plugkit::ImageRef<plugkit::RGBA> ref() const
    {
        return plugkit::ImageRef<plugkit::RGBA>{width, height, int64_t(width) * 4,
                                                const_cast<plugkit::RGBA*>(pixels.data())};
    }
};

} // namespace vellox::assetgen
