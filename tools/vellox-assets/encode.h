#pragma once
// Encoding through stb_image_write, into memory: the bytes depend only on the pixels.

#include <cstdint>
#include <vector>

#include "image.h"

namespace vellox::assetgen
{

// RGBA PNG with straight alpha.
std::vector<uint8_t> encodePNG(const Image& image);

// Baseline JPEG of the colour components (alpha is dropped), quality 1 to 100.
std::vector<uint8_t> encodeJPEG(const Image& image, int quality);

} // namespace vellox::assetgen
