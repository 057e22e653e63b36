#include "plugkit/canvas/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "plugkit/canvas/cubicflatten.h"

namespace plugkit
{

namespace
{

constexpr int32_t kMaxClipPixels = 1 << 20;

// floor(v / 255) for 0 <= v <= 65025.
uint32_t div255(uint32_t v)
{
    return (v * 32897u) >> 23;
}

// Grows a buffer to at least `count` elements (never shrinks it), new elements set to fill.
template <class T> void growTo(Vec<T>& buffer, size_t count, T fill)
{
    const size_t old = buffer.length();
    if (count <= old) return;
    buffer.resize(count);
    for (size_t i = old; i < count; ++i)
        buffer[i] = fill;
}

} // namespace

void Rasterizer::initialise(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    resetPath();

    x0 = std::clamp(x0, 0, kMaxClipPixels);
    y0 = std::clamp(y0, 0, kMaxClipPixels);
    x1 = std::clamp(x1, x0, kMaxClipPixels);
    y1 = std::clamp(y1, y0, kMaxClipPixels);

    // Cells up to column x1 inclusive, read in whole groups of 4; rows up to y1 inclusive
    // for the buckets and one more for the accumulators (a span ending on the clip's bottom
    // edge puts its end delta there).
    const size_t cellCount = size_t(x1 >> 2) * 4 + 4;
    growTo(cells_, cellCount, int32_t(0));
    growTo(touched_, size_t(x1 >> 8) + 1, uint64_t(0));
    growTo(rowBuckets_, size_t(y1) + 1, int32_t(-1));
    growTo(leftRows_, size_t(y1) + 2, int32_t(0));
    growTo(rightRows_, size_t(y1) + 2, int32_t(0));
    growTo(rowBuffer_, cellCount, RGBA{});

    clipX0_ = x0 * 256;
    clipY0_ = y0 * 256;
    clipX1_ = x1 * 256;
    clipY1_ = y1 * 256;
    startX_ = startY_ = currentX_ = currentY_ = 0;
    startXf_ = startYf_ = currentXf_ = currentYf_ = 0.0f;
    hasSubpath_ = false;
    pathValid_ = true;
}

void Rasterizer::resetPath()
{
    if (extentTop_ <= extentBottom_)
    {
        const int32_t first = extentTop_ >> 8;
        const int32_t last =
            std::min<int32_t>((extentBottom_ >> 8) + 1, int32_t(leftRows_.length()) - 1);
        for (int32_t r = first; r <= last; ++r)
        {
            leftRows_[r] = 0;
            rightRows_[r] = 0;
            if (size_t(r) < rowBuckets_.length()) rowBuckets_[r] = -1;
        }
    }
    edges_.clearContents();
    extentTop_ = INT32_MAX;
    extentBottom_ = INT32_MIN;
}

int32_t Rasterizer::toFixed(float v)
{
    // Truncation toward zero, as the fixed-point conversion is defined.
    return int32_t(v * 256.0f);
}

bool Rasterizer::acceptPoint(float& x, float& y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        pathValid_ = false;
        return false;
    }
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    return true;
}

void Rasterizer::ensureSubpath(float x, float y)
{
    if (hasSubpath_) return;
    startXf_ = currentXf_ = x;
    startYf_ = currentYf_ = y;
    startX_ = currentX_ = toFixed(x);
    startY_ = currentY_ = toFixed(y);
    hasSubpath_ = true;
}

void Rasterizer::moveTo(float x, float y)
{
    if (!acceptPoint(x, y)) return;
    closePath();
    hasSubpath_ = false;
    ensureSubpath(x, y);
}

void Rasterizer::lineTo(float x, float y)
{
    if (!acceptPoint(x, y)) return;
    if (!hasSubpath_)
    {
        ensureSubpath(x, y);
        return;
    }
    intLineTo(toFixed(x), toFixed(y));
    currentXf_ = x;
    currentYf_ = y;
}

void Rasterizer::cubicTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (!acceptPoint(x1, y1) || !acceptPoint(x2, y2) || !acceptPoint(x3, y3)) return;
    ensureSubpath(x1, y1);
    flattenCubic(PointF{currentXf_, currentYf_}, PointF{x1, y1}, PointF{x2, y2}, PointF{x3, y3},
                 [this](PointF p) { intLineTo(toFixed(p.x), toFixed(p.y)); });
    currentXf_ = x3;
    currentYf_ = y3;
}

void Rasterizer::closePath()
{
    if (!hasSubpath_) return;
    if (currentX_ != startX_ || currentY_ != startY_) intLineTo(startX_, startY_);
    currentXf_ = startXf_;
    currentYf_ = startYf_;
}

