// MainThreadWakeup: a later call on the host's main thread, from the host's run loop (or, on
// Windows, from our own message-only window through the thread's message loop).

#include "plugkit/vst3/mainthreadwakeup.h"

#include <gtest/gtest.h>

#include "plugkit/core/memory.h"
#include "plugkit/vst3/fakerunloop.h"
#include "plugkit/vst3/vst3runloop.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace
{

using namespace vst3test;
using plugkit::MainThreadWakeup;

struct Counter
{
    int calls = 0;
    static void callback(void* self) { ++static_cast<Counter*>(self)->calls; }
};

#if !defined(_WIN32)

TEST(MainThreadWakeup, RefusedWhenNoHostObjectOffersARunLoop)
{
    Counter counter;
    MainThreadWakeup wakeup(&Counter::callback, &counter);
    EXPECT_FALSE(wakeup.request(nullptr, 0));
    PlugFrame frameWithoutLoop;
    v::FUnknown* const hosts[] = {nullptr, &frameWithoutLoop};
    EXPECT_FALSE(wakeup.request(hosts, 2));
}

// One timer on the first host object with a run loop; it calls once per request and, once
// spent, stays registered until tidy(), which is the only moment it is taken out.
TEST(MainThreadWakeup, OneTimerOnTheFirstRunLoopCallsOncePerRequest)
{
    Counter counter;
    FakeRunLoop first, second;
    RunLoopFrame a, b, none;
    a.runLoop = &first;
    b.runLoop = &second;
    {
        MainThreadWakeup wakeup(&Counter::callback, &counter);
        v::FUnknown* const hosts[] = {&none, &a, &b};
        ASSERT_TRUE(wakeup.request(hosts, 3));
        ASSERT_EQ(1u, first.timers.size());
        EXPECT_TRUE(second.timers.empty());
        EXPECT_EQ(0, counter.calls) << "nothing before the loop runs";
        first.fireTimers();
        first.fireTimers();
        EXPECT_EQ(1, counter.calls);
        EXPECT_TRUE(wakeup.request(hosts, 3)) << "the spent timer is reused";
        EXPECT_EQ(1u, first.timers.size());
        first.fireTimers();
        EXPECT_EQ(2, counter.calls);
        wakeup.tidy();
        EXPECT_TRUE(first.timers.empty());
        ASSERT_TRUE(wakeup.request(hosts, 3));
        wakeup.tidy();
        EXPECT_EQ(1u, first.timers.size()) << "a timer still owed a call stays";
    }
    EXPECT_TRUE(first.timers.empty()) << "destruction takes it out";
    EXPECT_TRUE(first.problems.empty()) << first.problems[0];
}

// While a run loop is calling this module (the editor's timer, say), nothing is registered or
// unregistered: hosts walk their lists then.
TEST(MainThreadWakeup, NoRegistrationWhileARunLoopCallsThisModule)
{
    struct RequestingTimer : plugkit::IEventLoopTimer
    {
        MainThreadWakeup* wakeup = nullptr;
        v::FUnknown* host = nullptr;
        bool granted = true;
        void onTimer() override
        {
            granted = wakeup->request(&host, 1);
            wakeup->tidy();
        }
    };
    Counter counter;
    FakeRunLoop loop;
    RunLoopFrame frame;
    frame.runLoop = &loop;
    MainThreadWakeup wakeup(&Counter::callback, &counter);
    RequestingTimer editorTimer;
    editorTimer.wakeup = &wakeup;
    editorTimer.host = &frame;
    plugkit::VST3RunLoop* editorLoop = plugkit::VST3RunLoop::fromFrame(&frame);
    ASSERT_TRUE(editorLoop->addTimer(&editorTimer, 16));
    loop.fireTimers();
    EXPECT_FALSE(editorTimer.granted);
    EXPECT_EQ(1u, loop.timers.size()) << "only the editor's timer";

    // Registered outside, spent, then left alone by a tidy() from inside the loop's call.
    v::FUnknown* const hosts[] = {&frame};
    ASSERT_TRUE(wakeup.request(hosts, 1));
    loop.fireTimers();
    EXPECT_EQ(1, counter.calls);
    EXPECT_EQ(2u, loop.timers.size());
    plugkit::destroyFree(editorLoop);
    wakeup.tidy();
    EXPECT_TRUE(loop.timers.empty());
    EXPECT_TRUE(loop.problems.empty()) << loop.problems[0];
}

TEST(MainThreadWakeup, AForgottenHostObjectsLoopIsLeftAtOnce)
{
    Counter counter;
    FakeRunLoop loop;
    RunLoopFrame frame, other;
    frame.runLoop = &loop;
    MainThreadWakeup wakeup(&Counter::callback, &counter);
    v::FUnknown* const hosts[] = {&frame};
    ASSERT_TRUE(wakeup.request(hosts, 1));
    wakeup.forget(&other);
    EXPECT_EQ(1u, loop.timers.size());
    wakeup.forget(&frame);
    EXPECT_TRUE(loop.timers.empty());
    EXPECT_EQ(0, counter.calls);
}

#else

// Messages waiting for this thread's message loop, delivered as a host's loop would.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(MainThreadWakeup, APostedMessageCallsOnceFromTheMessageLoop)
{
    Counter counter;
    {
        MainThreadWakeup wakeup(&Counter::callback, &counter);
        ASSERT_TRUE(wakeup.request(nullptr, 0));
        ASSERT_TRUE(wakeup.request(nullptr, 0));
        EXPECT_EQ(0, counter.calls) << "nothing before the loop runs";
        pumpMessages();
        EXPECT_EQ(1, counter.calls) << "two requests before the loop ran: one call";
        ASSERT_TRUE(wakeup.request(nullptr, 0));
        pumpMessages();
        EXPECT_EQ(2, counter.calls);
        ASSERT_TRUE(wakeup.request(nullptr, 0)); // still queued when the wake-up goes
    }
    pumpMessages();
    EXPECT_EQ(2, counter.calls);
}

// Several instances share the module's window class; it goes with the last window.
TEST(MainThreadWakeup, TheWindowClassLivesWithTheLastWindow)
{
    Counter counter;
    auto* a = plugkit::mallocNew<MainThreadWakeup>(&Counter::callback, &counter);
    auto* b = plugkit::mallocNew<MainThreadWakeup>(&Counter::callback, &counter);
    ASSERT_TRUE(a->request(nullptr, 0));
    ASSERT_TRUE(b->request(nullptr, 0));
    plugkit::destroyFree(a);
    pumpMessages();
    EXPECT_EQ(1, counter.calls);
    ASSERT_TRUE(b->request(nullptr, 0));
    pumpMessages();
    EXPECT_EQ(2, counter.calls);
    plugkit::destroyFree(b);
    auto* c = plugkit::mallocNew<MainThreadWakeup>(&Counter::callback, &counter);
    ASSERT_TRUE(c->request(nullptr, 0)) << "registered again after the last one went";
    pumpMessages();
    EXPECT_EQ(3, counter.calls);
    plugkit::destroyFree(c);
}

#endif

} // namespace
