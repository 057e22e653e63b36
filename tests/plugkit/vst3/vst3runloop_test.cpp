// VST3RunLoop: the host's IRunLoop as the window's event loop.

#include "plugkit/vst3/vst3runloop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugkit/core/fpcontrol.h"
#include "plugkit/core/memory.h"
#include "plugkit/vst3/fakerunloop.h"

namespace
{

using namespace vst3test;
using plugkit::VST3RunLoop;
using testing::IsEmpty;

struct Target : plugkit::IEventLoopTimer, plugkit::IEventLoopReader
{
    int timerCalls = 0;
    std::vector<int> fds;
    uint32_t sse = 0;
    void onTimer() override
    {
        ++timerCalls;
        sse = plugkit::getSSEControlState();
    }
    void onReadable(int fd) override { fds.push_back(fd); }
};

TEST(VST3RunLoop, TimersAndReadersReachTheirTargetsThroughTheHostsRunLoop)
{
    FakeRunLoop host;
    {
        VST3RunLoop loop(&host);
        Target a, b;
        EXPECT_TRUE(loop.addTimer(&a, 16));
        EXPECT_TRUE(loop.addReader(&b, 9));
        EXPECT_FALSE(loop.addTimer(&a, 16)); // once only
        EXPECT_FALSE(loop.addReader(&b, 9));
        EXPECT_FALSE(loop.addTimer(nullptr, 16));
        EXPECT_FALSE(loop.addReader(&a, -1));
        ASSERT_EQ(1u, host.timers.size());
        EXPECT_EQ(16u, host.timers[0].interval);
        ASSERT_EQ(1u, host.readers.size());
        EXPECT_EQ(9, host.readers[0].fd);

        host.fireTimers();
        host.fireReaders();
        EXPECT_EQ(1, a.timerCalls);
        EXPECT_EQ(std::vector<int>{9}, b.fds);

        loop.removeTimer(&a);
        loop.removeReader(&b);
        loop.removeTimer(&b); // never added: nothing
        EXPECT_THAT(host.timers, IsEmpty());
        EXPECT_THAT(host.readers, IsEmpty());
        host.fireTimers();
        EXPECT_EQ(1, a.timerCalls);

        EXPECT_TRUE(loop.addTimer(&a, 0)); // the host gets at least 1 ms
        EXPECT_EQ(1u, host.timers[0].interval);
        EXPECT_EQ(2, host.refs); // the loop's own reference
    }
    // Destroyed with the timer still added: removed, and the host's run loop released.
    EXPECT_THAT(host.timers, IsEmpty());
    EXPECT_EQ(1, host.refs);
    EXPECT_THAT(host.problems, IsEmpty());
}

// A host that holds a handler after unregistering it (and calls it late) reaches no target;
// the handler lives until the host's last release.
TEST(VST3RunLoop, HandlersTheHostStillHoldsForwardNothing)
{
    FakeRunLoop host;
    host.releaseLate = true;
    Target t;
    {
        VST3RunLoop loop(&host);
        loop.addTimer(&t, 16);
        loop.addReader(&t, 4);
        v::ITimerHandler* timer = host.timers[0].handler;
        v::IEventHandler* reader = host.readers[0].handler;
        loop.removeTimer(&t);
        loop.removeReader(&t);
        timer->onTimer();
        reader->onFDIsSet(4);
        EXPECT_EQ(0, t.timerCalls);
        EXPECT_THAT(t.fds, IsEmpty());

        void* obj = nullptr;
        EXPECT_EQ(v::kResultOk, timer->queryInterface(v::FUnknown::iid.bytes, &obj));
        EXPECT_EQ(static_cast<void*>(timer), obj);
        timer->release();
        EXPECT_EQ(v::kNoInterface, timer->queryInterface(v::IEventHandler::iid.bytes, &obj));
        EXPECT_EQ(nullptr, obj);
        EXPECT_EQ(v::kResultOk, reader->queryInterface(v::IEventHandler::iid.bytes, &obj));
        reader->release();
    }
    // The host's late releases free the handlers (the leak checker would see them otherwise).
}

TEST(VST3RunLoop, RefusedRegistrationsAddNothing)
{
    FakeRunLoop host;
    host.answer = v::kResultFalse;
    VST3RunLoop loop(&host);
    Target t;
    EXPECT_FALSE(loop.addTimer(&t, 16));
    EXPECT_FALSE(loop.addReader(&t, 3));
    EXPECT_THAT(host.timers, IsEmpty());
    host.answer = v::kResultTrue;
    EXPECT_TRUE(loop.addTimer(&t, 16)); // the refused one is not remembered
    loop.removeTimer(&t);
}

TEST(VST3RunLoop, ComesFromTheFrameWhenItHasOne)
{
    EXPECT_EQ(nullptr, VST3RunLoop::fromFrame(nullptr));
    RunLoopFrame frame;
    EXPECT_EQ(nullptr, VST3RunLoop::fromFrame(&frame)); // a frame without a run loop
    FakeRunLoop host;
    frame.runLoop = &host;
    VST3RunLoop* loop = VST3RunLoop::fromFrame(&frame);
    ASSERT_NE(nullptr, loop);
    EXPECT_EQ(&host, loop->hostRunLoop());
    EXPECT_EQ(2, host.refs); // the query's reference given back, the loop's kept
    plugkit::destroyFree(loop);
    EXPECT_EQ(1, host.refs);
}

// The host calls in with whatever floating-point state it has.
TEST(VST3RunLoop, CallbacksRunWithoutDenormals)
{
    FakeRunLoop host;
    VST3RunLoop loop(&host);
    Target t;
    loop.addTimer(&t, 16);
    const uint32_t saved = plugkit::getSSEControlState();
    plugkit::setSSEControlState(0x1F80);
    host.fireTimers();
    EXPECT_EQ(plugkit::kSSEFlushDenormals, t.sse);
    EXPECT_EQ(0x1F80u, plugkit::getSSEControlState());
    plugkit::setSSEControlState(saved);
    loop.removeTimer(&t);
}

} // namespace
