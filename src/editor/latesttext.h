#pragma once
// LatestText: a short text that any thread may rebuild and one reader (the thread drawing
// it) reads whole, never half-written, without a lock, a wait or an allocation.
//
// Three buffers: the writer fills its own, then swaps it with the shared middle one; the
// reader swaps its own with the middle one when that holds a newer text. Writers on several
// threads at once do not wait for each other either: a writer that finds another one at work
// leaves its request to it, and the working writer rebuilds until no request is left, so the
// last change is always the one that ends up shown.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vellox
{

template <size_t Size>
class LatestText
{
public:
    LatestText()
    {
        for (Slot& s : slots_)
            s.text[0] = '\0';
    }
    LatestText(const LatestText&) = delete;
    LatestText& operator=(const LatestText&) = delete;

    // [any thread] build(char (&)[Size]) writes the zero-terminated text and returns its
    // length; it may be called again if other requests arrive meanwhile.
    template <class Build>
    void publish(Build&& build)
    {
        requests_.fetch_add(1);
        for (;;)
        {
            if (writing_.exchange(true))
                return; // the writer at work takes this request too
            uint32_t seen;
            do
            {
                seen = requests_.load();
                Slot& slot = slots_[back_];
                slot.length = build(slot.text);
                back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndexMask;
            } while (requests_.load() != seen);
            writing_.store(false);
            // A request made after the last check found the writer still at work.
            if (requests_.load() == seen)
                return;
        }
    }

    // [the reader thread] The newest complete text and its length.
    const char* read(size_t* length = nullptr)
    {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) != 0)
            front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndexMask;
        if (length != nullptr)
            *length = slots_[front_].length;
        return slots_[front_].text;
    }

private:
    static constexpr uint32_t kIndexMask = 3;
    static constexpr uint32_t kFresh = 4;

    struct Slot
    {
        char text[Size];
        size_t length = 0;
    };

    Slot slots_[3];
    std::atomic<uint32_t> middle_{1};
    uint32_t back_ = 0;  // owned by the writer at work
    uint32_t front_ = 2; // owned by the reader
    std::atomic<uint32_t> requests_{0};
    std::atomic<bool> writing_{false};
};

} // namespace vellox
