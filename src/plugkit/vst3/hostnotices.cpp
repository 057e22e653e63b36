/*
 * Delivers owed restartComponent flags in one call, guarding against re-entry.
 */
#include "plugkit/vst3/hostnotices.h"

namespace plugkit
{

void HostNotices::deliver(vst3::IComponentHandler* handler)
{
    if (delivering_ || !pending()) return;
    // Taken before the null check, so without a handler the flags are dropped.
    const vst3::int32 flags = flags_.exchange(0, std::memory_order_acq_rel);
    if (handler == nullptr || flags == 0) return;
    delivering_ = true;
    handler->restartComponent(flags);
    delivering_ = false;
}

} // namespace plugkit
