#pragma once
// MainThreadWakeup: one later call of a callback on the host's main thread, made by the host's
// own event loop after the host's current call into the plug-in has returned, so the callback
// may call the host back freely.
//
// Linux: a timer on a run loop the host offers (IRunLoop, answered by the plug frame and by
// some hosts' component handler or application object). Registering and unregistering never
// happen while a run loop is calling this module (hosts walk their lists then): a timer that
// has fired stays registered, doing nothing, until tidy() or the next request reuses it.
// Windows: a message posted to a message-only window of our own.
// Elsewhere, or where the host offers no run loop, request() returns false and the caller
// uses its next main-thread moment instead.
//
// [main thread]

#include "plugkit/vst3/abi/funknown.h"

namespace plugkit
{

class MainThreadWakeup
{
public:
    using Callback = void (*)(void* context);

    MainThreadWakeup(Callback callback, void* context);
    // Takes back anything registered with the host or the system.
    ~MainThreadWakeup();
    MainThreadWakeup(const MainThreadWakeup&) = delete;
    MainThreadWakeup& operator=(const MainThreadWakeup&) = delete;

    // Asks for one call of the callback soon. `hosts` are the host objects that may offer a
    // run loop, in order of preference (null entries skipped). False when no call can be had.
    bool request(vst3::FUnknown* const* hosts, int count);
    // Unregisters a timer that has fired and is not asked for again, unless a run loop is
    // calling this module.
    void tidy();
    // `host` is going away: anything registered on the run loop it gave is taken back now.
    void forget(vst3::FUnknown* host);

    struct Impl;

private:
    Impl* impl_;
};

} // namespace plugkit
