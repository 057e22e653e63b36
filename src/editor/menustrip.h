#pragma once
// The geometry and the click rules shared by the editor's drawn menus: a strip of n equal
// cells, one per value of an integer parameter, along one axis. A foldable menu shows only
// its first cell (the current value) while folded and unfolds on a click there; a fixed menu
// is always unfolded.

#include <cstdint>

namespace vellox
{

enum class MenuAxis : int32_t
{
    vertical = 0,   // first cell at the top
    horizontal = 1, // first cell at the left
};

// truncate(extent / n) in single precision; 0 when there is no cell or no room.
int32_t menuCellLength(int32_t extent, int32_t n);

// The cell of coordinate p along the axis: truncate(p / cellLength), toward zero. A strip
// whose cells have no length has no cells: -1.
int32_t menuCellIndex(int32_t p, int32_t cellLength);

// Hit test in menu coordinates: inside the box (width x height) and, unfolded, in one of the
// n cells; folded, only in the first cell.
bool menuContains(int32_t x, int32_t y, int32_t width, int32_t height, MenuAxis axis, int32_t n,
                  bool isOpen);

// What a click does to a menu.
struct MenuClick
{
    enum Action : int32_t
    {
        ignore,     // not handled: the click goes on to the elements below
        unfold,     // handled
        fold,       // handled: folds (a fixed menu stays as it is)
        reset,      // handled: the parameter takes its default, then a foldable menu folds
        choose,     // handled: value minimum + index, then a foldable menu folds
    };
    Action action = ignore;
    int32_t index = -1; // the cell chosen
};

// c: the cell of the click along the axis; current: the value's index (value - minimum).
// Folded, only the first cell reacts: Alt resets, otherwise it unfolds. Unfolded, a cell is
// chosen (Alt on a cell resets instead) and a click past the last cell folds.
MenuClick decideMenuClick(bool isOpen, int32_t c, int32_t n, int32_t current, bool altPressed);

// The cell drawn as hovered: unfolded, the cell of the last mouse position if there is one;
// folded, the current index if the last mouse position is in the first cell; else -1.
int32_t menuHoveredIndex(bool isOpen, int32_t lastMouseCell, int32_t n, int32_t current);

// Which of the three ground colours cell j takes: 0 normal, 1 hovered, 2 current value.
// menuIsHovered: the menu is the element under the mouse.
int32_t menuCellColorIndex(bool isOpen, int32_t j, int32_t hovered, bool menuIsHovered,
                           int32_t current);

} // namespace vellox
