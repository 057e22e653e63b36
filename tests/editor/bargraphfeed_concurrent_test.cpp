// The meters' feed on an audio thread while the editor animates and draws them: the feed
// neither allocates nor waits on a lock for blocks of up to 512 frames. This test program's
// C allocator and blocking mutex lock count the calls made on the feeding thread (sanitizer
// builds bring their own allocator and locks, so the counts are checked in the plain build
// only; there the threads still run, for the race detector).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <pthread.h>
#include <thread>
#include <vector>

#include "editor/adv_paramlabel.h"
#include "editor/bargraph.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/window/headlesswindow.h"
#include "widgettree.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELLOX_COUNTS_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                     \
    __has_feature(memory_sanitizer)
#define VELLOX_COUNTS_CALLS 0
#endif
#endif
#if !defined(VELLOX_COUNTS_CALLS) && !defined(__GLIBC__)
#define VELLOX_COUNTS_CALLS 0 // e.g. Windows: malloc is bound to the C runtime's DLL
#endif
#ifndef VELLOX_COUNTS_CALLS
#define VELLOX_COUNTS_CALLS 1
#endif

#if VELLOX_COUNTS_CALLS
#include <dlfcn.h>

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

// An editor root of the product's sizes with a plain background, opened in a headless window:
// frames are drawn by the real frame cycle, on the renderer's worker pool.
class MeterEditor : public GUIGraphics
{
public:
    static constexpr RGBA kBackground{200, 195, 185, 255};

    MeterEditor() : GUIGraphics(sizes(), uiFlagRaw | uiFlagAnimated)
    {
        setWindowFactory(&makeWindow, nullptr);
        setUpdateMargin(0);
    }
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        for (const Box& r : dirtyRects)
            fillBox(rawMap, r, kBackground);
    }
    // A tick and a paint.
    void frame()
    {
        auto* w = static_cast<HeadlessWindow*>(window());
        w->tick(16);
        w->paint();
    }
    RGBA shown(int32_t x, int32_t y)
    {
        return opaqueRGBAFromWindowPixel(windowImage().at(x, y), WindowPixelFormat::RGBA8);
    }

private:
    static SizeConstraints sizes()
    {
        static const float scales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
        return SizeConstraints::discreteScales(1200, 632, scales, 6);
    }
    static IWindow* makeWindow(void*, void*, IWindowListener* listener, int32_t width, int32_t height)
    {
        return mallocNew<HeadlessWindow>(listener, width, height, WindowPixelFormat::RGBA8);
    }
};

// The engine's feeds on an audio thread, host automation of "Mix" on another, and the editor
// drawing frames all the while; for a stretch the editor also holds the lock under which
// other threads read the widgets' positions to mark them. The audio side keeps going (it
// would hang if it waited), allocates nothing and takes no lock that waits.
TEST(BargraphConcurrent, FeedNeitherAllocatesNorWaitsWhileTheEditorDraws)
{
    vellox::VelloxClient* client = mallocNew<vellox::VelloxClient>();
    Font* font = mallocNew<Font>(editorFontBytes().data(), editorFontBytes().size());
    auto* editor = mallocNew<MeterEditor>();
    UIContext* ctx = editor->uiContext();
    auto* input = mallocNew<UIBargraph>(ctx, -119.0f, 6.0f);
    auto* output = mallocNew<UIBargraph>(ctx, -119.0f, 12.0f);
    auto* mix = mallocNew<UIAdvParamLabel>(ctx, client->param(paramMix));
    editor->addChild(input);
    editor->addChild(output);
    editor->addChild(mix);
    input->setPosition(Box{{18, 45}, {38, 585}});
    output->setPosition(Box{{75, 45}, {95, 585}});
    mix->setPosition(Box{{1025, 260}, {1135, 370}});
    mix->font(font);
    mix->textSize(32.0f);
    ASSERT_NE(nullptr, editor->openUI(nullptr, nullptr, nullptr, WindowBackend::Automatic));
    editor->frame();

    std::vector<float> signal(512);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.8f * float(std::sin(0.01 * double(i)));
    const std::vector<float> last(512, 0.5f);
    const int lengths[] = {512, 1, 64, 333, 512, 128, 2, 511};

    constexpr long kBlocks = 4000;
    std::atomic<long> blocks{0};
    std::atomic<int> framesDrawn{0};
    std::atomic<bool> done{false};
    std::thread audio;
    std::thread host;
    {
        // Busy with positions from the start: the feeds must get on without the lock.
        MutexLocker busy(ctx->geometryLock());
        audio = std::thread([&] {
#if VELLOX_COUNTS_CALLS
            tCounting = true;
#endif
            // At least kBlocks blocks, and on until the editor has drawn 30 frames meanwhile.
            for (int round = 0; round < kBlocks || framesDrawn.load() < 30; ++round)
            {
                const int frames = lengths[round % 8];
                input->sendLinearValueToUI(signal.data(), frames, 48000.0f);
                output->sendLinearValueToUI(signal.data() + (512 - frames), frames, 48000.0f);
                blocks.fetch_add(1, std::memory_order_release);
            }
            // The last block: a known level.
            input->sendLinearValueToUI(last.data(), 512, 48000.0f);
            output->sendLinearValueToUI(last.data(), 512, 48000.0f);
#if VELLOX_COUNTS_CALLS
            tCounting = false;
#endif
            done = true;
        });
        host = std::thread([&] {
            for (int i = 0; i <= 2000; ++i)
                client->param(paramMix)->setFromHost(double(i % 101) / 100.0);
        });
        while (blocks.load(std::memory_order_acquire) < 100)
            std::this_thread::yield();
    }
    while (!done.load())
    {
        editor->frame();
        framesDrawn.fetch_add(1);
    }
    audio.join();
    host.join();
    editor->frame();
    editor->frame();

    EXPECT_GE(blocks.load(), kBlocks);
    const float level = (-6.0206f + 119.0f);
    EXPECT_NEAR(input->getValue(0), level / 125.0f, 1e-5f);
    EXPECT_NEAR(output->getValue(1), level / 131.0f, 1e-5f);
    EXPECT_EQ(input->feed().scratchCapacity(), BargraphFeed::kReservedFrames);
    EXPECT_STREQ(mix->displayText(), "81 %"); // 2000 % 101 = 81
    // The last frame shows the last block: -6 dB lights the input meter from position 9 on.
    const float w = 20.0f, h = 540.0f;
    auto led = [&](UIBargraph* meter, int j) {
        const Box b = meter->position();
        return editor->shown(b.min.x + int(ledCenterX(w, 0)), b.min.y + int(ledCenterY(w, h, j)));
    };
    EXPECT_EQ(led(input, 6), MeterEditor::kBackground);
    EXPECT_NE(led(input, 30), MeterEditor::kBackground);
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
    editor->closeUI();
    destroyFree(editor);
    destroyFree(font);
    destroyFree(client);
}

} // namespace
