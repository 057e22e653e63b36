// POSIX threads: Linux and macOS.
#if !defined(_WIN32)

#include "plugkit/core/systemthreads.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <sys/sysctl.h>
#endif

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/threadpool.h"
#include "plugkit/core/vec.h"

namespace plugkit
{

// Made recursive in createSystemRecursiveMutex, so the owning thread may lock it again and must
// unlock it once per lock.
struct SystemRecursiveMutex
{
    pthread_mutex_t mutex;
};

struct SystemLock
{
    pthread_mutex_t mutex;
};

struct SystemCondition
{
    pthread_cond_t condition;
};

// Lives on the heap from startSystemThread until joinSystemThread, so threadMain can read entry
// and context at any time while the thread runs.
struct SystemThread
{
    pthread_t handle;
    void (*entry)(void*);
    void* context;
};

namespace
{

// Every destroy function frees with alignedFree and the same 64-byte alignment, pairing with this
// allocation.
template <class T>
T* allocateSystemObject()
{
    return static_cast<T*>(alignedMalloc(sizeof(T), 64));
}

// Adapts the framework's void entry(void*) to the signature pthread_create expects; the return
// value is discarded, since joinSystemThread passes null for it.
void* threadMain(void* thread)
{
    auto* t = static_cast<SystemThread*>(thread);
    t->entry(t->context);
    return nullptr;
}

} // namespace

SystemRecursiveMutex* createSystemRecursiveMutex()
{
    auto* m = allocateSystemObject<SystemRecursiveMutex>();
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0 ||
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0 ||
        pthread_mutex_init(&m->mutex, &attr) != 0)
        fatalError("cannot create a recursive mutex");
    // The attributes are only read during pthread_mutex_init, so destroying them afterwards leaves
    // the mutex recursive.
    pthread_mutexattr_destroy(&attr);
    return m;
}

void destroySystemRecursiveMutex(SystemRecursiveMutex* m)
{
    if (pthread_mutex_destroy(&m->mutex) != 0)
        fatalError("pthread_mutex_destroy failed");
    alignedFree(m, 64);
}

void lockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    if (pthread_mutex_lock(&m->mutex) != 0)
        fatalError("pthread_mutex_lock failed");
}

bool tryLockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    const int r = pthread_mutex_trylock(&m->mutex);
    if (r == 0)
        return true;
    // EBUSY is the only result meaning another thread holds the mutex; the owning thread's own
    // trylock succeeds because the mutex is recursive.
    if (r != EBUSY)
        fatalError("pthread_mutex_trylock failed");
    return false;
}

void unlockSystemRecursiveMutex(SystemRecursiveMutex* m)
{
    if (pthread_mutex_unlock(&m->mutex) != 0)
        fatalError("pthread_mutex_unlock failed");
}

SystemLock* createSystemLock()
{
    auto* l = allocateSystemObject<SystemLock>();
    if (pthread_mutex_init(&l->mutex, nullptr) != 0)
        fatalError("cannot create a mutex");
    return l;
}

void destroySystemLock(SystemLock* l)
{
    if (pthread_mutex_destroy(&l->mutex) != 0)
        fatalError("pthread_mutex_destroy failed");
    alignedFree(l, 64);
}

void lockSystemLock(SystemLock* l)
{
    if (pthread_mutex_lock(&l->mutex) != 0)
        fatalError("pthread_mutex_lock failed");
}

void unlockSystemLock(SystemLock* l)
{
    if (pthread_mutex_unlock(&l->mutex) != 0)
        fatalError("pthread_mutex_unlock failed");
}

SystemCondition* createSystemCondition()
{
    auto* c = allocateSystemObject<SystemCondition>();
    if (pthread_cond_init(&c->condition, nullptr) != 0)
        fatalError("cannot create a condition");
    return c;
}

void destroySystemCondition(SystemCondition* c)
{
    if (pthread_cond_destroy(&c->condition) != 0)
        fatalError("pthread_cond_destroy failed");
    alignedFree(c, 64);
}

void waitSystemCondition(SystemCondition* c, SystemLock* l)
{
    // The caller must hold the lock; pthread_cond_wait returns with it held again, even after a
    // spurious wake.
    if (pthread_cond_wait(&c->condition, &l->mutex) != 0)
        fatalError("pthread_cond_wait failed");
}

void signalSystemCondition(SystemCondition* c)
{
    if (pthread_cond_signal(&c->condition) != 0)
        fatalError("pthread_cond_signal failed");
}

void broadcastSystemCondition(SystemCondition* c)
{
    if (pthread_cond_broadcast(&c->condition) != 0)
        fatalError("pthread_cond_broadcast failed");
}

SystemThread* startSystemThread(void (*entry)(void*), void* context, size_t stackSize)
{
    auto* t = allocateSystemObject<SystemThread>();
    // Set before pthread_create, because the new thread may enter threadMain before pthread_create
    // returns.
    t->entry = entry;
    t->context = context;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        fatalError("pthread_attr_init failed");
    // A size of 0 skips the call so the default stands; a size the system rejects, such as one
    // below its minimum, is fatal.
    if (stackSize != 0 && pthread_attr_setstacksize(&attr, stackSize) != 0)
        fatalError("cannot set the worker stack size");
    if (pthread_create(&t->handle, &attr, &threadMain, t) != 0)
        fatalError("cannot start a worker thread");
    // Destroying the attributes after pthread_create does not affect the running thread.
    pthread_attr_destroy(&attr);
    return t;
}

void joinSystemThread(SystemThread* t)
{
    if (pthread_join(t->handle, nullptr) != 0)
        fatalError("pthread_join failed");
    // Freed only after the join, because the thread reads entry and context from this record until
    // it ends.
    alignedFree(t, 64);
}

namespace
{

#if !defined(__APPLE__)
// Whole /proc/cpuinfo as zero-terminated text (its size is not known in advance), or null.
char* readCpuinfo()
{
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr)
        return nullptr;
    // fread returns 0 at end of file or on error, so a read error just ends the text early; the
    // caller frees the result with std::free.
    Vec<char> text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.pushBack(chunk, got);
    std::fclose(f);
    text.pushBack('\0');
    return stringDup(text.ptr());
}
#endif

} // namespace

// "machdep.cpu.core_count" on macOS; on Linux the distinct (physical id, core id) pairs of
// /proc/cpuinfo; else the online processors.
int systemPhysicalCoreCount()
{
#if defined(__APPLE__)
    int cores = 0;
    size_t size = sizeof(cores);
    // Any failure or a non-positive value falls through to the sysconf count below.
    if (sysctlbyname("machdep.cpu.core_count", &cores, &size, nullptr, 0) == 0 && cores > 0)
        return cores;
#else
    if (char* text = readCpuinfo())
    {
        // A result of 0 means some processor block lacked an id, so the online count below is used
        // instead.
        const int cores = countPhysicalCoresInCpuinfo(text);
        std::free(text);
        if (cores > 0)
            return cores;
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; falling back to 1 keeps the result at least 1.
    return online > 0 ? static_cast<int>(online) : 1;
}

uintptr_t currentSystemThreadId()
{
    // pthread_t is an integer on Linux and a pointer on macOS.
    static_assert(sizeof(pthread_t) <= sizeof(uintptr_t));
    const pthread_t self = pthread_self();
    uintptr_t id = 0;
    // Copying bytes into a zeroed integer works whether pthread_t is an integer or a pointer,
    // where a cast would not compile for both; a narrower pthread_t leaves the high bytes zero.
    std::memcpy(&id, &self, sizeof(self));
    return id;
}

} // namespace plugkit

#endif
