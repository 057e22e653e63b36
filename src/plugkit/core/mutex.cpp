/*
 * Backs UncheckedMutex with a recursive system mutex that is created lazily and published through
 * an atomic handle. lock, tryLock and unlock go to fatalError while the handle is null, whether
 * before creation or after destroy.
 */
#include "plugkit/core/mutex.h"

#include "plugkit/core/fatal.h"
#include "plugkit/core/systemthreads.h"

namespace plugkit
{

namespace
{

SystemRecursiveMutex* systemMutex(const std::atomic<void*>& handle)
{
    void* h = handle.load(std::memory_order_acquire);
    if (h == nullptr)
        fatalError("mutex used before it was created");
    return static_cast<SystemRecursiveMutex*>(h);
}

} // namespace

void UncheckedMutex::lazyThreadSafeInitialization()
{
    if (handle_.load(std::memory_order_acquire) != nullptr)
        return;
    SystemRecursiveMutex* m = createSystemRecursiveMutex();
    void* expected = nullptr;
    // Only one creation wins the compare-exchange and the loser destroys its own mutex, so every
    // thread ends up using the same one.
    if (!handle_.compare_exchange_strong(expected, m, std::memory_order_acq_rel))
        destroySystemRecursiveMutex(m); // another thread installed its mutex first
}

void UncheckedMutex::lock()
{
    lockSystemRecursiveMutex(systemMutex(handle_));
}

bool UncheckedMutex::tryLock()
{
    return tryLockSystemRecursiveMutex(systemMutex(handle_));
}

void UncheckedMutex::unlock()
{
    unlockSystemRecursiveMutex(systemMutex(handle_));
}

void UncheckedMutex::destroy()
{
    // Swapping in null first makes a second destroy do nothing.
    void* h = handle_.exchange(nullptr, std::memory_order_acq_rel);
    if (h != nullptr)
        destroySystemRecursiveMutex(static_cast<SystemRecursiveMutex*>(h));
}

} // namespace plugkit
