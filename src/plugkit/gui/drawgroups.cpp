/*
 * Finds where a run of a draw list that can be drawn at the same time ends; each candidate is
 * tested against every element already in the run.
 */
#include "plugkit/gui/drawgroups.h"

namespace plugkit
{

size_t drawGroupEnd(UIElement* const* list, size_t count, size_t start, uint32_t aloneFlag)
{
    size_t end = start + 1;
    if ((list[start]->flags() & aloneFlag) != 0)
        return end;
    for (; end < count && (list[end]->flags() & aloneFlag) == 0; ++end)
    {
        const Box next = list[end]->position();
        for (size_t k = start; k < end; ++k)
            if (next.intersects(list[k]->position()))
                return end;
    }
    return end;
}

} // namespace plugkit
