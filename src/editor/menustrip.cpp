/*
 * Pure functions for a strip menu's cells, hit test, click outcome and cell colours, with no
 * shared state. menuCellLength feeds menuCellIndex, and menuContains uses both. decideMenuClick
 * and menuHoveredIndex take a cell index from these, and that hovered index feeds
 * menuCellColorIndex.
 */
#include "editor/menustrip.h"

namespace vellox
{

int32_t menuCellLength(int32_t extent, int32_t n)
{
    if (n <= 0 || extent <= 0)
        return 0;
    // Truncation leaves spare pixels at the far end: with extent 100 and n 3 each cell is 33, so p
    // 99 maps to index 3.
    return int32_t(float(extent) / float(n));
}

int32_t menuCellIndex(int32_t p, int32_t cellLength)
{
    if (cellLength <= 0)
        return -1;
    return int32_t(float(p) / float(cellLength));
}

bool menuContains(int32_t x, int32_t y, int32_t width, int32_t height, MenuAxis axis, int32_t n,
                  bool isOpen)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return false;
    const bool vertical = axis == MenuAxis::vertical;
    const int32_t cell = menuCellIndex(vertical ? y : x, menuCellLength(vertical ? height : width, n));
    // Index n, from those spare pixels, fails this test, so an unfolded menu misses them.
    return isOpen ? cell >= 0 && cell < n : cell == 0;
}

MenuClick decideMenuClick(bool isOpen, int32_t c, int32_t n, int32_t current, bool altPressed)
{
    int32_t k;
    if (isOpen)
    {
        if (c < 0)
            return {MenuClick::fold, -1};
        k = c < n ? c : -1;
    }
    else
    {
        if (c != 0)
            return {MenuClick::ignore, -1};
        // Folded, the one visible cell stands for the current value, so the click acts on its
        // index.
        k = current;
    }
    // Alt takes precedence over unfolding or choosing whenever the click lands on a cell.
    if (altPressed && k != -1)
        return {MenuClick::reset, k};
    if (!isOpen)
        return k == -1 ? MenuClick{MenuClick::ignore, -1} : MenuClick{MenuClick::unfold, k};
    if (k == -1)
        return {MenuClick::fold, -1};
    return {MenuClick::choose, k};
}

int32_t menuHoveredIndex(bool isOpen, int32_t lastMouseCell, int32_t n, int32_t current)
{
    if (isOpen)
        return lastMouseCell >= 0 && lastMouseCell < n ? lastMouseCell : -1;
    return lastMouseCell == 0 ? current : -1;
}

int32_t menuCellColorIndex(bool isOpen, int32_t j, int32_t hovered, bool menuIsHovered,
                           int32_t current)
{
    if (isOpen)
    {
        if (j == hovered && menuIsHovered)
            return 1;
        return j == current ? 2 : 0;
    }
    // Folded, the single visible cell takes colour 2 only when hovered, never colour 1.
    return menuIsHovered && hovered == current ? 2 : 0;
}

} // namespace vellox
