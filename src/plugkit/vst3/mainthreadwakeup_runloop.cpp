// MainThreadWakeup on the hosts' run loops (Linux and every system but Windows; a macOS host
// offers no IRunLoop, so there every request is refused).
#if !defined(_WIN32)

#include "plugkit/vst3/mainthreadwakeup.h"

#include "plugkit/core/ieventloop.h"
#include "plugkit/core/memory.h"
#include "plugkit/vst3/vst3runloop.h"

namespace plugkit
{

namespace
{

// Short enough to feel immediate; a fired timer left registered costs a wake-up per interval.
constexpr uint32_t kWakeupIntervalMs = 10;

} // namespace

struct MainThreadWakeup::Impl final : IEventLoopTimer
{
    Impl(Callback c, void* ctx) : callback(c), context(ctx) {}

    void onTimer() override
    {
        if (!armed) return;
        armed = false;
        callback(context);
    }

    void unregister()
    {
        destroyFree(loop); // removes the timer
        loop = nullptr;
        source = nullptr;
        armed = false;
    }

    Callback callback;
    void* context;
    VST3RunLoop* loop = nullptr;      // where the timer is registered, or null
    vst3::FUnknown* source = nullptr; // the host object that gave `loop`
    bool armed = false;               // a call is owed
};

MainThreadWakeup::MainThreadWakeup(Callback callback, void* context)
    : impl_(mallocNew<Impl>(callback, context))
{
}

MainThreadWakeup::~MainThreadWakeup()
{
    impl_->unregister();
    destroyFree(impl_);
}

bool MainThreadWakeup::request(vst3::FUnknown* const* hosts, int count)
{
    if (impl_->loop != nullptr)
    {
        impl_->armed = true; // still registered: its next firing makes the call
        return true;
    }
    if (VST3RunLoop::isDispatching()) return false;
    for (int i = 0; i < count; ++i)
    {
        VST3RunLoop* loop = VST3RunLoop::fromHostObject(hosts[i]);
        if (loop == nullptr) continue;
        if (loop->addTimer(impl_, kWakeupIntervalMs))
        {
            impl_->loop = loop;
            impl_->source = hosts[i];
            impl_->armed = true;
            return true;
        }
        destroyFree(loop);
    }
    return false;
}

void MainThreadWakeup::tidy()
{
    if (impl_->loop != nullptr && !impl_->armed && !VST3RunLoop::isDispatching())
        impl_->unregister();
}

void MainThreadWakeup::forget(vst3::FUnknown* host)
{
    if (host != nullptr && impl_->source == host) impl_->unregister();
}

} // namespace plugkit

#endif
