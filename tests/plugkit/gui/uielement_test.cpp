// UIElement: hit order, input dispatch and its slots, visibility, dirty marking, draw lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugkit/gui/recordingelement.h"

namespace
{

using namespace guitest;

// Empties the list and returns its boxes sorted by top edge, then left edge, so expectations do
// not depend on the order the list keeps; the fixture also calls it just to clear the lists.
std::vector<Box> pull(DirtyRectList& list)
{
    Vec<Box> boxes;
    list.pullAllRectangles(boxes);
    std::vector<Box> out(boxes.begin(), boxes.end());
    // std::sort is not stable, so two boxes with the same top-left corner come out in no defined
    // order.
    std::sort(out.begin(), out.end(), [](const Box& a, const Box& b) {
        return std::tie(a.min.y, a.min.x) < std::tie(b.min.y, b.min.x);
    });
    return out;
}

// A root of 200 x 100 that declines everything, with a log for its children.
struct TreeState
{
    // The root declines clicks and wheel turns, so an entry such as "root.click" in the log shows
    // that an event fell through every child; its animated flag makes "root.animate" appear when
    // animating.
    TreeState()
    {
        // Allocated with mallocNew, so the destructor frees it with destroyFree.
        root = mallocNew<RecordingElement>(&ctx, &log, "root", uiFlagRaw | uiFlagAnimated);
        root->clickAnswer = clickUnhandled;
        root->wheelAnswer = false;
        root->setPosition(Box{{0, 0}, {200, 100}});
        // setPosition marks the root's area, so the lists and log are emptied here and every test
        // starts from nothing.
        clearMarks();
    }
    ~TreeState() { destroyFree(root); }
    // Copying is deleted because two copies would both free the same root pointer.
    TreeState(const TreeState&) = delete;
    TreeState& operator=(const TreeState&) = delete;

    void clearMarks()
    {
        // Both layers are drained, because an element may be marked on either list depending on
        // its flags.
        pull(ctx.dirtyListRaw());
        pull(ctx.dirtyListPBR());
        log.clear();
    }
    // A null parent means the root, and flags default to raw only; z defaults to 0, so siblings
    // fall back to insertion order.
    RecordingElement* add(const char* name, Box box, int32_t z = 0, UIElement* parent = nullptr,
                          uint32_t flags = uiFlagRaw)
    {
        RecordingElement* e = addRecording(parent != nullptr ? parent : root, &log, name, box, flags, z);
        return e;
    }
    // Points are in the root's space; since the root sits at (0,0), a child's box is given in the
    // same numbers.
    bool click(int32_t x, int32_t y) { return root->mouseClick(x, y, MouseButton::left, false, {}); }
    bool move(int32_t x, int32_t y) { return root->mouseMove(x, y, 0, 0, {}, false); }

