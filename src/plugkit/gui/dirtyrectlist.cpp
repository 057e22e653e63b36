#include "plugkit/gui/dirtyrectlist.h"

#include <algorithm>

#include "plugkit/gui/disjointareas.h"

namespace plugkit
{

DirtyRectList::DirtyRectList()
{
    makeMutex(mutex_);
    rects_.reserve(reservedBoxes);
}

void DirtyRectList::addRect(const Box& box)
{
    if (box.empty())
        return;
    MutexLocker lock(mutex_);
    addLocked(box);
}

bool DirtyRectList::tryAddRect(const Box& box)
{
    if (box.empty())
        return true;
    if (!mutex_.tryLock())
        return false;
    const bool fits = roomNeededFor(box) <= rects_.capacity();
    if (fits)
        addLocked(box);
    mutex_.unlock();
    return fits;
}

void DirtyRectList::pullAllRectangles(Vec<Box>& out)
{
    MutexLocker lock(mutex_);
    out.pushBack(rects_.ptr(), rects_.length());
    rects_.clearContents();
}

void DirtyRectList::copyRectangles(Vec<Box>& out)
{
    MutexLocker lock(mutex_);
    out.pushBack(rects_.ptr(), rects_.length());
}

size_t DirtyRectList::capacity()
{
    MutexLocker lock(mutex_);
    return rects_.capacity();
}

void DirtyRectList::addLocked(const Box& box)
{
    // The list is disjoint and every piece appended below lies outside `box`, so the pieces
    // are passed over when the walk reaches them.
    size_t i = 0;
    while (i < rects_.length())
    {
        const Box e = rects_[i];
        if (e.contains(box))
            return; // already covered
        if (box.contains(e))
        {
            rects_.removeAndReplaceByLastElement(i);
            continue;
        }
        const Box common = e.intersection(box);
        if (!common.empty())
        {
            rects_.removeAndReplaceByLastElement(i);
            appendPartsOutside(e, common, rects_);
            continue;
        }
        ++i;
    }
    rects_.pushBack(box);
}

size_t DirtyRectList::roomNeededFor(const Box& box) const
{
    // Before the new box is appended the list only shrinks (covered boxes) or grows by the
    // pieces of split boxes, so it never exceeds length + growth; appending the box comes last.
    size_t growth = 0, removed = 0;
    for (const Box& e : rects_)
    {
        if (e.contains(box))
            return rects_.length();
        if (box.contains(e))
        {
            ++removed;
            continue;
        }
        const Box common = e.intersection(box);
        if (!common.empty())
            growth += size_t(countPartsOutside(e, common)) - 1;
    }
    const size_t n = rects_.length();
    return std::max(n + growth, n - removed + growth + 1);
}

} // namespace plugkit
