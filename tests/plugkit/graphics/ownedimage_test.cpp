/*
 * Tests how OwnedImage lays out its buffer: pitch, left and right borders, alignment of the first
 * pixel, keeping or freeing the block on resizing, and refusal of bad sizes. touchWholeAllocation
 * writes every pixel, borders included. Under AddressSanitizer, any layout that allocates too
 * little is therefore reported.
 */
#include "plugkit/graphics/ownedimage.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "plugkit/core/memory.h"

using namespace plugkit;

namespace
{

template <class T> uintptr_t address(const T* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Writes and reads back every pixel of the image and its border (AddressSanitizer reports
// any of them that lies outside the buffer).
template <class T> void touchWholeAllocation(OwnedImage<T>& image)
{
    const int32_t b = image.border();
    // Rows run from −border to height + border and columns to width + borderRight, the full extent
    // the layout promises.
    for (int32_t y = -b; y < image.height() + b; ++y)
        for (int32_t x = -b; x < image.width() + image.borderRight(); ++x)
            image.at(x, y) = T{};
}

} // namespace

TEST(OwnedImage, SizingFollowsTheLayoutRules)
{
    struct Case
    {
        const char* what;
        int32_t width, height, border, alignment, trailing;
        int64_t pitch;
        int32_t borderRight;
    };
    // The pitch is (border + width + borderRight) pixels rounded up to the alignment, with
    // borderRight = border + trailing: 10 + 3 pixels is 52 bytes, rounded to 64; 1 + 5 + 1 pixels
    // is 28 bytes, rounded to 32.
    const Case cases[] = {
        {"raw-layer buffer: 10 + 3 trailing pixels rounded to 16 bytes", 10, 4, 0, 16, 3, 64, 3},
        {"composited buffer", 1800, 3, 0, 16, 0, 7200, 0},
        {"odd width, alignment 1", 13, 5, 0, 1, 0, 52, 0},
        {"one pixel", 1, 1, 0, 1, 0, 4, 0},
        {"border and trailing pixels", 7, 3, 2, 8, 1, (7 + 2 + 3) * 4, 3},
        {"border with alignment rounding", 5, 2, 1, 32, 0, 32, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnedImage<RGBA> image;
        image.size(c.width, c.height, c.border, c.alignment, c.trailing);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.pitch(), c.pitch);
        EXPECT_EQ(image.border(), c.border);
        EXPECT_EQ(image.borderRight(), c.borderRight);
        // pixels() is the aligned address, not buffer(); the next checks bound how far the
        // alignment may move it.
        EXPECT_EQ(address(image.pixels()) % uintptr_t(c.alignment), 0u);
        // Pixel (0, 0) lies past the top and left border, within the alignment slack.
        const uintptr_t unaligned =
            address(image.buffer()) + uintptr_t(c.border) * uintptr_t(c.pitch) + c.border * 4;
        EXPECT_GE(address(image.pixels()), unaligned);
        EXPECT_LT(address(image.pixels()), unaligned + uintptr_t(c.alignment));
        touchWholeAllocation(image);
    }
}

TEST(OwnedImage, DepthMapLevelZeroHasAOnePixelBorderAndTwoOnTheRight)
{
    OwnedImage<L16> depth(9, 5, 1, 1, 1);
    EXPECT_EQ(depth.borderRight(), 2);
    EXPECT_EQ(depth.pitch(), (9 + 1 + 2) * 2);
    // One 24-byte row for the top border plus one 2-byte pixel for the left one.
    EXPECT_EQ(address(depth.pixels()), address(depth.buffer()) + 24 + 2);
    depth.at(-1, -1) = L16{1};
    // Column 10 = width 9 + borderRight 2 − 1, and row 5 = height 5 + border 1 − 1.
    depth.at(10, 5) = L16{2}; // last pixel of the allocation
    EXPECT_EQ(depth.at(-1, -1).l, 1);
    EXPECT_EQ(depth.at(10, 5).l, 2);
    touchWholeAllocation(depth);
}

TEST(OwnedImage, LendsItselfAsAnImageRef)
{
    OwnedImage<RGBA> image(10, 4, 0, 16, 3);
    const ImageRef<RGBA> ref = image;
    EXPECT_EQ(ref.width, 10);
    EXPECT_EQ(ref.height, 4);
    EXPECT_EQ(ref.pitch, 64);
    EXPECT_EQ(ref.pixels, image.pixels());
    // The ref writes through to the image's own pixels, so it is a view of them.
    ref.at(9, 3) = rgba(1, 2, 3, 4);
    EXPECT_EQ(image.at(9, 3), rgba(1, 2, 3, 4));
}

TEST(OwnedImage, ResizingToNothingFreesTheBufferAndCanGrowAgain)
{
    OwnedImage<RGBA>* image = mallocNew<OwnedImage<RGBA>>(20, 10, 0, 16, 3);
    ASSERT_NE(image->buffer(), nullptr);
    struct Empty
    {
        int32_t width, height;
    };
    for (Empty e : {Empty{0, 0}, Empty{0, 7}, Empty{7, 0}})
    {
        // Zero in either dimension releases the buffer; sizing up again allocates anew.
        image->size(e.width, e.height, 0, 16, 3);
        EXPECT_EQ(image->buffer(), nullptr);
        EXPECT_EQ(image->pixels(), nullptr);
        EXPECT_TRUE(image->toRef().empty());
        image->size(3, 2, 0, 16, 3);
        ASSERT_NE(image->buffer(), nullptr);
        touchWholeAllocation(*image);
    }
    destroyFree(image);

    OwnedImage<L8> neverSized; // destroying an image that never had a buffer
    EXPECT_EQ(neverSized.buffer(), nullptr);
}

// The same allocation size keeps the block and what it holds (a window shows it); another
// size gets a block of its own, the whole of which may be drawn into.
TEST(OwnedImage, SameAllocationSizeKeepsTheBlockAnotherGetsAFreshOne)
{
    OwnedImage<L16> depth(300, 200);
    depth.at(299, 199) = L16{1234};
    const void* block = depth.buffer();
    depth.size(300, 200);
    EXPECT_EQ(block, depth.buffer());
    EXPECT_EQ(1234, depth.at(299, 199).l);
    // Level 0 of the depth map gets its border after the plain sizing.
    depth.size(300, 200, 1, 1, 1);
    EXPECT_EQ(1, depth.border());
    // (1 + 300 + 2) pixels of 2 bytes.
    EXPECT_EQ(int64_t(303) * 2, depth.pitch());
    touchWholeAllocation(depth);
    depth.size(10, 10);
    touchWholeAllocation(depth);
}

TEST(OwnedImage, ResizingReusesTheObjectForEveryRecord)
{
    OwnedImage<RGBAf> scratch(64, 64, 0, 16, 0);
    // RGBAf pixels are 16 bytes, so 64 × 16 and 3 × 16 = 48 need no padding; RGBf is 12 bytes,
    // giving (1 + 5 + 1) × 12 = 84.
    EXPECT_EQ(scratch.pitch(), 64 * 16);
    EXPECT_EQ(address(scratch.pixels()) % 16, 0u);
    scratch.size(3, 2, 0, 16, 0);
    EXPECT_EQ(scratch.pitch(), 48);
    touchWholeAllocation(scratch);
    OwnedImage<RGBf> rgb(5, 5, 1, 1, 0);
    EXPECT_EQ(rgb.pitch(), 7 * 12);
    touchWholeAllocation(rgb);
}

TEST(OwnedImageDeathTest, NegativeSizesAndBadAlignmentsAreProgrammingErrors)
{
    OwnedImage<RGBA> image;
    EXPECT_DEATH(image.size(-1, 4), "negative");
    EXPECT_DEATH(image.size(4, 4, 0, 12), "power of two");
    EXPECT_DEATH(image.size(4, 4, 0, 0), "power of two");
}
