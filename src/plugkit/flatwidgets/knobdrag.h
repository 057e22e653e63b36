#pragma once
// KnobDrag: the value a knob follows while it is dragged, in 32-bit float, and the two
// crosspoints that hold the value at an end once the mouse has pushed it there.
//
// Moving the mouse up raises the value by (pixels / knob height) x sensitivity, a tenth of
// that with the fine modifier. When a movement takes the value to 0 (or 1) the mouse's y is
// remembered; while the mouse stays beyond that point (further down for 0, further up for
// 1) movements are ignored, so the value does not start to move back before the mouse has
// returned to where the end was reached.

#include <limits>

namespace plugkit
{

class KnobDrag
{
public:
    // The normalised value the drag starts from.
    void start(float normalized) { dragValue_ = normalized; }
    float value() const { return dragValue_; }

    // The value a movement of dy pixels (down is positive) proposes, before clamping:
    // value - (dy / height) x k x sensitivity, k = 0.1 when fine, else 1.
    float proposed(float dy, float height, float sensitivity, bool fine) const;

    // Follows the mouse at y to the proposed value n. Returns true when the clamped value
    // differs from the current one; value() is then the new value, to be sent to the
    // parameter. A NaN proposal changes nothing.
    bool follow(float y, float n);

    // Forgets both crosspoints (at the end of a drag).
    void clearCrosspoints();
    float crosspointAtMin() const { return crosspointAtMin_; }
    float crosspointAtMax() const { return crosspointAtMax_; }

private:
    float dragValue_ = 0.0f;
    float crosspointAtMin_ = std::numeric_limits<float>::infinity();
    float crosspointAtMax_ = -std::numeric_limits<float>::infinity();
};

} // namespace plugkit
