/*
 * Turns the boxes pulled from the two dirty lists into the per-frame lists, in a fixed order. Raw
 * and lighting boxes are clipped and made disjoint, and lighting boxes are grown by the margin.
 * The composite, raw-redraw and display lists are then each built from those by
 * removeOverlappingAreas, using a reused work list.
 */
#include "plugkit/gui/framerectangles.h"

#include <algorithm>

#include "plugkit/gui/disjointareas.h"
#include "plugkit/gui/tileareas.h"

namespace plugkit
{

namespace
{

// Replaces `list` by the disjoint version of its boxes clipped to (0, 0, w, h).
void clipAndMakeDisjoint(Vec<Box>& list, int32_t w, int32_t h, Vec<Box>& work)
{
    work.clearContents();
    for (const Box& box : list)
        if (!box.empty())
            work.pushBack(box.clip(w, h));
    list.clearContents();
    // Clipping can leave empty boxes; removeOverlappingAreas skips any box whose area is 0 or
    // less, so none of them reach the list.
    removeOverlappingAreas(work, list);
}

void copyInto(const Vec<Box>& from, Vec<Box>& to)
{
    to.clearContents();
    to.pushBack(from.ptr(), from.length());
}

} // namespace

FrameRectangles::FrameRectangles()
{
    // Every list, the work lists included, gets the same reserve as a dirty list, so a frame whose
    // lists stay within that reserve does not grow them.
    for (Vec<Box>* list : {&rectsRaw, &rectsPBR, &rectsPBRWithMargin, &rectsToComposite,
                           &compositeTiles, &rectsToRedrawRaw, &rectsToDisplay,
                           &rectsToDisplayDisjoint, &work_, &union_})
        list->reserve(DirtyRectList::reservedBoxes);
}

void FrameRectangles::pullFrom(DirtyRectList& rawList, DirtyRectList& pbrList)
{
    rawList.pullAllRectangles(rectsRaw);
    pbrList.pullAllRectangles(rectsPBR);
}

void FrameRectangles::recomputeDerived(int32_t userWidth, int32_t userHeight,
                                       int32_t updateMargin, const Box& userArea)
{
    const int32_t W = userWidth, H = userHeight;
    clipAndMakeDisjoint(rectsRaw, W, H, work_);
    clipAndMakeDisjoint(rectsPBR, W, H, work_);

    const int32_t m = std::max(updateMargin, 0);
    rectsPBRWithMargin.clearContents();
    for (const Box& b : rectsPBR)
    {
        // 64-bit so that a large margin cannot wrap around.
        auto grow = [](int32_t v, int64_t by, int32_t limit)
        { return int32_t(std::clamp<int64_t>(int64_t(v) + by, 0, limit)); };
        // Example: box (2, 10)-(20, 20) with margin 4 in a 100 x 100 interface becomes (0, 6)-(24,
        // 24). Grown boxes may overlap each other, hence the disjoint pass below.
        rectsPBRWithMargin.pushBack(Box{{grow(b.min.x, -m, W), grow(b.min.y, -m, H)},
                                        {grow(b.max.x, m, W), grow(b.max.y, m, H)}});
    }

    copyInto(rectsPBRWithMargin, work_);
    rectsToComposite.clearContents();
    removeOverlappingAreas(work_, rectsToComposite);

    compositeTiles.clearContents();
    tileAreas(rectsToComposite, compositeTileSize, compositeTileSize, compositeTiles);

    // The raw redraw areas include the margin boxes, so raw elements repaint over every pixel that
    // the composited copy replaces.
    copyInto(rectsPBRWithMargin, union_);
    union_.pushBack(rectsRaw.ptr(), rectsRaw.length());
    rectsToRedrawRaw.clearContents();
    removeOverlappingAreas(union_, rectsToRedrawRaw);

    // The union as the work list left it: its boxes still cover exactly the same area.
    rectsToDisplay.clearContents();
    for (const Box& b : union_)
    {
        const Box shown = b.translate(userArea.min).intersection(userArea);
        if (!shown.empty())
            rectsToDisplay.pushBack(shown);
    }

    copyInto(rectsToDisplay, work_);
    rectsToDisplayDisjoint.clearContents();
    removeOverlappingAreas(work_, rectsToDisplayDisjoint);
}

Box FrameRectangles::displayBounds() const
{
    Box bounds;
    for (const Box& b : rectsToDisplay)
        bounds = bounds.expand(b);
    return bounds;
}

void FrameRectangles::endFrame()
{
    rectsRaw.clearContents();
    rectsPBR.clearContents();
}

} // namespace plugkit
