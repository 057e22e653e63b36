#pragma once
// VST3RunLoop: the host's run loop (IRunLoop, which a Linux host's plug frame answers) as the
// IEventLoop a native window drives its timer and display connection from. Each timer and
// reader gets a handler object of its own that the host calls. Handlers are reference
// counted and outlive their removal when the host still holds them: once removed, a handler
// forwards nothing, so a host that calls it late (or releases it late) reaches no freed
// window. Every call from the host runs under the no-denormals guard.
//
// [main thread]

#include "plugkit/core/ieventloop.h"
#include "plugkit/core/vec.h"
#include "plugkit/vst3/abi/iplugview.h"
#include "plugkit/vst3/abi/irunloop.h"

namespace plugkit
{

class VST3RunLoop final : public IEventLoop
{
public:
    // The run loop a host object answers for (queried, so counted): the plug frame always
    // does on Linux, some hosts' component handler or application object too. Null when
    // `host` is null or has none.
    static VST3RunLoop* fromHostObject(vst3::FUnknown* host);
    static VST3RunLoop* fromFrame(vst3::IPlugFrame* frame) { return fromHostObject(frame); }

    // True while a host's run loop is calling one of this module's handlers. Hosts walk their
    // handler lists during those calls, so nothing may be registered or unregistered then.
    static bool isDispatching();

    // Takes its own reference on `runLoop`.
    explicit VST3RunLoop(vst3::IRunLoop* runLoop);
    // Removes whatever is still added, then releases the host's run loop.
    ~VST3RunLoop() override;
    VST3RunLoop(const VST3RunLoop&) = delete;
    VST3RunLoop& operator=(const VST3RunLoop&) = delete;

    bool addTimer(IEventLoopTimer* timer, uint32_t intervalMs) override;
    void removeTimer(IEventLoopTimer* timer) override;
    bool addReader(IEventLoopReader* reader, int fd) override;
    void removeReader(IEventLoopReader* reader) override;

    vst3::IRunLoop* hostRunLoop() const { return runLoop_; }

private:
    struct TimerHandler;
    struct ReaderHandler;

    vst3::IRunLoop* runLoop_;
    Vec<TimerHandler*> timers_;
    Vec<ReaderHandler*> readers_;
};

} // namespace plugkit
