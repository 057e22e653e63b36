#pragma once
// FrameRectangles: the rectangle sets one frame works on, pulled from the two dirty lists and
// derived from them. Coordinates are user-interface pixels except the display lists, which
// are window pixels. Every array is reused from frame to frame.
//
//   rectsRaw               raw-layer areas, clipped to the user interface, disjoint
//   rectsPBR               lighting-layer areas, clipped, disjoint: what lighting elements redraw
//   rectsPBRWithMargin     each rectsPBR box grown by the update margin, clipped
//   rectsToComposite       rectsPBRWithMargin made disjoint
//   compositeTiles         rectsToComposite cut into tiles of at most 64 x 64
//   rectsToRedrawRaw       rectsPBRWithMargin and rectsRaw made disjoint: where the composited
//                          picture is copied into the raw layer and raw elements redraw
//   rectsToDisplay         that union moved by userArea.min and clipped to userArea (empty
//                          pieces left out)
//   rectsToDisplayDisjoint rectsToDisplay made disjoint: what is copied to the window buffer
//
// [main thread] Used by the editor root on the window's event thread.

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/gui/dirtyrectlist.h"

namespace plugkit
{

class FrameRectangles
{
public:
    static constexpr int32_t compositeTileSize = 64;

    FrameRectangles();
    FrameRectangles(const FrameRectangles&) = delete;
    FrameRectangles& operator=(const FrameRectangles&) = delete;

    // Appends every box of the raw list to rectsRaw and every box of the lighting list to
    // rectsPBR, emptying both lists.
    void pullFrom(DirtyRectList& rawList, DirtyRectList& pbrList);

    // Rebuilds everything below rectsRaw and rectsPBR for a user interface of userWidth x
    // userHeight shown at userArea of the window. rectsRaw and rectsPBR are clipped and made
    // disjoint in place first. A negative margin counts as 0 (it would turn boxes inside out).
    void recomputeDerived(int32_t userWidth, int32_t userHeight, int32_t updateMargin,
                          const Box& userArea);

    // Bounding box of rectsToDisplay (empty when nothing is to be shown).
    Box displayBounds() const;

    // Empties rectsRaw and rectsPBR at the end of a frame; the derived lists stay until the
    // next recomputeDerived.
    void endFrame();

    Vec<Box> rectsRaw;
    Vec<Box> rectsPBR;
    Vec<Box> rectsPBRWithMargin;
    Vec<Box> rectsToComposite;
    Vec<Box> compositeTiles;
    Vec<Box> rectsToRedrawRaw;
    Vec<Box> rectsToDisplay;
    Vec<Box> rectsToDisplayDisjoint;

private:
    // Work lists consumed by removeOverlappingAreas.
    Vec<Box> work_;
    Vec<Box> union_;
};

} // namespace plugkit