void Rasterizer::intLineTo(int32_t x, int32_t y)
{
    const int32_t fromX = currentX_, fromY = currentY_;
    currentX_ = x;
    currentY_ = y;
    if (!pathValid_ || fromY == y) return; // horizontal lines add nothing

    // Ordered top to bottom; the winding keeps the direction.
    const int32_t winding = y > fromY ? 1 : -1;
    const int64_t x0 = winding > 0 ? fromX : x, x1 = winding > 0 ? x : fromX;
    const int32_t y0 = winding > 0 ? fromY : y, y1 = winding > 0 ? y : fromY;
    if (y1 <= clipY0_ || y0 >= clipY1_) return;
    auto xAt = [&](int32_t yy) { return x0 + (x1 - x0) * (int64_t(yy) - y0) / (int64_t(y1) - y0); };

    // Cut at the clip's top and bottom.
    const int32_t ya = std::max(y0, clipY0_), yb = std::min(y1, clipY1_);
    const int64_t xa = ya == y0 ? x0 : xAt(ya);
    const int64_t xb = yb == y1 ? x1 : xAt(yb);
    extentTop_ = std::min(extentTop_, ya);
    extentBottom_ = std::max(extentBottom_, yb);

    // Split where the line crosses the clip's left or right edge, so that each piece lies
    // left of, inside or right of the clip box.
    struct Break
    {
        int32_t y;
        int64_t x;
    };
    Break breaks[4];
    int count = 0;
    breaks[count++] = {ya, xa};
    for (const int32_t edge : {clipX0_, clipX1_})
        if ((xa - edge) * (xb - edge) < 0)
        {
            const int64_t yy = ya + (int64_t(yb) - ya) * (edge - xa) / (xb - xa);
            breaks[count++] = {int32_t(yy), edge};
        }
    if (count == 3 && breaks[2].y < breaks[1].y) std::swap(breaks[1], breaks[2]);
    breaks[count++] = {yb, xb};
    for (int i = 0; i + 1 < count; ++i)
        if (breaks[i].y < breaks[i + 1].y)
            addPiece(breaks[i].x, breaks[i].y, breaks[i + 1].x, breaks[i + 1].y, winding);
}

void Rasterizer::addPiece(int64_t xa, int32_t ya, int64_t xb, int32_t yb, int32_t winding)
{
    const int64_t twiceMid = xa + xb;
    if (twiceMid <= 2 * int64_t(clipX0_))
        addToAccumulator(leftRows_.ptr(), ya, yb, winding);
    else if (twiceMid >= 2 * int64_t(clipX1_))
        addToAccumulator(rightRows_.ptr(), ya, yb, winding);
    else
        addEdge(int32_t(std::clamp<int64_t>(xa, clipX0_, clipX1_)), ya,
                int32_t(std::clamp<int64_t>(xb, clipX0_, clipX1_)), yb, winding);
}

void Rasterizer::addToAccumulator(int32_t* rows, int32_t y0, int32_t y1, int32_t winding)
{
    // The winding applies from y0 down, and is taken back from y1 down; a row entered part
    // way gets its share of 256 sub-rows, the rest going to the next row.
    auto from = [rows](int32_t y, int32_t w)
    {
        const int32_t r = y >> 8, f = y & 255;
        rows[r] += w * (256 - f) * 128;
        if (f != 0) rows[r + 1] += w * f * 128;
    };
    from(y0, winding);
    from(y1, -winding);
}

void Rasterizer::addEdge(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t winding)
{
    Edge e;
    e.x = int64_t(xa) * (int64_t(1) << 32);
    e.dx = (int64_t(xb) - xa) * (int64_t(1) << 32) / (int64_t(yb) - ya);
    e.yStart = ya;
    e.yEnd = yb;
    e.winding = winding;
    const int32_t row = ya >> 8;
    e.next = rowBuckets_[row];
    rowBuckets_[row] = int32_t(edges_.length());
    edges_.pushBack(e);
}

void Rasterizer::markTouched(int32_t firstColumn, int32_t lastColumn)
{
    for (int32_t g = firstColumn >> 2; g <= lastColumn >> 2; ++g)
        touched_[g >> 6] |= uint64_t(1) << (g & 63);
}

void Rasterizer::accumulateRow(int32_t xa, int32_t xb, int32_t dy, int32_t winding)
{
    if (dy <= 0) return;
    // A piece of the edge inside one column [c, c + 1) with horizontal ends fa, fb (1/256
    // pixel, from the column's left) and height dy sub-rows covers cover = 128 dy of column
    // c's area units in total: the part (fa + fb) / 512 of it that lies left of the edge
    // starts in column c + 1, the rest in column c.
    const int32_t lo = std::min(xa, xb), hi = std::max(xa, xb);
    const int32_t lastColumn = (clipX1_ >> 8) - 1;
    int32_t c = std::min(lo >> 8, lastColumn);
    const int64_t cover = int64_t(dy) * 128;
    if (hi <= (c + 1) * 256)
    {
        const int64_t ends = int64_t(lo - c * 256) + (hi - c * 256);
        const int32_t right = int32_t((cover * ends) >> 9);
        cells_[c] += winding * (int32_t(cover) - right);
        cells_[c + 1] += winding * right;
        markTouched(c, c + 1);
        return;
    }
    // Across several columns: each gets the share of the cover that matches its share of
    // the piece's width, taken from running totals so the shares add up exactly.
    const int32_t first = c;
    const int64_t span = hi - lo;
    int64_t before = 0;
    int32_t x = lo;
    for (;; ++c)
    {
        const int32_t columnEnd = std::min(hi, (c + 1) * 256);
        const int64_t upTo = cover * (columnEnd - lo) / span;
        const int64_t piece = upTo - before;
        const int64_t ends = int64_t(x - c * 256) + (columnEnd - c * 256);
        const int32_t right = int32_t((piece * ends) >> 9);
        cells_[c] += winding * (int32_t(piece) - right);
        cells_[c + 1] += winding * right;
        before = upTo;
        x = columnEnd;
        if (columnEnd == hi) break;
    }
    markTouched(first, c + 1);
}

