#include "plugkit/gui/disjointareas.h"

namespace plugkit
{

namespace
{

// The four candidate pieces of outer - inner, in their fixed order.
void partsOutside(const Box& e, const Box& i, Box parts[4])
{
    parts[0] = Box{{e.min.x, e.min.y}, {e.max.x, i.min.y}}; // top
    parts[1] = Box{{e.min.x, i.min.y}, {i.min.x, i.max.y}}; // left
    parts[2] = Box{{i.max.x, i.min.y}, {e.max.x, i.max.y}}; // right
    parts[3] = Box{{e.min.x, i.max.y}, {e.max.x, e.max.y}}; // bottom
}

} // namespace

void appendPartsOutside(const Box& outer, const Box& inner, Vec<Box>& out)
{
    Box parts[4];
    partsOutside(outer, inner, parts);
    for (const Box& part : parts)
        if (!part.empty())
            out.pushBack(part);
}

int32_t countPartsOutside(const Box& outer, const Box& inner)
{
    Box parts[4];
    partsOutside(outer, inner, parts);
    int32_t count = 0;
    for (const Box& part : parts)
        count += part.empty() ? 0 : 1;
    return count;
}

void removeOverlappingAreas(Vec<Box>& boxes, Vec<Box>& result)
{
    // boxes grows while it is walked: pieces of split boxes go to its end and are taken in turn.
    for (size_t index = 0; index < boxes.length(); ++index)
    {
        const Box a = boxes[index];
        if (a.area() <= 0)
            continue;

        bool overlapped = false;
        Box b, common;
        size_t j = index + 1;
        while (j < boxes.length())
        {
            b = boxes[j];
            if (a.contains(b))
            {
                boxes.removeAndReplaceByLastElement(j); // look at position j again
                continue;
            }
            common = a.intersection(b);
            if (!common.empty())
            {
                overlapped = true;
                break;
            }
            ++j;
        }

        if (!overlapped)
            result.pushBack(a);
        else if (!b.contains(a))
            appendPartsOutside(a, common, boxes);
        // else: a lies inside a later box and is dropped.
    }
}

} // namespace plugkit
