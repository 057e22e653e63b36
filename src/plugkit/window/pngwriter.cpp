#include "plugkit/window/pngwriter.h"

#include <cstdint>
#include <cstdlib>

#include "plugkit/core/memory.h"

// The encoder is compiled here, privately: its functions are static to this file, so other
// parts of the program may compile their own stb pieces.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace plugkit
{

bool writeWindowPNG(const char* path, const ImageRef<RGBA>& image, WindowPixelFormat format)
{
    if (path == nullptr || image.empty() || image.pixels == nullptr) return false;
    const size_t width = size_t(image.width), height = size_t(image.height);
    if (width > size_t(INT32_MAX) / sizeof(RGBA)) return false; // rows too long for the encoder
    RGBA* rgba = static_cast<RGBA*>(safeMalloc(width * height * sizeof(RGBA)));
    for (size_t y = 0; y < height; ++y)
    {
        const RGBA* row = image.scanline(int32_t(y));
        for (size_t x = 0; x < width; ++x)
            rgba[y * width + x] = opaqueRGBAFromWindowPixel(row[x], format);
    }
    const int written =
        stbi_write_png(path, image.width, image.height, 4, rgba, int(width * sizeof(RGBA)));
    std::free(rgba);
    return written != 0;
}

} // namespace plugkit