    UIContext ctx;
    Log log;
    RecordingElement* root = nullptr;
};

// Joins gtest's fixture with TreeState, so tests call add, click and move directly; a test needing
// several fresh trees builds its own TreeState locals.
class Tree : public ::testing::Test, public TreeState
{
};

// kLeft spans (10,10)-(60,60) and kOverlapping spans (30,30)-(90,90); they share (30,30)-(60,60),
// so the point (40,40) lies in both.
const Box kLeft{{10, 10}, {60, 60}};
const Box kOverlapping{{30, 30}, {90, 90}};

// Among overlapping siblings the highest z-order is tested first, then the latest added.
TEST_F(Tree, OverlappingSiblingsAreHitByZOrderThenLastAdded)
{
    // The z-order given to each sibling and the name of the one expected to receive the click.
    struct Case
    {
        int32_t zFirst, zSecond;
        const char* receiver;
    };
    // Equal z, as in (0,0) and (7,7), goes to "second", the later one; a higher z for first, as in
    // (1,0) and (8,7), goes to "first"; (0,1) goes to "second".
    for (const Case& c : {Case{0, 0, "second"}, Case{1, 0, "first"}, Case{0, 1, "second"},
                          Case{7, 7, "second"}, Case{8, 7, "first"}})
    {
        // Each case builds a tree of its own, so siblings from earlier cases cannot take the
        // click.
        TreeState t;
        t.add("first", kLeft, c.zFirst);
        t.add("second", kOverlapping, c.zSecond);
        EXPECT_TRUE(t.click(40, 40));
        ASSERT_FALSE(t.log.empty());
        EXPECT_EQ(std::string(c.receiver) + ".click", t.log[0])
            << "z " << c.zFirst << ", " << c.zSecond;
    }
}

TEST_F(Tree, ClickCoordinatesAreLocal)
{
    RecordingElement* e = add("e", kOverlapping);
    // (31,45) minus kOverlapping's corner (30,30) gives the local point (1,15).
    click(31, 45);
    EXPECT_EQ((Vector{1, 15}), e->lastClick);
}

// A parent that declines a point it contains hides its children of lower z-order there;
// children at or above its z-order are asked before it.
TEST_F(Tree, ParentDecliningAClickHidesItsLowerChildren)
{
    // The panel (z 5) covers (0,0)-(100,100) and declines; below (z 4) sits inside it at kLeft, so
    // the click at (20,20) passes from the panel straight to the root.
    RecordingElement* panel = add("panel", Box{{0, 0}, {100, 100}}, 5);
    panel->clickAnswer = clickUnhandled;
    RecordingElement* below = add("below", kLeft, 4, panel);
    EXPECT_FALSE(click(20, 20));
    EXPECT_EQ((Log{"panel.click", "root.click"}), log);
    EXPECT_EQ((Vector{-1, -1}), below->lastClick); // never asked

    log.clear();
    below->setZOrder(5); // same level as the parent: asked first
    EXPECT_TRUE(click(20, 20));
    EXPECT_EQ("below.click", log.at(0));

    // Outside the parent the lower child is still reached (nothing declined there).
    log.clear();
    below->setZOrder(4);
    // Moved to (150,10)-(190,50), outside the panel's box, so at (160,20) no declining parent
    // covers it.
    below->setPosition(Box{{150, 10}, {190, 50}});
    EXPECT_TRUE(click(160, 20));
    EXPECT_EQ("below.click", log.at(0));
}

TEST_F(Tree, ContainsIsHalfOpenAndLocal)
{
    RecordingElement* e = add("e", kLeft);
    // Coordinates are local: kLeft is 50 wide and high, so 0 to 49 are inside while 50 and -1 are
    // outside; the min edge is included and the max edge is not.
    EXPECT_TRUE(e->contains(0, 0));
    EXPECT_TRUE(e->contains(49, 49));
    EXPECT_FALSE(e->contains(-1, 0));
    EXPECT_FALSE(e->contains(0, -1));
    EXPECT_FALSE(e->contains(50, 0));
    EXPECT_FALSE(e->contains(0, 50));
}

// Invisible elements, and everything under an invisible parent, get no input and are not
// drawn, but keep animating.
TEST_F(Tree, InvisibleElementsGetNoInputAndAreNotDrawnButAnimate)
{
    RecordingElement* hidden = add("hidden", kLeft, 0, nullptr, uiFlagRaw | uiFlagAnimated);
    hidden->setVisible(false);
    RecordingElement* group = add("group", Box{{100, 0}, {200, 100}}, 0, nullptr, uiFlagPBR);
    RecordingElement* child = add("child", Box{{120, 20}, {140, 40}}, 0, group,
                                  uiFlagRaw | uiFlagPBR | uiFlagAnimated);
    group->setVisible(false);
    // The child's own visibility was never changed; visibilityStatus is false because its parent
    // is hidden.
    EXPECT_FALSE(child->visibilityStatus());
    log.clear();

    EXPECT_FALSE(click(20, 20));
    EXPECT_FALSE(click(130, 30));
    EXPECT_FALSE(root->mouseWheel(20, 20, 0, 1, {}));
    EXPECT_FALSE(root->mouseWheel(130, 30, 0, 1, {}));
    // These moves only hover the root, whose enter and move entries are the only ones the loop
    // below accepts.
    move(130, 30);
    move(20, 20);
    // Only the root (declining) and its hover remain.
    for (const std::string& entry : log)
        EXPECT_EQ(0u, entry.rfind("root.", 0)) << entry;

    // Only the root is drawn: hidden and child are excluded, and the group's PBR layer is dropped
    // with it, leaving the PBR list empty.
    Vec<UIElement*> raw, pbr;
    root->getDrawLists(raw, pbr);
    ASSERT_EQ(1u, raw.length());
    EXPECT_EQ(root, raw[0]);
    EXPECT_EQ(0u, pbr.length());

    log.clear();
    // The group lacks the animated flag and so is absent, while hidden and child still animate, in
    // tree order.
    root->animate(0.016, 1.0);
    EXPECT_EQ((Log{"root.animate", "hidden.animate", "child.animate"}), log);

    // Showing the parent again brings the child back, and marks both.
    clearMarks();
    group->setVisible(true);
    EXPECT_TRUE(child->visibilityStatus());
    // Only the group's box is expected on the PBR list; the child's box (120,20)-(140,40) lies
    // wholly inside it.
    EXPECT_EQ((std::vector<Box>{group->position()}), pull(ctx.dirtyListPBR()));
}

TEST_F(Tree, ClickFocusRules)
{
    // a answers with the default handled-and-focus result, while b handles clicks but keeps the
    // focus where it was.
    RecordingElement* a = add("a", kLeft);
    RecordingElement* b = add("b", Box{{100, 10}, {150, 60}});
    b->clickAnswer = clickHandledKeepFocus;

    click(20, 20);
    EXPECT_EQ(a, ctx.focused());
    EXPECT_EQ((Log{"a.click", "a.focusEnter"}), log);

    log.clear();
    click(20, 20); // already focused: no enter again
    EXPECT_EQ((Log{"a.click"}), log);

    log.clear();
    click(110, 20);
    EXPECT_EQ(a, ctx.focused());
    EXPECT_EQ((Log{"b.click"}), log);

    b->clickAnswer = clickHandled;
    log.clear();
    click(110, 20);
    EXPECT_EQ(b, ctx.focused());
    // The old element's focusExit comes before the new one's focusEnter, and both come after the
    // click itself.
    EXPECT_EQ((Log{"b.click", "a.focusExit", "b.focusEnter"}), log);
}

TEST_F(Tree, StartingADragStopsTheOldDragFirst)
{
    RecordingElement* a = add("a", kLeft);
    RecordingElement* b = add("b", Box{{100, 10}, {150, 60}});
    a->clickAnswer = b->clickAnswer = clickStartDrag;

    // Starting a drag also makes a hovered and focused, in the order click, enter, beginDrag,
    // focusEnter.
    click(20, 20);
    EXPECT_EQ(a, ctx.dragged());
    EXPECT_EQ(a, ctx.mouseOver());
    EXPECT_EQ(a, ctx.focused());
    EXPECT_EQ((Log{"a.click", "a.enter", "a.beginDrag", "a.focusEnter"}), log);

    // The release was lost: the next drag ends the first one before it begins.
    log.clear();
    click(110, 20);
    EXPECT_EQ(b, ctx.dragged());
    // The old drag is stopped and the old hover left before b is entered and begins its drag; the
    // focus moves last.
    EXPECT_EQ((Log{"b.click", "a.stopDrag", "a.exit", "b.enter", "b.beginDrag", "a.focusExit",
                   "b.focusEnter"}),
              log);

    // The same element again: its own drag is stopped and begun anew.
    log.clear();
    click(110, 20);
    EXPECT_EQ((Log{"b.click", "b.stopDrag", "b.beginDrag"}), log);
}

TEST_F(Tree, HoverFollowsTheMouseAndFreezesDuringADrag)
{
    RecordingElement* a = add("a", kLeft);
    RecordingElement* b = add("b", Box{{100, 10}, {150, 60}});
    // The first move over a sends enter before move.
    move(20, 20);
    EXPECT_EQ(a, ctx.mouseOver());
    EXPECT_EQ((Log{"a.enter", "a.move"}), log);

    log.clear();
    move(5, 5); // over no child: the root is hovered
    EXPECT_EQ(root, ctx.mouseOver());
    EXPECT_EQ((Log{"a.exit", "root.enter", "root.move"}), log);

    a->clickAnswer = clickStartDrag;
    click(20, 20);
    log.clear();
    move(120, 30); // over b, but a is dragged
    EXPECT_EQ(a, ctx.mouseOver());
    EXPECT_EQ((Log{"a.drag"}), log);
    // (120,30) minus a's corner (10,10) gives (110,20), beyond a's 50 x 50 box.
    EXPECT_EQ((Vector{110, 20}), a->lastDrag); // local to a, even outside it
    (void)b;
}

// Only the topmost element under the pointer is hovered, even where siblings overlap.
TEST_F(Tree, OnlyTheTopmostElementIsHovered)
{
    // Both have z 0, so the later "second" covers (40,40) and "first" gets no enter.
    add("first", kLeft);
    add("second", kOverlapping);
    move(40, 40);
    EXPECT_EQ((Log{"second.enter", "second.move"}), log);
}

TEST_F(Tree, WheelGoesToTheFirstElementThatTakesIt)
{
    // b, added later, is asked first and declines, so a takes the turn; once both decline, the
    // root is asked last and the result is false.
    RecordingElement* a = add("a", kLeft);
    RecordingElement* b = add("b", kOverlapping);
    b->wheelAnswer = false;
    EXPECT_TRUE(root->mouseWheel(40, 40, 0, -1, {}));
    EXPECT_EQ((Log{"b.wheel", "a.wheel"}), log);
    a->wheelAnswer = false;
    log.clear();
    EXPECT_FALSE(root->mouseWheel(40, 40, 0, -1, {}));
    EXPECT_EQ((Log{"b.wheel", "a.wheel", "root.wheel"}), log);
}

// Keys: the element first, then its children in insertion order, visible or not.
TEST_F(Tree, KeysGoDepthFirstInInsertionOrder)
{
    // a has z 9 yet is still asked in insertion order, so z-order plays no part in key dispatch.
    RecordingElement* a = add("a", kLeft, 9);
    add("a1", kLeft, 0, a);
    RecordingElement* b = add("b", kOverlapping, 0);
    b->setVisible(false);
    b->keyAnswer = true;
    log.clear();
    EXPECT_TRUE(root->keyDown(Key::space));
    // The root is asked before its children, and b is reached although invisible.
    EXPECT_EQ((Log{"root.keyDown", "a.keyDown", "a1.keyDown", "b.keyDown"}), log);
    b->keyAnswer = false;
    log.clear();
    EXPECT_FALSE(root->keyUp(Key::space));
    // None takes the key, so all four are asked.
    EXPECT_EQ(4u, log.size());
}

TEST_F(Tree, LayerSelectionOfDirtyMarks)
{
    // The element's layer flags, the layer passed to the mark, and which list should receive it.
    struct Case
    {
        uint32_t flags;
        UILayer layer;
        bool raw, pbr;
    };
    // With layerByFlags a raw-and-PBR element lands on the PBR list only and an animated-only one
    // on neither; layerRawOnly forces the raw list even for a PBR element; layerAll lands on the
    // PBR list only.
    const Case cases[] = {
        {uiFlagRaw, layerByFlags, true, false},
        {uiFlagPBR, layerByFlags, false, true},
        {uiFlagRaw | uiFlagPBR, layerByFlags, false, true},
        {uiFlagAnimated, layerByFlags, false, false},
        {uiFlagAnimated, layerRawOnly, true, false},
        {uiFlagAnimated, layerAll, false, true},
        {uiFlagPBR, layerRawOnly, true, false},
    };
    for (const Case& c : cases)
    {
        // Each round adds another element to the fixture's tree; earlier ones stay, but clearMarks
        // empties the lists first.
        RecordingElement* e = add("e", kLeft, 0, nullptr, c.flags);
        clearMarks();
        e->setDirty(Box{{1, 2}, {3, 4}}, c.layer);
        e->setDirtyWhole(c.layer);
        // The small box (1,2)-(3,4) becomes (11,12)-(13,14), inside kLeft, so only kLeft is
        // expected from the two marks.
        const std::vector<Box> expected{kLeft};
        EXPECT_EQ(c.raw ? expected : std::vector<Box>{}, pull(ctx.dirtyListRaw())) << c.flags;
        EXPECT_EQ(c.pbr ? expected : std::vector<Box>{}, pull(ctx.dirtyListPBR())) << c.flags;
    }
}

TEST_F(Tree, DirtyBoxesAreRelativeAndNotClipped)
{
    RecordingElement* e = add("e", kLeft);
    clearMarks();
    // Relative to kLeft's corner (10,10) this becomes (50,55)-(80,65), which reaches past kLeft's
    // (60,60) and is kept in full.
    e->setDirty(Box{{40, 45}, {70, 55}});
    // Zero width (x 5 to 5), so nothing is added.
    e->setDirty(Box{{5, 5}, {5, 9}}); // empty
    EXPECT_EQ((std::vector<Box>{Box{{50, 55}, {80, 65}}}), pull(ctx.dirtyListRaw()));
}

TEST_F(Tree, PositionWritesMarkOldAndNewAreasAndReflow)
{
    RecordingElement* e = add("e", kLeft);
    // Adding the element already set its position once.
    EXPECT_EQ(1, e->reflows);
    clearMarks();
    // Writing an unchanged position neither reflows nor marks anything.
    e->setPosition(kLeft);
    EXPECT_EQ(1, e->reflows);
    EXPECT_TRUE(pull(ctx.dirtyListRaw()).empty());

    const Box moved{{100, 50}, {120, 60}};
    e->setPosition(moved);
    EXPECT_EQ(2, e->reflows);
    // Both the old and the new boxes are marked; sorting by top edge puts kLeft (top 10) before
    // moved (top 50).
    EXPECT_EQ((std::vector<Box>{kLeft, moved}), pull(ctx.dirtyListRaw()));
}

TEST_F(Tree, ElementsAreFoundByIdDepthFirst)
{
    RecordingElement* a = add("a", kLeft);
    RecordingElement* a1 = add("a1", kLeft, 0, a);
    RecordingElement* b = add("b", kOverlapping);
    a1->setId("knob");
    b->setId("knob");
    // The search is depth-first, so a1 under a, added earlier, is found before b, although both
    // carry "knob".
    EXPECT_EQ(a1, root->getElementById("knob"));
    // Ids match only in full; a prefix finds nothing.
    EXPECT_EQ(nullptr, root->getElementById("kno"));
    EXPECT_EQ(root, root->getElementById("")); // the root's id is empty
    EXPECT_EQ(nullptr, root->getElementById(nullptr));

    const std::string longId(80, 'x');
    // Ids are cut to 63 characters, so the 80-character id is stored shortened and the full string
    // no longer matches.
    a->setId(longId.c_str());
    EXPECT_EQ(std::string(63, 'x'), a->id());
    EXPECT_EQ(a, root->getElementById(std::string(63, 'x').c_str()));
    EXPECT_EQ(nullptr, root->getElementById(longId.c_str()));
}

TEST_F(Tree, DrawListsArePreOrderOfVisibleElements)
{
    RecordingElement* a = add("a", kLeft, 0, nullptr, uiFlagRaw | uiFlagPBR);
    RecordingElement* a1 = add("a1", kLeft, 0, a, uiFlagPBR);
    RecordingElement* b = add("b", kOverlapping, 0, nullptr, uiFlagAnimated);
    RecordingElement* b1 = add("b1", kOverlapping, 0, b, uiFlagRaw);
    Vec<UIElement*> raw, pbr;
    root->getDrawLists(raw, pbr);
    // b has only the animated flag and is in neither list, but its raw child b1 is still listed;
    // the order is parent before children.
    EXPECT_EQ((std::vector<UIElement*>{root, a, b1}), std::vector<UIElement*>(raw.begin(), raw.end()));
    EXPECT_EQ((std::vector<UIElement*>{a, a1}), std::vector<UIElement*>(pbr.begin(), pbr.end()));
}

TEST_F(Tree, RenderRawHandsLocalRectanglesOfTheClippedPosition)
{
    // The element spans (-10,80)-(30,120), partly outside the 200 x 100 target; the row stride is
    // 200 * 4 bytes, one RGBA per pixel.
    RecordingElement* e = add("e", Box{{-10, 80}, {30, 120}});
    std::vector<RGBA> pixels(200 * 100);
    const ImageRef<RGBA> target{200, 100, 200 * 4, pixels.data()};
    Vec<Box> rects;
    rects.pushBack(Box{{0, 0}, {5, 5}});     // outside the element
    rects.pushBack(Box{{20, 90}, {60, 95}}); // partly inside
    e->renderRaw(rects, target);
    ASSERT_EQ(1, e->rawDraws);
    // Clipped position (0, 80)-(30, 100): the rectangle's part (20, 90)-(30, 95) becomes local.
    EXPECT_EQ((std::vector<Box>{Box{{20, 10}, {30, 15}}}), e->lastRawRects);

    Vec<Box> away;
    away.pushBack(Box{{100, 0}, {110, 10}});
    // This rectangle misses the element, so renderRaw does not reach the element's draw.
    e->renderRaw(away, target);
    EXPECT_EQ(1, e->rawDraws); // nothing to draw: not called

    e->setPosition(Box{{200, 0}, {220, 10}}); // entirely outside the target
    e->renderRaw(rects, target);
    EXPECT_EQ(1, e->rawDraws);
}

TEST_F(Tree, DefaultLightingDrawIsATestPattern)
{
    // A plain UIElement with the PBR flag, to show what its lighting draw writes by default;
    // strides are 32 * 4 bytes for RGBA and 32 * 2 for L16.
    UIElement plain(&ctx, uiFlagPBR);
    plain.setPosition(Box{{4, 4}, {24, 24}});
    // The diffuse pixels start as (1,2,3,4), so any pixel the draw skips can be recognised.
    std::vector<RGBA> diffuse(32 * 32, RGBA{1, 2, 3, 4}), material(32 * 32);
    std::vector<L16> depth(32 * 32);
    Vec<Box> rects;
    rects.pushBack(Box{{0, 0}, {20, 20}});
    plain.renderPBR(rects, ImageRef<RGBA>{32, 32, 128, diffuse.data()},
                    ImageRef<L16>{32, 32, 64, depth.data()},
                    ImageRef<RGBA>{32, 32, 128, material.data()});
    // Local (0, 0) is grey 150, local (8, 0) grey 100, both transparent.
    EXPECT_EQ((RGBA{150, 150, 150, 0}), diffuse[4 * 32 + 4]);
    // The index is row * 32 + column; with the element at (4,4), index 4 * 32 + 12 is local (8,0).
    EXPECT_EQ((RGBA{100, 100, 100, 0}), diffuse[4 * 32 + 12]);
    EXPECT_EQ((RGBA{150, 150, 150, 0}), diffuse[12 * 32 + 12]);
    EXPECT_EQ(15000, depth[10 * 32 + 10].l);
    EXPECT_EQ((RGBA{128, 25, 128, 255}), material[10 * 32 + 10]);
    // (3,3) lies left of and above the element, and (24,24) lies outside both the element and the
    // rectangle (0,0)-(20,20).
    EXPECT_EQ((RGBA{1, 2, 3, 4}), diffuse[3 * 32 + 3]); // outside: untouched
    EXPECT_EQ((RGBA{1, 2, 3, 4}), diffuse[24 * 32 + 24]);
}

} // namespace
