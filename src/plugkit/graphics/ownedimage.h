#pragma once
// OwnedImage<T>: a picture of pixel record T that owns its buffer on the C heap. Rows may carry
// a border (pixels on the top, bottom and left, plus `borderRight` pixels on the right) that
// drawing code reaches only through negative coordinates or coordinates at or beyond the
// width, and may be aligned to a power of two so that vector loads of whole rows line up.
// It lends itself as an ImageRef<T> (width, height, pitch, pixels).
//
// Created with mallocNew, destroyed with destroyFree; destroying it frees its buffer. No
// locks: several threads may draw into disjoint areas, but nobody draws while it is sized.

#include <cstdint>

#include "plugkit/graphics/imageref.h"

namespace plugkit
{

template <class T> class OwnedImage
{
public:
    OwnedImage() = default;
    OwnedImage(int32_t width, int32_t height, int32_t border = 0, int32_t rowAlignment = 1,
               int32_t trailingPixels = 0);
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    ~OwnedImage();

    // Re-sizes the image; the previous contents are not kept in any defined way (callers
    // redraw). borderRight = border + trailingPixels; pitch = (width + border + borderRight)
    // pixels, rounded up to a multiple of rowAlignment bytes; pixel (0, 0) is rounded up to
    // rowAlignment inside a buffer of pitch x (height + 2 x border) + rowAlignment - 1 bytes.
    // A new allocation size gets a fresh block: nothing of the old one is copied into it (a
    // copy would make every page of the new block resident, drawn into or not); the same
    // allocation size keeps the block. An image without pixels (width or height 0) holds no
    // buffer at all: the old one is freed and pixels() is null. Negative sizes or an alignment that is not a power of two
    // are programming errors (fatal); running out of memory is fatal.
    void size(int32_t width, int32_t height, int32_t border = 0, int32_t rowAlignment = 1,
              int32_t trailingPixels = 0);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    T* pixels() const { return pixels_; }
    int64_t pitch() const { return pitch_; }
    void* buffer() const { return buffer_; }
    int32_t border() const { return border_; }
    int32_t borderRight() const { return borderRight_; }

    // Row y (which may lie in the border: -border <= y < height + border).
    T* scanline(int32_t y) const
    {
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels_) + int64_t(y) * pitch_);
    }
    T& at(int32_t x, int32_t y) const { return scanline(y)[x]; }

    ImageRef<T> toRef() const { return ImageRef<T>{width_, height_, pitch_, pixels_}; }
    operator ImageRef<T>() const { return toRef(); }

private:
    // In the order of the image record: inner size, first inner pixel, row stride, the
    // allocation, border widths.
    int32_t width_ = 0;
    int32_t height_ = 0;
    T* pixels_ = nullptr;
    int64_t pitch_ = 0;
    void* buffer_ = nullptr;
    int32_t border_ = 0;
    int32_t borderRight_ = 0;
    // Bytes of the allocation (0 without one).
    size_t bufferBytes_ = 0;
};

extern template class OwnedImage<RGBA>;
extern template class OwnedImage<L8>;
extern template class OwnedImage<L16>;
extern template class OwnedImage<RGBf>;
extern template class OwnedImage<RGBAf>;
extern template class OwnedImage<Lf>;

} // namespace plugkit
