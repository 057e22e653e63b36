#include "editor/menustrip.h"

#include <gtest/gtest.h>

using namespace vellox;

TEST(MenuStrip, CellsOfTheEditorsMenus)
{
    // Preset menu at scale 1: 18 rows of 28 in 520 pixels (16 spare); texture menu 4 cells of
    // 75; filter mode menu 2 of 60. Short strips get cells of no length.
    EXPECT_EQ(menuCellLength(520, 18), 28);
    EXPECT_EQ(menuCellLength(300, 4), 75);
    EXPECT_EQ(menuCellLength(120, 2), 60);
    EXPECT_EQ(menuCellLength(338, 18), 18); // scale 0.65
    EXPECT_EQ(menuCellLength(17, 18), 0);
    EXPECT_EQ(menuCellLength(0, 4), 0);
    EXPECT_EQ(menuCellLength(100, 0), 0);

    EXPECT_EQ(menuCellIndex(0, 28), 0);
    EXPECT_EQ(menuCellIndex(27, 28), 0);
    EXPECT_EQ(menuCellIndex(28, 28), 1);
    EXPECT_EQ(menuCellIndex(519, 28), 18); // past the last cell
    EXPECT_EQ(menuCellIndex(-27, 28), 0);  // toward zero
    EXPECT_EQ(menuCellIndex(-28, 28), -1);
    EXPECT_EQ(menuCellIndex(5, 0), -1);    // no division by a zero length
}

TEST(MenuStrip, HitTestFoldedAndUnfolded)
{
    struct Case
    {
        int x, y;
        bool isOpen;
        bool contained;
    };
    // The preset menu, 90 x 520, vertical, 18 cells of 28.
    const Case preset[] = {
        {45, 10, false, true},   {45, 30, false, false},  {45, 27, false, true},
        {45, 28, false, false},  {45, 30, true, true},    {45, 503, true, true},
        {45, 504, true, false},  {45, 519, true, false},  {-1, 10, true, false},
        {90, 10, true, false},   {45, -1, false, false},  {45, 520, true, false},
        {0, 0, false, true},     {89, 0, false, true},
    };
    for (const Case& c : preset)
        EXPECT_EQ(menuContains(c.x, c.y, 90, 520, MenuAxis::vertical, 18, c.isOpen), c.contained)
            << c.x << ", " << c.y << (c.isOpen ? " unfolded" : " folded");

    // The texture menu, 300 x 30, horizontal: folded only its first 75 pixels take the mouse.
    EXPECT_TRUE(menuContains(74, 29, 300, 30, MenuAxis::horizontal, 4, false));
    EXPECT_FALSE(menuContains(75, 15, 300, 30, MenuAxis::horizontal, 4, false));
    EXPECT_TRUE(menuContains(299, 15, 300, 30, MenuAxis::horizontal, 4, true));
    // A strip too short for its cells takes nothing.
    EXPECT_FALSE(menuContains(5, 5, 17, 30, MenuAxis::horizontal, 18, true));
    EXPECT_FALSE(menuContains(0, 0, 17, 30, MenuAxis::horizontal, 18, false));
}

TEST(MenuStrip, ClickRules)
{
    struct Case
    {
        bool isOpen;
        int c;
        bool alt;
        MenuClick::Action action;
        int index;
    };
    // n = 4 cells, current index 2.
    const Case cases[] = {
        {false, 0, false, MenuClick::unfold, 2},
        {false, 1, false, MenuClick::ignore, -1},
        {false, -1, false, MenuClick::ignore, -1},
        {false, 0, true, MenuClick::reset, 2},
        {false, 3, true, MenuClick::ignore, -1},
        {true, 0, false, MenuClick::choose, 0},
        {true, 2, false, MenuClick::choose, 2}, // the current value again
        {true, 3, false, MenuClick::choose, 3},
        {true, 4, false, MenuClick::fold, -1},  // past the last cell
        {true, -1, false, MenuClick::fold, -1},
        {true, 1, true, MenuClick::reset, 1},
        {true, 4, true, MenuClick::fold, -1},   // Alt past the cells: no reset
        {true, -1, true, MenuClick::fold, -1},
    };
    for (const Case& c : cases)
    {
        const MenuClick r = decideMenuClick(c.isOpen, c.c, 4, 2, c.alt);
        EXPECT_EQ(r.action, c.action) << (c.isOpen ? "unfolded, cell " : "folded, cell ") << c.c
                                      << (c.alt ? " with Alt" : "");
        EXPECT_EQ(r.index, c.index) << c.c;
    }
}

TEST(MenuStrip, HoverAndGroundColours)
{
    // Unfolded: the cell under the mouse, or none past the cells.
    EXPECT_EQ(menuHoveredIndex(true, 3, 4, 1), 3);
    EXPECT_EQ(menuHoveredIndex(true, 4, 4, 1), -1);
    EXPECT_EQ(menuHoveredIndex(true, -1, 4, 1), -1);
    // Folded: the first cell shows the current value.
    EXPECT_EQ(menuHoveredIndex(false, 0, 4, 1), 1);
    EXPECT_EQ(menuHoveredIndex(false, 2, 4, 1), -1);

    struct Case
    {
        bool isOpen;
        int j, hovered;
        bool menuHovered;
        int colour;
    };
    // Current index 1.
    const Case cases[] = {
        {true, 3, 3, true, 1},   {true, 3, 3, false, 0},  {true, 1, 3, true, 2},
        {true, 1, 1, true, 1},   {true, 1, 1, false, 2},  {true, 0, 3, true, 0},
        {false, 0, 1, true, 2},  {false, 0, 1, false, 0}, {false, 0, -1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuCellColorIndex(c.isOpen, c.j, c.hovered, c.menuHovered, 1), c.colour)
            << (c.isOpen ? "unfolded " : "folded ") << c.j << " " << c.hovered << " " << c.menuHovered;
}
