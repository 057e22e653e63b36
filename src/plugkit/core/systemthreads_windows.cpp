// Win32 threads: critical sections for the recursive mutex, slim reader-writer locks taken
// exclusively with condition variables for the pool, threads started through the C runtime.
#if defined(_WIN32)

#include "plugkit/core/systemthreads.h"

#include <climits>
#include <cstdlib>
#include <process.h>
#include <windows.h>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"

namespace plugkit
{

// A critical section may be entered again by the thread that owns it, giving the recursive
// behaviour the header promises.
struct SystemRecursiveMutex
{
    CRITICAL_SECTION section;
};

struct SystemLock
{
    SRWLOCK lock;
};

struct SystemCondition
{
    CONDITION_VARIABLE condition;
};

struct SystemThread
{
    HANDLE handle;
    void (*entry)(void*);
    void* context;
};

namespace
{

// Paired with alignedFree at the same 64-byte alignment in every destroy function.
template <class T>
T* allocateSystemObject()
{
    return static_cast<T*>(alignedMalloc(sizeof(T), 64));
}

// _beginthreadex needs a __stdcall function returning unsigned; that value becomes the thread's
// exit code, which joinSystemThread never reads.
unsigned __stdcall threadMain(void* thread)
{
    auto* t = static_cast<SystemThread*>(thread);
    t->entry(t->context);
    return 0;
}

} // namespace

// A critical section is recursive; since Windows Vista its creation and entry cannot fail.
SystemRecursiveMutex* createSystemRecursiveMutex()
{
    auto* m = allocateSystemObject<SystemRecursiveMutex>();
    InitializeCriticalSection(&m->section);
    return m;
}

void destroySystemRecursiveMutex(SystemRecursiveMutex* m)
{
    DeleteCriticalSection(&m->section);
    alignedFree(m, 64);
}

void lockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    EnterCriticalSection(&m->section);
}

bool tryLockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    // Succeeds also when the calling thread already owns the section, matching the recursive POSIX
    // trylock.
    return TryEnterCriticalSection(&m->section) != 0;
}

void unlockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    LeaveCriticalSection(&m->section);
}

SystemLock* createSystemLock()
{
    auto* l = allocateSystemObject<SystemLock>();
    InitializeSRWLock(&l->lock);
    return l;
}

void destroySystemLock(SystemLock* l)
{
    alignedFree(l, 64); // an SRW lock holds no resources
}

void lockSystemLock(SystemLock* l)
{
    AcquireSRWLockExclusive(&l->lock);
}

void unlockSystemLock(SystemLock* l)
{
    ReleaseSRWLockExclusive(&l->lock);
}

SystemCondition* createSystemCondition()
{
    auto* c = allocateSystemObject<SystemCondition>();
    InitializeConditionVariable(&c->condition);
    return c;
}

void destroySystemCondition(SystemCondition* c)
{
    alignedFree(c, 64);
}

void waitSystemCondition(SystemCondition* c, SystemLock* l)
{
    // With an INFINITE timeout a zero return can only mean failure; flags 0 waits with the SRW
    // lock held exclusively, as lockSystemLock takes it.
    if (!SleepConditionVariableSRW(&c->condition, &l->lock, INFINITE, 0))
        fatalError("SleepConditionVariableSRW failed");
}

void signalSystemCondition(SystemCondition* c)
{
    WakeConditionVariable(&c->condition);
}

void broadcastSystemCondition(SystemCondition* c)
{
    WakeAllConditionVariable(&c->condition);
}

SystemThread* startSystemThread(void (*entry)(void*), void* context, size_t stackSize)
{
    // _beginthreadex takes the size as unsigned, so a larger value would be truncated; it is
    // refused instead.
    if (stackSize > UINT_MAX)
        fatalError("cannot set the worker stack size");
    auto* t = allocateSystemObject<SystemThread>();
    t->entry = entry;
    t->context = context;
    // The size reserves address space, as a POSIX stack size does; 0 keeps the default.
    const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), &threadMain,
                                            t, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // _beginthreadex returns 0 on failure, not INVALID_HANDLE_VALUE.
    if (handle == 0)
        fatalError("cannot start a worker thread");
    // threadMain reads only entry and context, so the handle may be stored after the thread has
    // started.
    t->handle = reinterpret_cast<HANDLE>(handle);
    return t;
}

void joinSystemThread(SystemThread* t)
{
    if (WaitForSingleObject(t->handle, INFINITE) != WAIT_OBJECT_0)
        fatalError("WaitForSingleObject failed on a worker thread");
    // The handle is closed only after the wait, and the record is freed last.
    CloseHandle(t->handle);
    alignedFree(t, 64);
}

// One RelationProcessorCore record per physical core; else the logical processors.
int systemPhysicalCoreCount()
{
    DWORD bytes = 0;
    // The first call with no buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER and report
    // in bytes the size needed.
    if (!GetLogicalProcessorInformation(nullptr, &bytes) &&
        GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0)
    {
        auto* records = static_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION*>(safeMalloc(bytes));
        int cores = 0;
        if (GetLogicalProcessorInformation(records, &bytes))
        {
            // The buffer also holds cache and package records. For example, a 4-core, 8-thread
            // chip lists 4 RelationProcessorCore records among them, giving 4.
            const size_t count = bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
            for (size_t i = 0; i < count; ++i)
                if (records[i].Relationship == RelationProcessorCore)
                    ++cores;
        }
        std::free(records);
        if (cores > 0)
            return cores;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // Used when either query fails or no core record is found; it counts logical processors and is
    // at least 1.
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

uintptr_t currentSystemThreadId()
{
    // The DWORD id is unique among live threads, so widening it keeps that property.
    return uintptr_t(GetCurrentThreadId());
}

} // namespace plugkit

#endif
