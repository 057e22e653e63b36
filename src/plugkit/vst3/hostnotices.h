#pragma once
// HostNotices: the restartComponent flags the plug-in owes the host, kept until a moment where
// calling the host back is safe. A host may hold its own locks while it calls into the
// plug-in, and its restartComponent may wait for them (Ardour 7 holds its processing lock
// while it calls setParamNormalized for a program change): so nothing is sent from inside a
// host's call into the plug-in, and nothing from the audio thread. Flags are posted from any
// thread and sent later on the main thread, all pending ones in one restartComponent.

#include <atomic>

#include "plugkit/vst3/abi/ieditcontroller.h"

namespace plugkit
{

class HostNotices
{
public:
    // [any thread] Adds `flags` to what is owed; calls nothing, never waits or allocates.
    void post(vst3::int32 flags) { flags_.fetch_or(flags, std::memory_order_acq_rel); }
    bool pending() const { return flags_.load(std::memory_order_acquire) != 0; }

    // [main thread] Sends everything owed in one restartComponent (dropped when the host gave
    // no handler: a host that installs one later reads every value then). Nothing is sent
    // while a delivery is already in progress (the host may call the plug-in back from inside
    // restartComponent); that delivery's flags are then left for the next moment.
    void deliver(vst3::IComponentHandler* handler);

private:
    std::atomic<vst3::int32> flags_{0};
    bool delivering_ = false;
};

} // namespace plugkit
