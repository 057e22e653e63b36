// The meters' feed on an audio thread while the editor animates and draws them: the feed
// neither allocates nor waits on a lock for blocks of up to 512 frames. This test program's
// C allocator and blocking mutex lock count the calls made on the feeding thread (sanitizer
// builds bring their own allocator and locks, so the counts are checked in the plain build
// only; there the threads still run, for the race detector).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>
#include <vector>

#include "editor/bargraph.h"
#include "widgettree.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELLOX_COUNTS_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                     \
    __has_feature(memory_sanitizer)
#define VELLOX_COUNTS_CALLS 0
#endif
#endif
#ifndef VELLOX_COUNTS_CALLS
#define VELLOX_COUNTS_CALLS 1
#endif

#if VELLOX_COUNTS_CALLS
namespace
{
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};
std::atomic<long> gBlockingLocks{0};
void countAllocation()
{
    if (tCounting)
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}
using LockFunction = int (*)(pthread_mutex_t*);
constinit std::atomic<LockFunction> gRealLock{nullptr};
} // namespace

extern "C"
{
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n)
{
    countAllocation();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    countAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    countAllocation();
    return __libc_realloc(p, n);
}
void* aligned_alloc(size_t alignment, size_t n)
{
    countAllocation();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    countAllocation();
    *out = __libc_memalign(alignment, n);
    return *out != nullptr ? 0 : 12;
}
// The lock that waits; trying a lock (pthread_mutex_trylock) is not counted.
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (tCounting)
        gBlockingLocks.fetch_add(1, std::memory_order_relaxed);
    LockFunction real = gRealLock.load(std::memory_order_acquire);
    if (real == nullptr)
    {
        real = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        gRealLock.store(real, std::memory_order_release);
    }
    return real(mutex);
}
}
#endif

namespace
{

using namespace editortest;
using namespace vellox;

TEST(BargraphConcurrent, FeedNeitherAllocatesNorWaitsWhileTheEditorDraws)
{
    WidgetTree tree;
    auto* input = tree.add(mallocNew<UIBargraph>(&tree.ctx, -119.0f, 6.0f), Box{{18, 45}, {38, 585}});
    auto* output = tree.add(mallocNew<UIBargraph>(&tree.ctx, -119.0f, 12.0f), Box{{75, 45}, {95, 585}});

    std::vector<float> signal(512);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.8f * float(std::sin(0.01 * double(i)));
    const int lengths[] = {512, 1, 64, 333, 512, 128, 2, 511};

    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::atomic<int> framesDrawn{0};
    const std::vector<float> last(512, 0.5f);
    std::thread audio([&] {
#if VELLOX_COUNTS_CALLS
        tCounting = true;
#endif
        // At least 4000 blocks, and on until the editor has drawn 30 frames meanwhile.
        for (int round = 0; round < 4000 || framesDrawn.load() < 30; ++round)
        {
            const int frames = lengths[round % 8];
            input->sendLinearValueToUI(signal.data(), frames, 48000.0f);
            output->sendLinearValueToUI(signal.data() + (512 - frames), frames, 48000.0f);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        // The last block: a known level.
        input->sendLinearValueToUI(last.data(), 512, 48000.0f);
        output->sendLinearValueToUI(last.data(), 512, 48000.0f);
#if VELLOX_COUNTS_CALLS
        tCounting = false;
#endif
        done = true;
    });

    // The editor: a tick, the dirty areas, and a frame of both meters, over and over.
    Vec<Box> rects;
    Vec<Box> meters;
    meters.pushBack(input->position());
    meters.pushBack(output->position());
    OwnedImage<RGBA> frame(WidgetTree::kWidth, WidgetTree::kHeight);
    while (!done.load())
    {
        tree.root->animate(1.0 / 60, framesDrawn.load() / 60.0);
        tree.ctx.applyPendingDirty(tree.root);
        rects.clearContents();
        tree.ctx.dirtyListPBR().pullAllRectangles(rects);
        tree.ctx.dirtyListRaw().pullAllRectangles(rects);
        input->renderRaw(meters, frame.toRef());
        output->renderRaw(meters, frame.toRef());
        framesDrawn.fetch_add(1);
    }
    audio.join();

    EXPECT_GE(blocks.load(), 4000);
    EXPECT_GE(framesDrawn.load(), 30);
    EXPECT_EQ(input->feed().scratchCapacity(), BargraphFeed::kReservedFrames);
    const float level = (-6.0206f + 119.0f);
    EXPECT_NEAR(input->getValue(0), level / 125.0f, 1e-5f);
    EXPECT_NEAR(output->getValue(1), level / 131.0f, 1e-5f);
#if VELLOX_COUNTS_CALLS
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gBlockingLocks.load(), 0);

    // The counters do count: a block longer than any before grows the scratch once, and
    // marking from the editor's own thread takes the list's lock.
    std::vector<float> longer(700, 0.1f);
    gAllocations = 0;
    gBlockingLocks = 0;
    tCounting = true;
    input->sendLinearValueToUI(longer.data(), 700, 48000.0f);
    input->sendLinearValueToUI(longer.data(), 700, 48000.0f);
    input->sendLinearValueToUI(longer.data(), 600, 48000.0f);
    tCounting = false;
    EXPECT_EQ(gAllocations.load(), 1);
    EXPECT_GT(gBlockingLocks.load(), 0);
    EXPECT_EQ(input->feed().scratchCapacity(), 700);
#endif
}

} // namespace
