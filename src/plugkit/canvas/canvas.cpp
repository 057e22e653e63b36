/*
 * Canvas keeps a stack of transform states, maps every path point through the top state, and only
 * then hands it to the rasteriser. On fill it picks the blit function by the current fill rule and
 * rasterises with the colour blit. initialize must run before any drawing, because it sets the
 * target, leaves one default state and starts an empty path.
 */
#include "plugkit/canvas/canvas.h"

#include <cmath>

#include "plugkit/canvas/arc.h"

namespace plugkit
{

void Canvas::initialize(ImageRef<RGBA> target)
{
    // A negative size becomes 0, so the rasteriser's clip is empty and nothing is drawn.
    width_ = target.width > 0 ? target.width : 0;
    height_ = target.height > 0 ? target.height : 0;
    pitch_ = target.pitch;
    pixels_ = target.pixels;
    stateStack_.clearContents();
    // restore never pops this base state, so state() and currentState() always have an element to
    // return.
    stateStack_.pushBack(State{});
    fillStyle(RGBA{0, 0, 0, 255});
    beginPath();
}

void Canvas::save()
{
    // The state is copied before the push, so the pushed value does not refer into the stack that
    // is growing.
    const State copy = currentState();
    stateStack_.pushBack(copy);
}

void Canvas::restore()
{
    if (stateStack_.length() > 1) stateStack_.popBack();
}

void Canvas::translate(float tx, float ty)
{
    State& s = state();
    // The translation is put through the current matrix. For example, after scale(2, 1),
    // translate(3, 0) adds 2 x 3 = 6 to c.
    s.c += s.a * tx + s.b * ty;
    s.f += s.d * tx + s.e * ty;
}

void Canvas::scale(float sx, float sy)
{
    State& s = state();
    s.a *= sx;
    s.d *= sx;
    s.b *= sy;
    s.e *= sy;
}

void Canvas::fillStyle(RGBA color)
{
    colorBlit_.color = color;
}

void Canvas::mapPoint(float x, float y, float& outX, float& outY) const
{
    const State& s = currentState();
    outX = s.a * x + s.b * y + s.c;
    outY = s.d * x + s.e * y + s.f;
}

void Canvas::beginPath()
{
    rasterizer_.initialise(0, 0, width_, height_);
}

void Canvas::moveTo(float x, float y)
{
    float tx, ty;
    mapPoint(x, y, tx, ty);
    rasterizer_.moveTo(tx, ty);
}

void Canvas::lineTo(float x, float y)
{
    float tx, ty;
    mapPoint(x, y, tx, ty);
    rasterizer_.lineTo(tx, ty);
}

void Canvas::bezierCurveTo(float x1, float y1, float x2, float y2, float x, float y)
{
    float t1x, t1y, t2x, t2y, tx, ty;
    mapPoint(x1, y1, t1x, t1y);
    mapPoint(x2, y2, t2x, t2y);
    mapPoint(x, y, tx, ty);
    rasterizer_.cubicTo(t1x, t1y, t2x, t2y, tx, ty);
}

void Canvas::closePath()
{
    rasterizer_.closePath();
}

void Canvas::rect(float x, float y, float w, float h)
{
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
}

void Canvas::arc(float x, float y, float radius, float startAngle, float endAngle,
                 bool anticlockwise)
{
    // Bad input invalidates the whole path, so the fixed-point rasteriser never sees it.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle) || radius < 0.0f)
    {
        rasterizer_.invalidatePath();
        return;
    }
    const float sweep = arcSweep(startAngle, endAngle, anticlockwise);
    // In fillCircle this line has zero length, because moveTo already placed the pen at the start.
    lineTo(x + radius * std::cos(startAngle), y + radius * std::sin(startAngle));
    forEachArcCubic(x, y, radius, startAngle, sweep,
                    [this](const ArcCubic& c) {
                        bezierCurveTo(c.control1.x, c.control1.y, c.control2.x, c.control2.y,
                                      c.end.x, c.end.y);
                    });
}

void Canvas::fill()
{
    rasterizer_.closePath();
    const State& s = currentState();
    Blitter blitter;
    blitter.userData = &colorBlit_;
    blitter.function =
        s.fillRule == windingEvenOdd ? doBlit_ColorBlit_EvenOdd : doBlit_ColorBlit_NonZero;
    rasterizer_.rasterize(pixels_, pitch_, blitter, s.compositeOp);
}

void Canvas::fillRect(float x, float y, float w, float h)
{
    beginPath();
    rect(x, y, w, h);
    fill();
}

void Canvas::fillCircle(float x, float y, float r)
{
    beginPath();
    moveTo(x + r, y);
    // A sweep of kTwoPi gives ceil((2 pi - 0.01) / (pi / 2)) = 4 cubics.
    arc(x, y, r, 0.0f, kTwoPi, false);
    fill();
}

} // namespace plugkit
