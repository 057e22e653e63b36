#pragma once
// IEventLoop: an event loop owned by someone else (the host) that a native window drives its
// timer and its connection to the display from, where the system has no event loop of its own
// that every program shares (Linux). The plug-in format layer adapts the host's run loop to it.
//
// Rules for users: remove every timer and reader before it is destroyed, and never remove one
// from inside its own callback (the loop may be walking its list while it calls).
//
// [main thread] Callbacks come on the thread of the loop, the host's main thread.

#include <cstdint>

namespace plugkit
{

class IEventLoopTimer
{
public:
    virtual void onTimer() = 0;

protected:
    ~IEventLoopTimer() = default;
};

class IEventLoopReader
{
public:
    // `fd` has data to read (or was closed).
    virtual void onReadable(int fd) = 0;

protected:
    ~IEventLoopReader() = default;
};

class IEventLoop
{
public:
    virtual ~IEventLoop() = default;

    // Calls timer->onTimer() every `intervalMs` milliseconds (at least 1) until removed; false
    // when the loop refuses it. A timer is added once at most.
    virtual bool addTimer(IEventLoopTimer* timer, uint32_t intervalMs) = 0;
    virtual void removeTimer(IEventLoopTimer* timer) = 0;
    // Calls reader->onReadable(fd) whenever `fd` is readable, until removed; false when refused.
    virtual bool addReader(IEventLoopReader* reader, int fd) = 0;
    virtual void removeReader(IEventLoopReader* reader) = 0;
};

} // namespace plugkit
