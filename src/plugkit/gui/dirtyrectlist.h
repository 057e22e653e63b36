#pragma once
// DirtyRectList: the areas of the user interface that changed since the last frame, kept as
// non-empty, pairwise disjoint boxes behind the list's own mutex. Any thread marks areas; the
// window's event thread pulls them once per tick.
//
// Storage is reserved up front and never shrinks, so steady-state marking does not allocate.

#include <cstddef>

#include "plugkit/core/mutex.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"

namespace plugkit
{

class DirtyRectList
{
public:
    // Boxes the list holds before its storage first grows.
    static constexpr size_t reservedBoxes = 256;

    DirtyRectList();
    DirtyRectList(const DirtyRectList&) = delete;
    DirtyRectList& operator=(const DirtyRectList&) = delete;

    // [any thread] Adds a changed area, keeping the boxes disjoint: a box already covered adds
    // nothing, listed boxes it covers are removed, and listed boxes it overlaps are cut down to
    // their parts outside it. An empty box is ignored. Waits for the lock; may grow the storage.
    void addRect(const Box& box);

    // [any thread, audio thread included] addRect without waiting and without allocating.
    // Returns false, changing nothing, when another thread holds the lock or when the reserved
    // storage cannot take the result; the caller then records the change some other way.
    // An empty box is accepted (true) and ignored.
    bool tryAddRect(const Box& box);

    // [main thread] Under the lock, appends every box to `out` and empties the list.
    void pullAllRectangles(Vec<Box>& out);

    // [any thread] A copy of the boxes, under the lock (for inspection).
    void copyRectangles(Vec<Box>& out);

    // Boxes the storage can hold without growing.
    size_t capacity();

private:
    friend struct DirtyRectListProbe; // tests hold the lock from another thread

    void addLocked(const Box& box);
    // Boxes the storage must hold at any moment while `box` is added (the list's length when
    // the box is already covered).
    size_t roomNeededFor(const Box& box) const;

    UncheckedMutex mutex_;
    Vec<Box> rects_;
};

} // namespace plugkit
