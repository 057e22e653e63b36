#pragma once
// FakeEventLoop: an IEventLoop whose timers and readers the test fires. Like a host's run loop
// it walks its lists while calling; adding or removing during a call is recorded as a problem,
// and so is anything still added when the loop is destroyed.

#include <algorithm>
#include <string>
#include <vector>

#include "plugkit/core/ieventloop.h"

namespace windowtest
{

class FakeEventLoop : public plugkit::IEventLoop
{
public:
    struct Timer
    {
        plugkit::IEventLoopTimer* timer;
        uint32_t intervalMs;
    };
    struct Reader
    {
        plugkit::IEventLoopReader* reader;
        int fd;
    };

    bool refuseTimers = false;
    bool refuseReaders = false;
    std::vector<Timer> timers;
    std::vector<Reader> readers;
    std::vector<std::string> problems;
    // Called at each removal (to check what is still alive then).
    void (*onRemove)(void* data) = nullptr;
    void* onRemoveData = nullptr;

    ~FakeEventLoop() override
    {
        if (!timers.empty() || !readers.empty())
            problems.push_back("destroyed with timers or readers still added");
    }

    bool addTimer(plugkit::IEventLoopTimer* timer, uint32_t intervalMs) override
    {
        if (calling_) problems.push_back("timer added during a callback");
        if (refuseTimers) return false;
        timers.push_back({timer, intervalMs});
        return true;
    }
    void removeTimer(plugkit::IEventLoopTimer* timer) override
    {
        if (calling_) problems.push_back("timer removed during a callback");
        if (onRemove != nullptr) onRemove(onRemoveData);
        std::erase_if(timers, [&](const Timer& t) { return t.timer == timer; });
    }
    bool addReader(plugkit::IEventLoopReader* reader, int fd) override
    {
        if (calling_) problems.push_back("reader added during a callback");
        if (refuseReaders) return false;
        readers.push_back({reader, fd});
        return true;
    }
    void removeReader(plugkit::IEventLoopReader* reader) override
    {
        if (calling_) problems.push_back("reader removed during a callback");
        if (onRemove != nullptr) onRemove(onRemoveData);
        std::erase_if(readers, [&](const Reader& r) { return r.reader == reader; });
    }

    void fireTimers()
    {
        calling_ = true;
        for (const Timer& t : timers)
            t.timer->onTimer();
        calling_ = false;
    }
    void fireReaders()
    {
        calling_ = true;
        for (const Reader& r : readers)
            r.reader->onReadable(r.fd);
        calling_ = false;
    }

private:
    bool calling_ = false;
};

} // namespace windowtest
