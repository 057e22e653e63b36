#pragma once
// Writing a window's picture as a PNG file: the buffer a window shows, pixels stored in the
// window's pixel format, becomes 8-bit RGBA with every alpha 255 (a window shows its buffer
// without transparency).

#include "plugkit/graphics/imageref.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

// False when the image is empty or the file cannot be written.
bool writeWindowPNG(const char* path, const ImageRef<RGBA>& image, WindowPixelFormat format);

} // namespace plugkit
