/*
 * Reads a PNG file with stb_image, always asking for four channels, and copies the decoded bytes
 * into a DecodedImage of RGBA values, freeing the decoder's buffer before returning.
 */
#include "plugkit/window/pngreader.h"

#include <cstdlib>
#include <cstring>

// A decoder private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace windowtest
{

DecodedImage readPNG(const char* path)
{
    DecodedImage image;
    int channels = 0;
    stbi_uc* data = stbi_load(path, &image.width, &image.height, &channels, 4);
    // A fresh DecodedImage is returned, so a failed read always has zero size and no pixels.
    if (data == nullptr) return DecodedImage{};
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    // Each RGBA takes the four bytes stbi_load gives per pixel, in R, G, B, A order.
    std::memcpy(image.pixels.data(), data, image.pixels.size() * 4);
    stbi_image_free(data);
    return image;
}

} // namespace windowtest
