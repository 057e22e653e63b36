#pragma once
// Canvas: a small immediate-mode vector API in the manner of the HTML canvas. A path is
// built from moves, lines, cubic curves, rectangles and arcs under an affine transform, then
// filled with a colour by the non-zero or even-odd rule, with analytic anti-aliasing.
//
// A widget keeps its canvas between frames and initializes it on each drawing's target; the
// rasteriser's buffers stay, so steady drawing allocates nothing. A canvas is used by one
// thread at a time.
//
// Odd input never reaches the fixed-point arithmetic: a coordinate that is not finite (after
// the transform), a radius that is negative or not finite, or angles that are not finite
// make the path draw nothing; finite coordinates beyond +-2^20 pixels are clamped there.

#include <cstdint>

#include "plugkit/canvas/colorblit.h"
#include "plugkit/canvas/fillrules.h"
#include "plugkit/canvas/rasterizer.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

class Canvas
{
public:
    // A point (x, y) maps to (a x + b y + c, d x + e y + f).
    struct State
    {
        float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
        WindingRule fillRule = windingNonZero;
        CompositeOp compositeOp = compositeSourceOver;
    };

    Canvas() { stateStack_.pushBack(State{}); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws into `target` from now on: one state (identity transform, non-zero rule, source
    // over), fill colour opaque black, an empty path clipped to the target.
    void initialize(ImageRef<RGBA> target);

    void save();
    // Back to the state of the matching save; without one, nothing happens.
    void restore();

    // Post-multiplies the current transform.
    void translate(float tx, float ty);
    void scale(float sx, float sy);

    void fillStyle(RGBA color);
    void fillRule(WindingRule rule) { state().fillRule = rule; }
    void compositeOperation(CompositeOp op) { state().compositeOp = op; }

    // Empty path clipped to the whole target.
    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void bezierCurveTo(float x1, float y1, float x2, float y2, float x, float y);
    void closePath();
    // Closes the current subpath and adds (x, y) -> (x + w, y) -> (x + w, y + h) -> (x, y + h).
    void rect(float x, float y, float w, float h);
    // A line to the arc's start, then the arc from startAngle to endAngle (radians, y down,
    // so increasing angles turn clockwise on screen).
    void arc(float x, float y, float radius, float startAngle, float endAngle,
             bool anticlockwise = false);

    // Closes the current subpath and fills the path with the fill colour, the current rule
    // and composite operation. The path is consumed.
    void fill();
    void fillRect(float x, float y, float w, float h);
    void fillCircle(float x, float y, float r);

    const State& currentState() const { return stateStack_[stateStack_.length() - 1]; }

private:
    State& state() { return stateStack_[stateStack_.length() - 1]; }
    void mapPoint(float x, float y, float& outX, float& outY) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t pitch_ = 0;
    RGBA* pixels_ = nullptr;
    Rasterizer rasterizer_;
    ColorBlit colorBlit_;
    Vec<State> stateStack_;
};

} // namespace plugkit
