#pragma once
// The operating system's threads, locks and condition variables, the few calls the framework
// makes of them: POSIX threads (systemthreads_posix.cpp) or Win32 (systemthreads_windows.cpp).
// Every failure is fatal; nothing here reports an error. Each object is created on the C heap,
// 64-byte aligned so that two of them never share a cache line.

#include <cstddef>
#include <cstdint>

namespace plugkit
{

// Recursive mutex: the system object behind UncheckedMutex.
struct SystemRecursiveMutex;
SystemRecursiveMutex* createSystemRecursiveMutex();
void destroySystemRecursiveMutex(SystemRecursiveMutex* m);
void lockSystemRecursiveMutex(SystemRecursiveMutex* m);
bool tryLockSystemRecursiveMutex(SystemRecursiveMutex* m); // false when another thread holds it
void unlockSystemRecursiveMutex(SystemRecursiveMutex* m);

// Plain (non-recursive) lock and a condition waited on under it, for the worker pool.
struct SystemLock;
SystemLock* createSystemLock();
void destroySystemLock(SystemLock* l);
void lockSystemLock(SystemLock* l);
void unlockSystemLock(SystemLock* l);

struct SystemCondition;
SystemCondition* createSystemCondition();
void destroySystemCondition(SystemCondition* c);
// Releases the lock, sleeps until woken (or spuriously), takes the lock again.
void waitSystemCondition(SystemCondition* c, SystemLock* l);
void signalSystemCondition(SystemCondition* c);
void broadcastSystemCondition(SystemCondition* c);

// A thread running entry(context). stackSize 0 = the system default (in bytes).
struct SystemThread;
SystemThread* startSystemThread(void (*entry)(void* context), void* context, size_t stackSize);
// Waits for the thread to end and frees it.
void joinSystemThread(SystemThread* t);

// The calling thread's identity: equal for two calls from one thread, different for threads
// alive at the same time. Never allocates or waits.
uintptr_t currentSystemThreadId();

// Number of physical cores (hardware threads of one core count once), at least 1.
int systemPhysicalCoreCount();

} // namespace plugkit
