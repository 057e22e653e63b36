#pragma once
// Rasterizer: the scan converter under Canvas. Paths arrive as lines in 24.8 fixed point
// (1/256 pixel); each line adds its exact signed area to per-pixel cells of the rows it
// crosses, and rasterize sweeps every touched row once, handing it to a blit function (blit.h)
// that turns the running sum of the cells into coverage.
//
// Parts of a path left of the clip box add their winding to per-row left accumulators (a
// shape extending left of the target still fills the columns inside it), parts right of it
// to right accumulators; parts above or below it are cut off. Its buffers only grow: once
// they fit the target and the path, building and filling a path allocates nothing.

#include <cstdint>

#include "plugkit/canvas/blit.h"
#include "plugkit/canvas/fillrules.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/color.h"

namespace plugkit
{

class Rasterizer
{
public:
    // Coordinates are clamped to +-2^20 pixels before they become fixed point, so every
    // fixed-point value and product stays in range; the clip box is limited likewise.
    static constexpr float kMaxCoordinate = 1048576.0f;

    Rasterizer() = default;
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Clip box in pixels (0 <= x0 <= x1, 0 <= y0 <= y1) and an empty path. Grows the buffers
    // if needed and drops whatever path was pending.
    void initialise(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // Path building in pixels (floats). A point that is not finite marks the whole path
    // invalid: it draws nothing. Finite points are clamped to +-kMaxCoordinate.
    // moveTo closes the current subpath first; lineTo or cubicTo without a subpath start
    // one at their first point.
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // A line back to the subpath's start, if the current point is elsewhere.
    void closePath();
    // Makes the current path draw nothing (until the next initialise).
    void invalidatePath() { pathValid_ = false; }

    // A line from the current point to (x, y) in 24.8 fixed point.
    void intLineTo(int32_t x, int32_t y);

    // Fills the path: rows of the path within the clip box go to the blit (through a row
    // buffer for the composite operations other than compositeSourceOver). The path is
    // consumed; an invalid path is dropped without drawing.
    void rasterize(RGBA* pixels, int64_t pitch, const Blitter& blitter, CompositeOp op);

private:
    struct Edge
    {
        int64_t x;       // at the current row's top (or yStart), 24.8 fixed point x 2^32
        int64_t dx;      // per 1/256 row, same scale
        int32_t yStart;  // 24.8, inclusive
        int32_t yEnd;    // 24.8, exclusive
        int32_t winding; // +1 downward, -1 upward
        int32_t next;    // index of the next edge in its list, -1 at the end
    };

    static int32_t toFixed(float v);
    // The point as clamped floats; false (and the path invalid) when it is not finite.
    bool acceptPoint(float& x, float& y);
    void ensureSubpath(float x, float y);

    void addPiece(int64_t xa, int32_t ya, int64_t xb, int32_t yb, int32_t winding);
    void addEdge(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t winding);
    static void addToAccumulator(int32_t* rows, int32_t y0, int32_t y1, int32_t winding);
    void accumulateRow(int32_t xa, int32_t xb, int32_t dy, int32_t winding);
    void markTouched(int32_t firstColumn, int32_t lastColumn);
    void combineRow(RGBA* target, CompositeOp op) const;
    void resetPath();

    // Clip box in 24.8 fixed point.
    int32_t clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;

    Vec<Edge> edges_;         // the path's edges; emptied (not freed) after each fill
    Vec<int32_t> rowBuckets_; // per pixel row: first edge starting in it, or -1
    Vec<int32_t> cells_;      // coverage deltas of the current row, per column
    Vec<uint64_t> touched_;   // one bit per group of 4 columns
    Vec<int32_t> leftRows_;   // per row: change of the winding left of the clip box
    Vec<int32_t> rightRows_;  // per row: change of the winding right of the clip box
    Vec<RGBA> rowBuffer_;     // scratch row for the composite operations

    // Smallest and largest y (24.8) that the path reaches inside the clip box.
    int32_t extentTop_ = INT32_MAX, extentBottom_ = INT32_MIN;

    // Subpath start and current point: fixed point for the lines, floats for the curves.
    int32_t startX_ = 0, startY_ = 0, currentX_ = 0, currentY_ = 0;
    float startXf_ = 0, startYf_ = 0, currentXf_ = 0, currentYf_ = 0;
    bool hasSubpath_ = false;
    bool pathValid_ = true;
};

} // namespace plugkit