void Rasterizer::combineRow(RGBA* target, CompositeOp op) const
{
    const int32_t x0 = clipX0_ >> 8, x1 = clipX1_ >> 8;
    for (int32_t x = x0; x < x1; ++x)
    {
        const RGBA s = rowBuffer_[x];
        RGBA& d = target[x];
        const uint8_t sc[3] = {s.r, s.g, s.b};
        uint8_t* dc[3] = {&d.r, &d.g, &d.b};
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t t = *dc[i], b = sc[i];
            uint32_t v;
            switch (op)
            {
            case compositeAdd:
                v = std::min<uint32_t>(t + b, 255);
                break;
            case compositeSubtract:
                v = t > b ? t - b : 0;
                break;
            case compositeLighten:
                v = div255(t * (255 - s.a)) + std::max(b, div255(t * s.a));
                break;
            default: // compositeDarken
                v = div255(t * (255 - s.a)) + std::min(b, div255(t * s.a));
                break;
            }
            *dc[i] = uint8_t(std::min<uint32_t>(v, 255));
        }
        d.a = 255;
    }
}

void Rasterizer::rasterize(RGBA* pixels, int64_t pitch, const Blitter& blitter, CompositeOp op)
{
    if (!pathValid_ || extentTop_ >= extentBottom_ || clipX1_ <= clipX0_ ||
        blitter.function == nullptr)
    {
        resetPath();
        return;
    }
    const bool direct = op < compositeAdd || op > compositeDarken;
    const int32_t x0 = clipX0_ >> 8, x1 = clipX1_ >> 8;
    const int32_t firstWord = x0 >> 8, lastWord = x1 >> 8;
    const int32_t rowFirst = extentTop_ >> 8, rowEnd = (extentBottom_ + 255) >> 8;

    int32_t leftSum = 0, rightSum = 0;
    int32_t active = -1;
    for (int32_t r = rowFirst; r < rowEnd; ++r)
    {
        for (int32_t w = firstWord; w <= lastWord; ++w)
            touched_[w] = 0;
        leftSum += leftRows_[r];
        rightSum += rightRows_[r];
        leftRows_[r] = 0;
        rightRows_[r] = 0;
        if (leftSum != 0)
        {
            cells_[x0] += leftSum;
            markTouched(x0, x0);
        }
        if (rightSum != 0)
        {
            cells_[x1] += rightSum;
            markTouched(x1, x1);
        }

        for (int32_t e = rowBuckets_[r]; e >= 0;)
        {
            const int32_t next = edges_[e].next;
            edges_[e].next = active;
            active = e;
            e = next;
        }
        rowBuckets_[r] = -1;
        if (active < 0 && leftSum == 0 && rightSum == 0) continue; // nothing in this row

        const int32_t rowTop = r * 256, rowBottom = rowTop + 256;
        int32_t* link = &active;
        while (*link >= 0)
        {
            Edge& e = edges_[*link];
            const int32_t ya = std::max(e.yStart, rowTop), yb = std::min(e.yEnd, rowBottom);
            const int32_t xa = int32_t(std::clamp<int64_t>(e.x >> 32, clipX0_, clipX1_));
            e.x += e.dx * (yb - ya);
            const int32_t xb = int32_t(std::clamp<int64_t>(e.x >> 32, clipX0_, clipX1_));
            accumulateRow(xa, xb, yb - ya, e.winding);
            if (e.yEnd <= rowBottom)
                *link = e.next;
            else
                link = &e.next;
        }

        RGBA* row = reinterpret_cast<RGBA*>(reinterpret_cast<uint8_t*>(pixels) + r * pitch);
        if (direct)
        {
            blitter.function(blitter.userData, row, cells_.ptr(), touched_.ptr(), x0, x1);
        }
        else
        {
            std::fill(rowBuffer_.ptr() + x0, rowBuffer_.ptr() + x1, RGBA{});
            blitter.function(blitter.userData, rowBuffer_.ptr(), cells_.ptr(), touched_.ptr(), x0,
                             x1);
            combineRow(row, op);
        }
    }
    // The end deltas of spans that reach the last row's bottom edge were never consumed.
    for (int32_t r = rowEnd; r <= rowEnd + 1 && size_t(r) < leftRows_.length(); ++r)
    {
        leftRows_[r] = 0;
        rightRows_[r] = 0;
    }
    edges_.clearContents();
    extentTop_ = INT32_MAX;
    extentBottom_ = INT32_MIN;
}

} // namespace plugkit
