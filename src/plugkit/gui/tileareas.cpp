/*
 * Splits each non-empty box into row-major tiles of at most maxWidth by maxHeight, appending them
 * to tiles without clearing it first.
 */
#include "plugkit/gui/tileareas.h"

#include <algorithm>

#include "plugkit/core/fatal.h"

namespace plugkit
{

void tileAreas(const Vec<Box>& boxes, int32_t maxWidth, int32_t maxHeight, Vec<Box>& tiles)
{
    if (maxWidth <= 0 || maxHeight <= 0)
        fatalError("tileAreas needs a positive tile size");
    for (const Box& box : boxes)
    {
        if (box.empty())
            continue;
        // 64-bit: a box near the coordinate limits must not overflow the tile arithmetic.
        const int64_t w = box.width(), h = box.height();
        // Ceiling division: h = 150 with maxHeight = 64 gives 3 rows, the last covering 22 pixels
        // (y from 128 to 150).
        const int64_t rows = (h + maxHeight - 1) / maxHeight;
        const int64_t columns = (w + maxWidth - 1) / maxWidth;
        for (int64_t r = 0; r < rows; ++r)
        {
            const int32_t y0 = int32_t(box.min.y + r * maxHeight);
            // The min keeps the last row inside the box; the same holds for the last column below.
            const int32_t y1 = int32_t(box.min.y + std::min((r + 1) * maxHeight, h));
            for (int64_t c = 0; c < columns; ++c)
            {
                const int32_t x0 = int32_t(box.min.x + c * maxWidth);
                const int32_t x1 = int32_t(box.min.x + std::min((c + 1) * maxWidth, w));
                tiles.pushBack(Box{{x0, y0}, {x1, y1}});
            }
        }
    }
}

} // namespace plugkit
