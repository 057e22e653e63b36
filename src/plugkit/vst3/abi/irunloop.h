#pragma once
// The host's run loop on Linux, where there is no system-wide event loop a plug-in could use:
// the host's plug frame (IPlugFrame) also answers IRunLoop. The plug-in registers its own
// handler objects with it: an IEventHandler is called when a file descriptor becomes
// readable, an ITimerHandler repeatedly at an interval, until each is unregistered.
//
// Hosts keep plain pointers to the handlers and walk their lists while calling them: a handler
// must stay alive until it has been unregistered, and must not be unregistered from inside its
// own call.

#include "plugkit/vst3/abi/funknown.h"

namespace plugkit::vst3
{

using TimerInterval = uint64; // milliseconds
using FileDescriptor = int;

// [plug-in side] Called on the host's main thread when `fd` is readable.
class IEventHandler : public FUnknown
{
public:
    virtual void PLUGKIT_VST3_CALL onFDIsSet(FileDescriptor fd) = 0;

    static constexpr InterfaceID iid =
        makeInterfaceID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

// [plug-in side] Called on the host's main thread at the interval it was registered with.
class ITimerHandler : public FUnknown
{
public:
    virtual void PLUGKIT_VST3_CALL onTimer() = 0;

    static constexpr InterfaceID iid =
        makeInterfaceID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

// [host side] Queried from the IPlugFrame. [main thread]
class IRunLoop : public FUnknown
{
public:
    virtual tresult PLUGKIT_VST3_CALL registerEventHandler(IEventHandler* handler,
                                                           FileDescriptor fd) = 0;
    virtual tresult PLUGKIT_VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult PLUGKIT_VST3_CALL registerTimer(ITimerHandler* handler,
                                                    TimerInterval milliseconds) = 0;
    virtual tresult PLUGKIT_VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr InterfaceID iid =
        makeInterfaceID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

} // namespace plugkit::vst3
