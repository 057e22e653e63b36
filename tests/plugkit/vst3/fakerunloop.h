#pragma once
// A Linux host's run loop (IRunLoop) and a plug frame that answers it, as test doubles. The
// run loop keeps plain pointers to the handlers and walks its lists while calling them, as
// hosts do: registering or unregistering during a call is recorded as a problem, and so is a
// handler still registered when the loop is destroyed. It holds a reference on each handler
// while registered (optionally for longer, like a host that releases late).

#include <algorithm>
#include <string>
#include <vector>

#include "plugkit/vst3/abi/irunloop.h"
#include "plugkit/vst3/hostdoubles.h"

namespace vst3test
{

struct FakeRunLoop : Uncounted<v::IRunLoop>
{
    struct Timer
    {
        v::ITimerHandler* handler;
        v::TimerInterval interval;
    };
    struct Reader
    {
        v::IEventHandler* handler;
        v::FileDescriptor fd;
    };
    std::vector<Timer> timers;
    std::vector<Reader> readers;
    std::vector<std::string> problems;
    v::tresult answer = v::kResultTrue; // what register calls return
    bool releaseLate = false;           // keeps each handler until the loop is destroyed
    std::vector<v::FUnknown*> keptHandlers;

    ~FakeRunLoop()
    {
        if (!timers.empty() || !readers.empty())
            problems.push_back("destroyed with handlers registered");
        for (v::FUnknown* h : keptHandlers)
            h->release();
    }

    v::tresult PLUGKIT_VST3_CALL registerEventHandler(v::IEventHandler* handler,
                                                      v::FileDescriptor fd) override
    {
        if (calling_) problems.push_back("registered during a call");
        if (handler == nullptr) return v::kInvalidArgument;
        if (answer != v::kResultTrue) return answer;
        handler->addRef();
        readers.push_back({handler, fd});
        return v::kResultTrue;
    }
    v::tresult PLUGKIT_VST3_CALL unregisterEventHandler(v::IEventHandler* handler) override
    {
        if (calling_) problems.push_back("unregistered during a call");
        auto it = std::find_if(readers.begin(), readers.end(),
                               [&](const Reader& r) { return r.handler == handler; });
        if (it == readers.end()) return v::kInvalidArgument;
        readers.erase(it);
        letGo(handler);
        return v::kResultTrue;
    }
    v::tresult PLUGKIT_VST3_CALL registerTimer(v::ITimerHandler* handler,
                                               v::TimerInterval milliseconds) override
    {
        if (calling_) problems.push_back("registered during a call");
        if (handler == nullptr || milliseconds == 0) return v::kInvalidArgument;
        if (answer != v::kResultTrue) return answer;
        handler->addRef();
        timers.push_back({handler, milliseconds});
        return v::kResultTrue;
    }
    v::tresult PLUGKIT_VST3_CALL unregisterTimer(v::ITimerHandler* handler) override
    {
        if (calling_) problems.push_back("unregistered during a call");
        auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.handler == handler; });
        if (it == timers.end()) return v::kInvalidArgument;
        timers.erase(it);
        letGo(handler);
        return v::kResultTrue;
    }

    void fireTimers()
    {
        calling_ = true;
        for (const Timer& t : timers)
            t.handler->onTimer();
        calling_ = false;
    }
    void fireReaders()
    {
        calling_ = true;
        for (const Reader& r : readers)
            r.handler->onFDIsSet(r.fd);
        calling_ = false;
    }

private:
    void letGo(v::FUnknown* handler)
    {
        if (releaseLate)
            keptHandlers.push_back(handler);
        else
            handler->release();
    }
    bool calling_ = false;
};

// A plug frame that also answers IRunLoop (when it has one), with a reference.
struct RunLoopFrame : PlugFrame
{
    FakeRunLoop* runLoop = nullptr;
    v::tresult PLUGKIT_VST3_CALL queryInterface(const v::TUID iid, void** obj) override
    {
        if (runLoop != nullptr && v::sameID(iid, v::IRunLoop::iid))
        {
            runLoop->addRef();
            *obj = static_cast<v::IRunLoop*>(runLoop);
            return v::kResultOk;
        }
        return PlugFrame::queryInterface(iid, obj);
    }
};

} // namespace vst3test
