// Steady-state filling allocates nothing: this test program's C allocator counts the calls
// made while a frame of shapes is drawn on a canvas whose buffers have already grown.
// (Sanitizer builds bring their own allocator, so the check runs in the plain build only.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "plugkit/canvas/canvas.h"
#include "surface.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELLOX_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define VELLOX_COUNTS_ALLOCATIONS 0
#endif
#endif
#if !defined(VELLOX_COUNTS_ALLOCATIONS) && !defined(__GLIBC__)
#define VELLOX_COUNTS_ALLOCATIONS 0 // e.g. Windows: malloc is bound to the C runtime's DLL
#endif
#ifndef VELLOX_COUNTS_ALLOCATIONS
#define VELLOX_COUNTS_ALLOCATIONS 1
#endif

#if VELLOX_COUNTS_ALLOCATIONS
namespace
{
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
void count()
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);

    void* malloc(size_t n)
    {
        count();
        return __libc_malloc(n);
    }
    void* calloc(size_t n, size_t size)
    {
        count();
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, size_t n)
    {
        count();
        return __libc_realloc(p, n);
    }
    void* aligned_alloc(size_t alignment, size_t n)
    {
        count();
        return __libc_memalign(alignment, n);
    }
    int posix_memalign(void** out, size_t alignment, size_t n)
    {
        count();
        *out = __libc_memalign(alignment, n);
        return *out != nullptr ? 0 : 12;
    }
}
#endif

using namespace plugkit;

#if VELLOX_COUNTS_ALLOCATIONS
namespace
{

// One meter frame and the grip: LED dots, bars, the grip's triangle, an even-odd shape.
void drawFrame(Canvas& canvas, Surface& target, int frame)
{
    canvas.initialize(target.ref());
    canvas.fillStyle(rgba(40, 220, 90, 255));
    for (int i = 0; i < 120; ++i)
        canvas.fillCircle(6.0f + 9.5f * float(i % 40), 8.0f + 10.0f * float(i / 40), 3.0f);
    canvas.fillStyle(rgba(220, 60, 40, 200));
    canvas.fillRect(2.5f, 40.25f, 300.0f * float(frame % 7 + 1) / 7.0f, 6.5f);
    canvas.beginPath();
    canvas.moveTo(390, 60);
    canvas.lineTo(390, 40);
    canvas.lineTo(370, 60);
    canvas.fill();
    canvas.fillRule(windingEvenOdd);
    canvas.beginPath();
    canvas.rect(100, 50, 20, 10);
    canvas.rect(110, 52, 20, 10);
    canvas.arc(200, 55, 8, 0.5f, 4.0f, true);
    canvas.fill();
}

} // namespace
#endif

TEST(NoAllocation, SteadyStateFillsAllocateNothing)
{
#if VELLOX_COUNTS_ALLOCATIONS
    Surface target(400, 64, rgba(0, 0, 0, 255));
    Canvas canvas;
    gCounting = true;
    drawFrame(canvas, target, 0); // buffers grow here
    gCounting = false;
    EXPECT_GT(gAllocations.load(), 0); // the counter sees the canvas's allocations

    gAllocations = 0;
    gCounting = true;
    for (int frame = 1; frame < 5; ++frame)
        drawFrame(canvas, target, frame);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    // The frame did draw.
    EXPECT_NE(target.at(6, 8), rgba(0, 0, 0, 255));
#else
    GTEST_SKIP() << "sanitizer builds replace the allocator";
#endif
}
