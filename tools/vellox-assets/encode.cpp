/*
 * Encodes an Image into PNG or JPEG bytes held in memory: stb_image_write streams its output in
 * pieces to append, which adds each piece to the end of the vector passed as context.
 */
#include "encode.h"

#include <stb/stb_image_write.h>

namespace vellox::assetgen
{

namespace
{

void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<uint8_t> encodePNG(const Image& image)
{
    std::vector<uint8_t> out;
    // Rows are width * 4 bytes apart, four 8-bit components per pixel, packed with no padding.
    stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.pixels.data(),
                           image.width * 4);
    return out;
}

std::vector<uint8_t> encodeJPEG(const Image& image, int quality)
{
    // JPEG gets three components per pixel, so alpha is dropped into a packed RGB copy: a 2x1
    // image gives 6 bytes.
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const plugkit::RGBA& p : image.pixels)
    {
        rgb.push_back(p.r);
        rgb.push_back(p.g);
        rgb.push_back(p.b);
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(append, &out, image.width, image.height, 3, rgb.data(), quality);
    return out;
}

} // namespace vellox::assetgen
