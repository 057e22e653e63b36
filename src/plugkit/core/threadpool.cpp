/*
 * Runs one parallel loop at a time on a fixed set of workers and counts physical cores from
 * /proc/cpuinfo text. The loop state (task_, taskCount_, nextWorkItem_, stopping_) lives under
 * workLock_, and the finished count under finishLock_. parallelForAsync publishes a loop and wakes
 * workers. Each worker takes the next index under workLock_, runs the task without any lock, then
 * counts the item under finishLock_ and signals finishCondition_. waitForCompletion sleeps until
 * that count reaches taskCount_, and the destructor sets stopping_ and joins every worker.
 */
#include "plugkit/core/threadpool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugkit/core/memory.h"
#include "plugkit/core/systemthreads.h"
#include "plugkit/core/vec.h"

namespace plugkit
{

// The pool's start context. Its address in workers_ stays fixed, because the array is never
// reallocated before the destructor frees it after the joins.
struct ThreadPool::ThreadRecord
{
    SystemThread* thread;
    ThreadPool* pool; // start context: the pool and this worker's index
    int index;
};

namespace
{

// Trims blanks on both ends of [begin, end).
void trim(const char*& begin, const char*& end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    // A trailing '\r' is also removed, so text with CRLF line ends compares equal.
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
}

bool keyIs(const char* begin, const char* end, const char* key)
{
    size_t n = std::strlen(key);
    // The lengths must match exactly, so a longer key that starts with the same text is not taken.
    return size_t(end - begin) == n && std::memcmp(begin, key, n) == 0;
}

} // namespace

int countPhysicalCoresInCpuinfo(const char* text)
{
    // The physical id goes in the high 32 bits; for example physical id 1 and core id 3 give
    // 0x100000003.
    Vec<uint64_t> cores; // (physical id << 32) | core id
    int processors = 0;
    long physicalId = -1, coreId = -1;
    bool complete = true;

    // Closes the previous processor block at each "processor" line and at the end. With processors
    // at 0 no block is open yet, so the first call does nothing.
    auto finishProcessor = [&] {
        if (processors == 0)
            return;
        if (physicalId < 0 || coreId < 0)
        {
            complete = false;
            return;
        }
        uint64_t key = (uint64_t(uint32_t(physicalId)) << 32) | uint32_t(coreId);
        // Hyperthreads of one core share a pair and are counted once; eight blocks holding the
        // pairs (0,0) to (0,3) twice each give 4.
        if (cores.indexOf(key) < 0)
            cores.pushBack(key);
    };

    for (const char* line = text; *line != '\0';)
    {
        const char* lineEnd = std::strchr(line, '\n');
        if (lineEnd == nullptr)
            lineEnd = line + std::strlen(line);
        // The search is limited to the current line, so a colon on a later line is never used.
        const char* colon = static_cast<const char*>(std::memchr(line, ':', size_t(lineEnd - line)));
        if (colon != nullptr)
        {
            const char* keyBegin = line;
            const char* keyEnd = colon;
            trim(keyBegin, keyEnd);
            if (keyIs(keyBegin, keyEnd, "processor"))
            {
                finishProcessor();
                ++processors;
                physicalId = coreId = -1;
            }
            else if (keyIs(keyBegin, keyEnd, "physical id") || keyIs(keyBegin, keyEnd, "core id"))
            {
                char* numberEnd;
                long value = std::strtol(colon + 1, &numberEnd, 10);
                // strtol skips the blank after the colon. If no digits are read, or the value is
                // negative, the id stays -1, and the processor then makes the count 0.
                if (numberEnd != colon + 1 && value >= 0)
                    (keyBegin[0] == 'p' ? physicalId : coreId) = value;
            }
        }
        // A last line without a newline leaves line at the terminator, which ends the loop.
        line = *lineEnd == '\n' ? lineEnd + 1 : lineEnd;
    }
    finishProcessor();
    if (!complete)
        return 0;
    return static_cast<int>(cores.length());
}

int physicalCoreCount()
{
    return systemPhysicalCoreCount();
}

int threadPoolSize(int requested, int maximum, int cores)
{
    // For example, threadPoolSize(0, 4, 8) starts from 8 cores and is capped to 4;
    // threadPoolSize(0, 0, 0) gives 1.
    int n = requested > 0 ? requested : cores;
    if (maximum > 0 && n > maximum)
        n = maximum;
    return n > 0 ? n : 1;
}

ThreadPool::ThreadPool(int numThreads, int maxThreads, size_t stackSize)
{
    workLock_ = createSystemLock();
    workCondition_ = createSystemCondition();
    finishLock_ = createSystemLock();
    finishCondition_ = createSystemCondition();

    // When a thread count is given, cores is not used, so the core query is skipped.
    workerCount_ = threadPoolSize(numThreads, maxThreads, numThreads > 0 ? 0 : physicalCoreCount());
    workers_ = static_cast<ThreadRecord*>(safeMalloc(sizeof(ThreadRecord) * size_t(workerCount_)));
    for (int i = 0; i < workerCount_; ++i)
    {
        ThreadRecord& w = workers_[i];
        w.pool = this;
        w.index = i;
        w.thread = startSystemThread(&ThreadPool::workerMain, &w, stackSize);
    }
}

ThreadPool::~ThreadPool()
{
    lockSystemLock(workLock_);
    // Set under workLock_ so that no worker can check stopping_, miss the broadcast and then
    // sleep. Workers return only when no item is left, so the current loop finishes first.
    stopping_ = true;
    unlockSystemLock(workLock_);
    broadcastSystemCondition(workCondition_);
    for (int i = 0; i < workerCount_; ++i)
        joinSystemThread(workers_[i].thread);
    std::free(workers_);
    destroySystemLock(workLock_);
    destroySystemCondition(workCondition_);
    destroySystemLock(finishLock_);
    destroySystemCondition(finishCondition_);
}

void ThreadPool::workerMain(void* record)
{
    auto* w = static_cast<ThreadRecord*>(record);
    w->pool->workerLoop(w->index);
}

void ThreadPool::workerLoop(int threadIndex)
{
    lockSystemLock(workLock_);
    for (;;)
    {
        // The condition is checked again after every wake, covering spurious wakes and items
        // already taken by other workers.
        while (nextWorkItem_ >= taskCount_)
        {
            if (stopping_)
            {
                unlockSystemLock(workLock_);
                return;
            }
            waitSystemCondition(workCondition_, workLock_);
        }
        int item = nextWorkItem_++;
        // Copied under the lock together with the index, so the index and task always belong to
        // the same loop.
        ThreadPoolTask task = task_;
        unlockSystemLock(workLock_);

        // Runs without workLock_, so other workers can take items at the same time.
        task(item, threadIndex);

        lockSystemLock(finishLock_);
        ++finishedCount_;
        unlockSystemLock(finishLock_);
        // Signals after every item; the waiter checks the full count again each time it wakes.
        signalSystemCondition(finishCondition_);

        lockSystemLock(workLock_);
    }
}

void ThreadPool::parallelFor(int count, ThreadPoolTask task)
{
    // A single item runs inline as task(0, 0) without waking workers or setting pending_.
    if (count == 1)
    {
        task(0, 0);
        return;
    }
    parallelForAsync(count, task);
    waitForCompletion();
}

void ThreadPool::parallelForAsync(int count, ThreadPoolTask task)
{
    // Returns without setting pending_, so a following waitForCompletion returns at once.
    if (count <= 0)
        return;
    lockSystemLock(workLock_);
    task_ = task;
    taskCount_ = count;
    nextWorkItem_ = 0;
    // Every increment of the previous loop was seen by its waitForCompletion, which ran on
    // this thread, so nothing else touches the counter now.
    finishedCount_ = 0;
    unlockSystemLock(workLock_);
    // With more workers than items, only one worker per item is woken; for example, 8 workers and
    // 3 items give 3 signals. Otherwise every worker is woken.
    if (workerCount_ > count)
    {
        for (int i = 0; i < count; ++i)
            signalSystemCondition(workCondition_);
    }
    else
    {
        broadcastSystemCondition(workCondition_);
    }
    pending_ = true;
}

void ThreadPool::waitForCompletion()
{
    if (!pending_)
        return;
    lockSystemLock(finishLock_);
    // Loops until every item of the loop has been counted; each signal may come before that.
    while (finishedCount_ < taskCount_)
        waitSystemCondition(finishCondition_, finishLock_);
    unlockSystemLock(finishLock_);
    pending_ = false;
}

int ThreadPool::numThreads() const
{
    return workerCount_;
}

} // namespace plugkit
