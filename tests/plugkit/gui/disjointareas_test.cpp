/*
 * Checks the box-splitting helpers. appendPartsOutside must cut an outer box around an inner one
 * into up to four pieces in a fixed order (top band, left, right, bottom band), and
 * countPartsOutside must agree on how many. removeOverlappingAreas must turn a list into
 * non-overlapping boxes appended to the output. Small sets are checked for exact order, and random
 * sets for covering the same pixels once each.
 */
#include "plugkit/gui/disjointareas.h"

#include <gtest/gtest.h>

#include "boxsets.h"

using namespace plugkit;
using boxsets::box;

TEST(AppendPartsOutside, PiecesInFixedOrderOnlyWhereNonEmpty)
{
    struct Case
    {
        const char* what;
        Box outer, inner;
        std::vector<Box> expected;
    };
    // Worked case: inner (3,4,6,7) in (0,0,10,10) gives the top rows y<4 at full width, then x<3
    // and x>=6 for rows 4 to 7, then the rows y>=7. Pieces with no area are left out, so an inner
    // box touching the bottom right leaves only the top and left pieces.
    const Case cases[] = {
        {"inner touches the bottom right", box(0, 0, 10, 10), box(5, 5, 10, 10),
         {box(0, 0, 10, 5), box(0, 5, 5, 10)}},
        {"inner in the middle", box(0, 0, 10, 10), box(3, 4, 6, 7),
         {box(0, 0, 10, 4), box(0, 4, 3, 7), box(6, 4, 10, 7), box(0, 7, 10, 10)}},
        {"inner a full-height band", box(0, 0, 10, 10), box(4, 0, 6, 10),
         {box(0, 0, 4, 10), box(6, 0, 10, 10)}},
        {"inner a full-width band", box(0, 0, 10, 10), box(0, 2, 10, 3),
         {box(0, 0, 10, 2), box(0, 3, 10, 10)}},
        {"inner is the whole box", box(0, 0, 10, 10), box(0, 0, 10, 10), {}},
    };
    for (const Case& c : cases)
    {
        Vec<Box> out;
        appendPartsOutside(c.outer, c.inner, out);
        EXPECT_EQ(boxsets::toStd(out), c.expected) << c.what;
        // The count must match the pieces appended, down to zero when the inner box covers the
        // outer one.
        EXPECT_EQ(countPartsOutside(c.outer, c.inner), int32_t(c.expected.size())) << c.what;
    }
}

TEST(RemoveOverlappingAreas, SmallSets)
{
    struct Case
    {
        const char* what;
        std::vector<Box> in;
        std::vector<Box> expected; // exact order
    };
    // Later boxes stay whole while earlier ones are cut or dropped, and boxes with zero width or
    // height are removed.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"disjoint boxes are kept in order", {box(0, 0, 2, 2), box(5, 5, 6, 6)},
         {box(0, 0, 2, 2), box(5, 5, 6, 6)}},
        {"touching edges do not overlap", {box(0, 0, 2, 2), box(2, 0, 4, 2)},
         {box(0, 0, 2, 2), box(2, 0, 4, 2)}},
        {"empty boxes disappear", {box(3, 3, 3, 9), box(0, 0, 1, 1), box(4, 4, 8, 4)},
         {box(0, 0, 1, 1)}},
        {"a later box inside an earlier one is removed", {box(0, 0, 10, 10), box(2, 2, 4, 4)},
         {box(0, 0, 10, 10)}},
        {"an earlier box inside a later one is dropped", {box(2, 2, 4, 4), box(0, 0, 10, 10)},
         {box(0, 0, 10, 10)}},
        {"duplicates collapse", {box(1, 1, 3, 3), box(1, 1, 3, 3), box(1, 1, 3, 3)},
         {box(1, 1, 3, 3)}},
        // The first box is cut around the overlap; its pieces come after the second box.
        {"overlap splits the earlier box", {box(0, 0, 10, 10), box(5, 5, 15, 15)},
         {box(5, 5, 15, 15), box(0, 0, 10, 5), box(0, 5, 5, 10)}},
    };
    for (const Case& c : cases)
    {
        Vec<Box> in, out;
        for (const Box& b : c.in)
            in.pushBack(b);
        // The output is not cleared first; results are appended after whatever it holds.
        removeOverlappingAreas(in, out);
        EXPECT_EQ(boxsets::toStd(out), c.expected) << c.what;
    }
}

TEST(RemoveOverlappingAreas, AppendsToWhatTheResultHeld)
{
    Vec<Box> in, out;
    out.pushBack(box(100, 100, 101, 101));
    in.pushBack(box(0, 0, 1, 1));
    removeOverlappingAreas(in, out);
    EXPECT_EQ(boxsets::toStd(out), (std::vector<Box>{box(100, 100, 101, 101), box(0, 0, 1, 1)}));
}

// Random sets, dense enough that boxes overlap in every way: the result must cover exactly the
// same pixels, each once.
TEST(RemoveOverlappingAreas, RandomSetsBecomeExactDisjointCovers)
{
    // Fixed seeds make every run repeatable, and a failure reports its seed.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        boxsets::BoxSource source(seed);
        const int count = 1 + int(source.next(30));
        std::vector<Box> boxes;
        Vec<Box> in, out;
        for (int i = 0; i < count; ++i)
        {
            boxes.push_back(source.nextBox(48, 40, 24));
            // The copy in boxes is taken before the call because the work list may be changed by
            // it.
            in.pushBack(boxes.back());
        }
        removeOverlappingAreas(in, out);
        // An empty message means the check found no pixel missed or covered twice.
        EXPECT_EQ(boxsets::checkDisjointCover(boxes, boxsets::toStd(out), 48, 40), "")
            << "seed " << seed;
        // The work list as left behind still covers the same union (later stages read it).
        EXPECT_EQ(boxsets::checkDisjointCover(boxsets::toStd(in), boxsets::toStd(out), 48, 40), "")
            << "seed " << seed;
    }
}
