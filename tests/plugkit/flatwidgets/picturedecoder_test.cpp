/*
 * Checks that decodePicture turns an image file held in memory into an OwnedImage<RGBA>. Each test
 * first encodes known pixels with the stb writer, collecting the file in a byte vector through
 * append, then decodes it and compares. PNG must come back exact, alpha included. JPEG must come
 * back opaque and close to the colour that went in. Truncated, non-image, null and empty input
 * must all be refused.
 */
#include "plugkit/flatwidgets/picturedecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// An encoder private to this test, to make the files the decoder reads.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace plugkit;

namespace
{

// Write callback for the stb writer: context is the byte vector passed next to it, and each chunk
// is appended, so the vector ends up holding the whole file.
void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<RGBA> gradient(int w, int h)
{
    // Row-major at y * w + x, matching the writer's stride of w * 4 bytes; alpha 255 - x * y
    // varies per pixel, down to 231 at (6, 4) in the 7 x 5 picture.
    std::vector<RGBA> p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y * w + x)] = RGBA{uint8_t(x * 20), uint8_t(y * 30), 77, uint8_t(255 - x * y)};
    return p;
}

TEST(PictureDecoder, PNGWithAlphaIsExact)
{
    const int w = 7, h = 5;
    const std::vector<RGBA> pixels = gradient(w, h);
    std::vector<uint8_t> file;
    ASSERT_NE(stbi_write_png_to_func(append, &file, w, h, 4, pixels.data(), w * 4), 0);

    OwnedImage<RGBA> picture;
    ASSERT_TRUE(decodePicture(file.data(), file.size(), picture));
    ASSERT_EQ(picture.width(), w);
    ASSERT_EQ(picture.height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(picture.at(x, y), pixels[size_t(y * w + x)]) << x << ", " << y;
}

TEST(PictureDecoder, JPEGComesOutOpaque)
{
    const int w = 16, h = 8;
    std::vector<uint8_t> rgb(size_t(w * h * 3), 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
    {
        rgb[i] = 200;
        rgb[i + 1] = 100;
        rgb[i + 2] = 50;
    }
    std::vector<uint8_t> file;
    // JPEG is lossy and these three channels carry no alpha, so the checks below allow a tolerance
    // of 4 and expect the decoder to supply 255.
    ASSERT_NE(stbi_write_jpg_to_func(append, &file, w, h, 3, rgb.data(), 95), 0);

    OwnedImage<RGBA> picture;
    ASSERT_TRUE(decodePicture(file.data(), file.size(), picture));
    ASSERT_EQ(picture.width(), w);
    ASSERT_EQ(picture.height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const RGBA p = picture.at(x, y);
            EXPECT_EQ(p.a, 255);
            EXPECT_NEAR(p.r, 200, 4);
            EXPECT_NEAR(p.g, 100, 4);
            EXPECT_NEAR(p.b, 50, 4);
        }
}

TEST(PictureDecoder, RefusesWhatItCannotRead)
{
    const int w = 4, h = 4;
    const std::vector<RGBA> pixels = gradient(w, h);
    std::vector<uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4), 0);
    // Only the first half of a valid PNG's bytes.
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    const uint8_t text[] = "not a picture at all";

    // Starts at 3 x 3 so the failed decode can be seen to empty it.
    OwnedImage<RGBA> picture(3, 3);
    EXPECT_FALSE(decodePicture(truncated.data(), truncated.size(), picture));
    EXPECT_EQ(picture.width(), 0);
    EXPECT_EQ(picture.pixels(), nullptr);
    EXPECT_FALSE(decodePicture(text, sizeof text, picture));
    // A null pointer with a non-zero size is refused, and so is a valid pointer with size zero.
    EXPECT_FALSE(decodePicture(nullptr, 10, picture));
    EXPECT_FALSE(decodePicture(png.data(), 0, picture));
}

} // namespace
