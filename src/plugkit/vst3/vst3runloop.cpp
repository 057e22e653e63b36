/*
 * Registers plugin timers and readers with the host's IRunLoop, each through a reference-counted
 * handler object kept in timers_ or readers_ and found again by its target pointer. Removal takes
 * the handler from the list, unregisters it, clears its target so any later host call forwards
 * nothing, and drops this module's reference. The handler frees itself when the last reference
 * goes. Each forwarded call holds a DispatchScope, so the module-wide depth counter read by
 * isDispatching is nonzero for its whole duration. The destructor removes every remaining handler
 * before releasing the host's loop.
 */
#include "plugkit/vst3/vst3runloop.h"

#include <atomic>

#include "plugkit/core/fpcontrol.h"
#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

// Calls of this module's handlers in progress (on the hosts' main threads).
std::atomic<int> dispatchDepth{0};

// The counter goes up on construction and down when the scope ends, so a handler call in progress
// keeps isDispatching true.
struct DispatchScope
{
    DispatchScope() { dispatchDepth.fetch_add(1, std::memory_order_relaxed); }
    ~DispatchScope() { dispatchDepth.fetch_sub(1, std::memory_order_relaxed); }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// Reference counting and queryInterface of a handler object that the host may keep.
template <class Interface> struct CountedHandler : Interface
{
    // Only the handler's own interface and FUnknown are answered. Each successful query adds a
    // reference that the caller must release.
    vst3::tresult PLUGKIT_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override
    {
        if (obj == nullptr) return vst3::kInvalidArgument;
        if (vst3::sameID(iid, Interface::iid) || vst3::sameID(iid, vst3::FUnknown::iid))
        {
            addRef();
            *obj = static_cast<Interface*>(this);
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 PLUGKIT_VST3_CALL addRef() override
    {
        return refs.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    vst3::uint32 PLUGKIT_VST3_CALL release() override
    {
        // acq_rel makes writes made before every release visible to the thread that drops the
        // count to 0 and frees the object.
        const vst3::uint32 count = refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) destroyFree(this);
        return count;
    }
    virtual ~CountedHandler() = default;

    // The count starts at 1, the reference held by whoever created the handler, which remove or a
    // failed registration later drops.
    std::atomic<vst3::uint32> refs{1};
};

} // namespace

struct VST3RunLoop::TimerHandler final : CountedHandler<vst3::ITimerHandler>
{
    explicit TimerHandler(IEventLoopTimer* t) : target(t) {}
    void PLUGKIT_VST3_CALL onTimer() override
    {
        // A handler whose target was cleared by removal ignores the host's call.
        if (target == nullptr) return;
        NoDenormalsGuard guard;
        DispatchScope scope;
        target->onTimer();
    }
    IEventLoopTimer* target;
};

struct VST3RunLoop::ReaderHandler final : CountedHandler<vst3::IEventHandler>
{
    explicit ReaderHandler(IEventLoopReader* r) : target(r) {}
    void PLUGKIT_VST3_CALL onFDIsSet(vst3::FileDescriptor fd) override
    {
        if (target == nullptr) return;
        NoDenormalsGuard guard;
        DispatchScope scope;
        target->onReadable(fd);
    }
    IEventLoopReader* target;
};

VST3RunLoop* VST3RunLoop::fromHostObject(vst3::FUnknown* host)
{
    if (host == nullptr) return nullptr;
    void* obj = nullptr;
    // A successful query returns a counted interface, which is released below once the constructor
    // has taken its own reference. The loop ends up holding exactly one reference.
    if (host->queryInterface(vst3::IRunLoop::iid.bytes, &obj) != vst3::kResultOk || obj == nullptr)
        return nullptr;
    auto* runLoop = static_cast<vst3::IRunLoop*>(obj);
    VST3RunLoop* loop = mallocNew<VST3RunLoop>(runLoop);
    runLoop->release(); // the query's reference; the loop holds its own
    return loop;
}

bool VST3RunLoop::isDispatching()
{
    // The counter is shared by all loops in the module, so a call into any loop's handler counts.
    return dispatchDepth.load(std::memory_order_relaxed) > 0;
}

VST3RunLoop::VST3RunLoop(vst3::IRunLoop* runLoop) : runLoop_(runLoop)
{
    runLoop_->addRef();
}

VST3RunLoop::~VST3RunLoop()
{
    // The last element is removed each time, so the swap in removeAndReplaceByLastElement has
    // nothing to move.
    while (!timers_.empty())
        removeTimer(timers_[timers_.length() - 1]->target);
    while (!readers_.empty())
        removeReader(readers_[readers_.length() - 1]->target);
    runLoop_->release();
}

bool VST3RunLoop::addTimer(IEventLoopTimer* timer, uint32_t intervalMs)
{
    if (timer == nullptr) return false;
    // A target may have only one timer; adding it again fails and keeps the first interval.
    for (TimerHandler* h : timers_)
        if (h->target == timer) return false;
    auto* handler = mallocNew<TimerHandler>(timer);
    // An interval of 0 ms is raised to 1 ms.
    const vst3::TimerInterval interval = intervalMs > 0 ? intervalMs : 1;
    if (runLoop_->registerTimer(handler, interval) != vst3::kResultOk)
    {
        // On failure, clearing the target and dropping the only reference frees the handler at
        // once.
        handler->target = nullptr;
        handler->release();
        return false;
    }
    timers_.pushBack(handler);
    return true;
}

void VST3RunLoop::removeTimer(IEventLoopTimer* timer)
{
    for (size_t i = 0; i < timers_.length(); ++i)
    {
        TimerHandler* handler = timers_[i];
        if (handler->target != timer) continue;
        // An unknown timer is ignored. For a known one, the list entry goes first, then the host
        // registration, then the target and the module's reference.
        timers_.removeAndReplaceByLastElement(i);
        runLoop_->unregisterTimer(handler);
        handler->target = nullptr;
        handler->release();
        return;
    }
}

bool VST3RunLoop::addReader(IEventLoopReader* reader, int fd)
{
    // Negative descriptors are rejected, and each reader may watch only one descriptor.
    if (reader == nullptr || fd < 0) return false;
    for (ReaderHandler* h : readers_)
        if (h->target == reader) return false;
    auto* handler = mallocNew<ReaderHandler>(reader);
    if (runLoop_->registerEventHandler(handler, fd) != vst3::kResultOk)
    {
        handler->target = nullptr;
        handler->release();
        return false;
    }
    readers_.pushBack(handler);
    return true;
}

void VST3RunLoop::removeReader(IEventLoopReader* reader)
{
    for (size_t i = 0; i < readers_.length(); ++i)
    {
        ReaderHandler* handler = readers_[i];
        if (handler->target != reader) continue;
        readers_.removeAndReplaceByLastElement(i);
        runLoop_->unregisterEventHandler(handler);
        handler->target = nullptr;
        handler->release();
        return;
    }
}

} // namespace plugkit
