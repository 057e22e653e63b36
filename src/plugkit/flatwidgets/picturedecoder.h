#pragma once
// Decodes the editor's embedded pictures (JPEG or PNG files held as bytes) into 8-bit
// straight-alpha RGBA. Pictures without alpha come out opaque. [any thread]

#include <cstddef>
#include <cstdint>

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{

// Pictures wider or taller than this are refused.
constexpr int32_t kMaxPictureDimension = 16384;

// Re-sizes `picture` (border 0) to the decoded size and fills it. Returns false, leaving
// `picture` empty, when the bytes are not a JPEG or PNG file this decoder reads.
bool decodePicture(const uint8_t* bytes, size_t size, OwnedImage<RGBA>& picture);

} // namespace plugkit
