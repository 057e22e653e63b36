#include "plugkit/flatwidgets/picturedecoder.h"

#include <climits>
#include <cstring>

// The decoder is compiled here, privately (its functions are static to this file), so the
// plug-in carries its own copy and needs no shared stb library. Its allocations stay plain
// malloc: a picture too large to decode is a refusal that the caller reports.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace plugkit
{

static_assert(kMaxPictureDimension == STBI_MAX_DIMENSIONS);

bool decodePicture(const uint8_t* bytes, size_t size, OwnedImage<RGBA>& picture)
{
    picture.size(0, 0);
    if (bytes == nullptr || size == 0 || size > size_t(INT_MAX))
        return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
    if (decoded == nullptr)
        return false;
    if (width <= 0 || height <= 0 || width > kMaxPictureDimension ||
        height > kMaxPictureDimension)
    {
        stbi_image_free(decoded);
        return false;
    }
    picture.size(width, height);
    const size_t rowBytes = size_t(width) * sizeof(RGBA);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanline(y), decoded + size_t(y) * rowBytes, rowBytes);
    stbi_image_free(decoded);
    return true;
}

} // namespace plugkit
