// UIContext: slots, user pointers, and marking from threads that must not wait.

#include <gtest/gtest.h>

#include <thread>

#include "plugkit/gui/recordingelement.h"

namespace
{

using namespace guitest;

std::vector<Box> pull(DirtyRectList& list)
{
    Vec<Box> boxes;
    list.pullAllRectangles(boxes);
    return std::vector<Box>(boxes.begin(), boxes.end());
}

TEST(UIContext, LooseFocusClearsTheSlotBeforeTellingTheElement)
{
    UIContext ctx;
    Log log;
    struct Checking : RecordingElement
    {
        using RecordingElement::RecordingElement;
        void onFocusExit() override { slotWhenTold = context()->focused(); }
        UIElement* slotWhenTold = this;
    } e(&ctx, &log, "e");
    ctx.looseFocus(); // nothing focused: nothing happens
    ctx.setFocused(&e);
    ctx.looseFocus();
    EXPECT_EQ(nullptr, ctx.focused());
    EXPECT_EQ(nullptr, e.slotWhenTold);
}

TEST(UIContext, WithoutARootSizesAreZeroAndRequestsRefused)
{
    UIContext ctx;
    EXPECT_EQ(1.0f, ctx.getUIScale());
    EXPECT_EQ(1.0f, ctx.getUserScale());
    EXPECT_EQ((Vector{}), ctx.getUISizeInPixelsUser());
    EXPECT_FALSE(ctx.requestUIResize(100, 100));
    EXPECT_EQ(nullptr, ctx.getRootElement());
    EXPECT_EQ(nullptr, ctx.getElementById("__ROOT__"));
    EXPECT_EQ(nullptr, ctx.globalThreadPool());
    EXPECT_EQ(nullptr, ctx.profiler());
    EXPECT_NE(nullptr, ctx.globalImageResizer());
    ctx.requestUIScreenshot(); // harmless
}

TEST(UIContext, UserPointersKeepTheirSlots)
{
    UIContext ctx;
    int a = 0, b = 0;
    for (int i = 0; i < UIContext::kUserPointerCount; ++i)
        EXPECT_EQ(nullptr, ctx.getUserPointer(i));
    ctx.setUserPointer(0, &a);
    ctx.setUserPointer(15, &b);
    EXPECT_EQ(&a, ctx.getUserPointer(0));
    EXPECT_EQ(&b, ctx.getUserPointer(15));
}

TEST(UIContextDeathTest, UserPointerOutsideTheSlotsIsFatal)
{
    UIContext ctx;
    EXPECT_DEATH(ctx.getUserPointer(16), "user pointer");
    EXPECT_DEATH(ctx.setUserPointer(-1, nullptr), "user pointer");
}

// A marking thread that finds the editor busy (here: writing positions) leaves a flag instead
// of waiting; the next tick turns it into the element's whole area on the same layer.
TEST(UIContext, MarkingFromAnotherThreadNeverWaits)
{
    UIContext ctx;
    UIElement root(&ctx, uiFlagRaw);
    auto* meter = mallocNew<UIElement>(&ctx, uiFlagRaw);
    auto* lit = mallocNew<UIElement>(&ctx, uiFlagPBR);
    root.addChild(meter);
    root.addChild(lit);
    root.setPosition(Box{{0, 0}, {100, 100}});
    meter->setPosition(Box{{10, 10}, {20, 30}});
    lit->setPosition(Box{{50, 50}, {60, 60}});
    pull(ctx.dirtyListRaw());
    pull(ctx.dirtyListPBR());

    {
        MutexLocker busy(ctx.geometryLock());
        std::thread audio([&] {
            meter->setDirty(Box{{0, 0}, {2, 2}});
            lit->setDirtyWhole();
        });
        audio.join(); // returns although the lock is held
    }
    EXPECT_TRUE(pull(ctx.dirtyListRaw()).empty());
    EXPECT_TRUE(pull(ctx.dirtyListPBR()).empty());

    ctx.applyPendingDirty(&root);
    EXPECT_EQ((std::vector<Box>{meter->position()}), pull(ctx.dirtyListRaw()));
    EXPECT_EQ((std::vector<Box>{lit->position()}), pull(ctx.dirtyListPBR()));
    ctx.applyPendingDirty(&root); // flags are consumed
    EXPECT_TRUE(pull(ctx.dirtyListRaw()).empty());

    // When the lists are free, another thread's mark goes straight in.
    std::thread host([&] { meter->setDirty(Box{{0, 0}, {2, 2}}); });
    host.join();
    EXPECT_EQ((std::vector<Box>{Box{{10, 10}, {12, 12}}}), pull(ctx.dirtyListRaw()));
}

// More marks than the list has room for: the ones that do not fit without allocating are
// flagged, and nothing is lost.
TEST(UIContext, MarksBeyondTheReservedRoomAreKeptAsFlags)
{
    UIContext ctx;
    UIElement root(&ctx, 0);
    const int count = int(DirtyRectList::reservedBoxes) + 40;
    std::vector<UIElement*> cells;
    for (int i = 0; i < count; ++i)
    {
        auto* e = mallocNew<UIElement>(&ctx, uiFlagRaw);
        root.addChild(e);
        e->setPosition(Box::fromXYWH(2 * (i % 100), 2 * (i / 100), 1, 1));
        cells.push_back(e);
    }
    pull(ctx.dirtyListRaw());
    std::thread audio([&] {
        for (UIElement* e : cells)
            e->setDirtyWhole();
    });
    audio.join();
    ctx.applyPendingDirty(&root);
    std::vector<Box> marked = pull(ctx.dirtyListRaw());
    EXPECT_EQ(size_t(count), marked.size());
}

} // namespace
