#pragma once
// A test picture whose rows end exactly at their width as far as AddressSanitizer can tell:
// the bytes between one row's end and the next row's start are poisoned, and the allocation
// ends right after the last pixel. A wide load or store that reaches past any row's end is
// reported under ASan; in other builds the gaps hold a pattern that gapsIntact() checks.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugkit/graphics/imageref.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GUARDED_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GUARDED_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GUARDED_POISON(p, n) ((void)(p), (void)(n))
#define GUARDED_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <class T> class GuardedImage
{
public:
    static constexpr uint8_t kGapByte = 0xA5;

    GuardedImage(int32_t width, int32_t height) : width_(width), height_(height)
    {
        rowBytes_ = size_t(width) * sizeof(T);
        // The gap runs to the next multiple of 8 (ASan's granule) and is never empty.
        pitch_ = (rowBytes_ / 8 + 1) * 8;
        const size_t bytes = height > 0 ? size_t(height - 1) * pitch_ + rowBytes_ : 0;
        memory_ = static_cast<uint8_t*>(std::malloc(bytes > 0 ? bytes : 1));
        std::memset(memory_, 0, bytes);
        for (int32_t y = 0; y + 1 < height; ++y)
        {
            std::memset(gap(y), kGapByte, gapBytes());
            GUARDED_POISON(gap(y), gapBytes());
        }
    }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;
    ~GuardedImage()
    {
        for (int32_t y = 0; y + 1 < height_; ++y)
            GUARDED_UNPOISON(gap(y), gapBytes());
        std::free(memory_);
    }

    plugkit::ImageRef<T> ref() const
    {
        return plugkit::ImageRef<T>{width_, height_, int64_t(pitch_),
                                    reinterpret_cast<T*>(memory_)};
    }

    bool gapsIntact() const
    {
        bool intact = true;
        for (int32_t y = 0; y + 1 < height_; ++y)
        {
            GUARDED_UNPOISON(gap(y), gapBytes());
            for (size_t i = 0; i < gapBytes(); ++i)
                intact = intact && gap(y)[i] == kGapByte;
            GUARDED_POISON(gap(y), gapBytes());
        }
        return intact;
    }

private:
    uint8_t* gap(int32_t y) const { return memory_ + size_t(y) * pitch_ + rowBytes_; }
    size_t gapBytes() const { return pitch_ - rowBytes_; }

    int32_t width_, height_;
    size_t rowBytes_ = 0, pitch_ = 0;
    uint8_t* memory_ = nullptr;
};
