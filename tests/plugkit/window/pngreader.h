#pragma once
// Decoding a PNG file back into RGBA pixels, for checking what a window wrote.

#include <cstdint>
#include <vector>

#include "plugkit/graphics/color.h"

namespace windowtest
{

struct DecodedImage
{
    int width = 0, height = 0;
    std::vector<plugkit::RGBA> pixels; // top row first; empty when the file could not be read
};

// Every pixel with its four channels as stored in the file.
DecodedImage readPNG(const char* path);

} // namespace windowtest
