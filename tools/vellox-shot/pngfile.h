#pragma once
// Pictures as PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include "editorshot.h"

namespace vellox::shot
{

// The picture as an opaque 8-bit RGBA PNG file.
std::vector<uint8_t> encodePNG(const Picture& picture);

// Writes each picture under its path; a path appears only once its file is complete, and if
// any file fails none of those not yet written appears. Throws render::RenderError.
void writePNGFiles(const std::vector<std::string>& paths, const std::vector<Picture>& pictures);

} // namespace vellox::shot
