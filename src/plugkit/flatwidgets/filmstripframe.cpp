#include "plugkit/flatwidgets/filmstripframe.h"

#include <cmath>

namespace plugkit
{

int32_t filmstripFrame(double normalized, int32_t frameCount)
{
    if (frameCount < 2)
        return 0;
    const int32_t last = frameCount - 1;
    const float position = static_cast<float>(static_cast<double>(last) * normalized);
    // Before the conversion to an integer: NaN and out-of-range positions have no frame of
    // their own, and converting them would read outside the strip.
    if (!(position > 0.0f))
        return 0;
    if (position >= static_cast<float>(last))
        return last;
    const int32_t frame = static_cast<int32_t>(roundf(position));
    return frame < last ? frame : last;
}

} // namespace plugkit
