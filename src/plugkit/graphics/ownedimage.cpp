#include "plugkit/graphics/ownedimage.h"

#include <cstdlib>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"

namespace plugkit
{

template <class T>
OwnedImage<T>::OwnedImage(int32_t width, int32_t height, int32_t border, int32_t rowAlignment,
                          int32_t trailingPixels)
{
    size(width, height, border, rowAlignment, trailingPixels);
}

template <class T> OwnedImage<T>::~OwnedImage()
{
    std::free(buffer_);
}

template <class T>
void OwnedImage<T>::size(int32_t width, int32_t height, int32_t border, int32_t rowAlignment,
                         int32_t trailingPixels)
{
    if (width < 0 || height < 0 || border < 0 || trailingPixels < 0)
        fatalError("OwnedImage sized with a negative dimension");
    if (rowAlignment <= 0 || (rowAlignment & (rowAlignment - 1)) != 0)
        fatalError("OwnedImage row alignment must be a power of two");

    // Every quantity in 64 bits: an int32 width times a 16-byte pixel cannot overflow there.
    const int64_t align = rowAlignment;
    const int64_t right = int64_t(border) + trailingPixels;
    const int64_t rowPixels = int64_t(width) + border + right;
    const int64_t pitch = (rowPixels * int64_t(sizeof(T)) + align - 1) & ~(align - 1);
    const int64_t rows = int64_t(height) + 2 * int64_t(border);
    if (right > INT32_MAX) fatalError("OwnedImage border too wide");

    width_ = width;
    height_ = height;
    pitch_ = pitch;
    border_ = border;
    borderRight_ = int32_t(right);

    if (width == 0 || height == 0)
    {
        // Nothing to draw into. realloc to a zero size may free the block and return null,
        // which must not read as running out of memory, so the buffer is let go here.
        std::free(buffer_);
        buffer_ = nullptr;
        bufferBytes_ = 0;
        pixels_ = nullptr;
        return;
    }

    int64_t bytes;
    if (__builtin_mul_overflow(pitch, rows, &bytes) ||
        __builtin_add_overflow(bytes, align - 1, &bytes) || uint64_t(bytes) > SIZE_MAX)
        fatalOutOfMemory();
    if (size_t(bytes) != bufferBytes_)
    {
        // The contents are not kept: a fresh block rather than realloc's copy of the old one.
        std::free(buffer_);
        buffer_ = nullptr;
        bufferBytes_ = 0;
        buffer_ = safeMalloc(size_t(bytes));
        bufferBytes_ = size_t(bytes);
    }

    const uintptr_t first = reinterpret_cast<uintptr_t>(buffer_) + uintptr_t(border) * pitch +
                            uintptr_t(border) * sizeof(T);
    const uintptr_t aligned = (first + uintptr_t(align - 1)) & ~uintptr_t(align - 1);
    pixels_ = reinterpret_cast<T*>(aligned);
}

template class OwnedImage<RGBA>;
template class OwnedImage<L8>;
template class OwnedImage<L16>;
template class OwnedImage<RGBf>;
template class OwnedImage<RGBAf>;
template class OwnedImage<Lf>;

} // namespace plugkit
