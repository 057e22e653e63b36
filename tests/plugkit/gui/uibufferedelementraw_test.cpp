// UIBufferedElementRaw: the picture is drawn once per marking and re-blended otherwise.

#include "plugkit/gui/uibufferedelementraw.h"

#include <gtest/gtest.h>

#include <string>

#include "boxsets.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/uicontext.h"

using namespace plugkit;
using boxsets::box;

namespace
{

constexpr RGBA background{9, 99, 199, 255};
// Weight of each column of the 6 x 4 picture.
constexpr uint8_t columnWeight[6] = {255, 255, 128, 60, 0, 0};

RGBA pictureAt(int32_t x, int32_t y, int32_t generation)
{
    return RGBA{uint8_t(x * 40 + generation), uint8_t(y * 50), 200, 100};
}

// Paints the whole picture, or with `oneColumn` only the column of its draw count.
class Painter : public UIBufferedElementRaw
{
public:
    explicit Painter(UIContext* context, uint32_t flags = uiFlagRaw)
        : UIBufferedElementRaw(context, flags)
    {
    }

    void onDrawBufferedRaw(ImageRef<RGBA> colorMap, ImageRef<L8> alphaMap) override
    {
        ++draws;
        lastSize = {colorMap.width, colorMap.height};
        sawCleared = true;
        for (int32_t y = 0; y < alphaMap.height; ++y)
            for (int32_t x = 0; x < alphaMap.width; ++x)
                sawCleared = sawCleared && alphaMap.at(x, y).l == 0 &&
                             colorMap.at(x, y) == (RGBA{0, 0, 0, 255});
        for (int32_t y = 0; y < colorMap.height; ++y)
            for (int32_t x = 0; x < colorMap.width; ++x)
            {
                if (oneColumn && x != draws - 1)
                    continue;
                colorMap.at(x, y) = pictureAt(x, y, draws);
                alphaMap.at(x, y) = L8{columnWeight[x % 6]};
            }
    }

    int draws = 0;
    bool oneColumn = false;
    bool sawCleared = false;
    Vector lastSize;
};

// A 20 x 12 raw layer with one painter at (5, 4)-(11, 8).
struct BufferedElement : ::testing::Test
{
    UIContext context;
    OwnedImage<RGBA> raw{20, 12, 0, 16, 3};
    Painter* painter = nullptr;

    BufferedElement()
    {
        painter = mallocNew<Painter>(&context);
        painter->setPosition(box(5, 4, 11, 8));
        repaintBackground();
    }
    ~BufferedElement() override { destroyFree(painter); }

    void repaintBackground() { fillBox<RGBA>(raw, box(0, 0, 20, 12), background); }

    // What the frame does for the element: its share of the raw-redraw rectangles.
    void frame(std::initializer_list<Box> rects)
    {
        Vec<Box> list;
        for (const Box& r : rects)
            list.pushBack(r);
        painter->renderRaw(list, raw);
    }

    // Pixels inside `rects` show the picture of `generation` over the background, the others
    // the background alone.
    std::string check(std::initializer_list<Box> rects, int32_t generation)
    {
        const Box at = painter->position();
        for (int32_t y = 0; y < raw.height(); ++y)
            for (int32_t x = 0; x < raw.width(); ++x)
            {
                bool inside = false;
                for (const Box& r : rects)
                    inside = inside || r.intersection(at).contains(x, y);
                RGBA want = background;
                if (inside)
                {
                    const int32_t lx = x - at.min.x, ly = y - at.min.y;
                    const uint8_t w = columnWeight[lx % 6];
                    if (w != 0)
                        want = blendPixel(pictureAt(lx, ly, generation), background, w);
                }
                if (!(raw.at(x, y) == want))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return "";
    }
};

} // namespace

TEST_F(BufferedElement, DirtyElementDrawsOnceForSeveralRectanglesAndBlendsByWeight)
{
    frame({box(0, 0, 7, 12), box(7, 0, 9, 5), box(9, 6, 20, 12)});
    EXPECT_EQ(painter->draws, 1);
    EXPECT_EQ(painter->lastSize, (Vector{6, 4}));
    EXPECT_EQ(check({box(0, 0, 7, 12), box(7, 0, 9, 5), box(9, 6, 20, 12)}, 1), "");
}

// A neighbour's change redraws an area over the element: the stored picture is blended again.
TEST_F(BufferedElement, ElementUnderANeighboursAreaIsReblendedWithoutRedrawing)
{
    frame({box(0, 0, 20, 12)});
    repaintBackground(); // the frame copies the composited picture in first
    frame({box(8, 5, 15, 7)});
    EXPECT_EQ(painter->draws, 1);
    EXPECT_EQ(check({box(8, 5, 15, 7)}, 1), "");
}

TEST_F(BufferedElement, EveryKindOfMarkingRedrawsThePicture)
{
    frame({box(0, 0, 20, 12)});
    struct Mark
    {
        const char* what;
        void (*mark)(Painter&);
    };
    const Mark marks[] = {
        {"part of the element", [](Painter& p) { p.setDirty(box(0, 0, 1, 1)); }},
        {"the whole element", [](Painter& p) { p.setDirtyWhole(); }},
        {"raw layer only", [](Painter& p) { p.setDirtyWhole(layerRawOnly); }},
        {"an empty box", [](Painter& p) { p.setDirty(box(3, 3, 3, 3)); }},
    };
    int expected = 1;
    for (const Mark& m : marks)
    {
        m.mark(*painter);
        repaintBackground();
        frame({box(0, 0, 20, 12)});
        ++expected;
        EXPECT_EQ(painter->draws, expected) << m.what;
        EXPECT_TRUE(painter->sawCleared) << m.what;
        EXPECT_EQ(check({box(0, 0, 20, 12)}, expected), "") << m.what;
    }
}

// An element that draws on no layer marks nothing, but still asks for its picture again.
TEST(UIBufferedElementRaw, MarkingWithoutLayerFlagsStillRequestsARedraw)
{
    UIContext context;
    Painter* p = mallocNew<Painter>(&context, 0u);
    p->setPosition(box(0, 0, 6, 4));
    OwnedImage<RGBA> raw(6, 4);
    Vec<Box> rects;
    rects.pushBack(box(0, 0, 6, 4));
    p->renderRaw(rects, raw);
    p->setDirtyWhole();
    Vec<Box> marked;
    context.dirtyListRaw().pullAllRectangles(marked);
    context.dirtyListPBR().pullAllRectangles(marked);
    EXPECT_TRUE(marked.empty());
    p->renderRaw(rects, raw);
    EXPECT_EQ(p->draws, 2);
    destroyFree(p);
}

TEST_F(BufferedElement, WithoutClearingUnpaintedPixelsKeepTheirValuesUntilTheSizeChanges)
{
    painter->oneColumn = true;
    painter->doNotClearBuffers();
    frame({box(0, 0, 20, 12)}); // first draw: new buffers are cleared anyway
    EXPECT_TRUE(painter->sawCleared);
    for (int i = 0; i < 2; ++i)
    {
        painter->setDirtyWhole();
        frame({box(0, 0, 20, 12)});
        EXPECT_FALSE(painter->sawCleared);
    }
    // Columns 0, 1 and 2 were painted by draws 1, 2 and 3; repaint to compare against them.
    repaintBackground();
    frame({box(0, 0, 20, 12)});
    EXPECT_EQ(painter->draws, 3);
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(raw.at(5 + x, 6), blendPixel(pictureAt(x, 2, x + 1), background, columnWeight[x]))
            << x;
    EXPECT_EQ(raw.at(5 + 3, 6), background); // never painted: weight 0

    painter->setPosition(box(5, 4, 12, 8)); // one column wider
    repaintBackground();
    frame({box(0, 0, 20, 12)});
    EXPECT_TRUE(painter->sawCleared);
    EXPECT_EQ(painter->lastSize, (Vector{7, 4}));
    EXPECT_EQ(raw.at(5, 6), background) << "column 0 was cleared by the new size";
}

TEST_F(BufferedElement, ByDefaultEveryRedrawStartsFromClearedBuffers)
{
    painter->oneColumn = true;
    frame({box(0, 0, 20, 12)});
    painter->setDirtyWhole();
    repaintBackground();
    frame({box(0, 0, 20, 12)});
    EXPECT_TRUE(painter->sawCleared);
    EXPECT_EQ(raw.at(5, 6), background) << "column 0 of the first draw is gone";
    EXPECT_EQ(raw.at(6, 6), blendPixel(pictureAt(1, 2, 2), background, 255));
}

// Partly beyond the raw layer's top-left corner: the visible part shows the matching part of
// the picture.
TEST_F(BufferedElement, ElementReachingPastTheTopLeftCornerStaysAligned)
{
    painter->setPosition(box(-2, -1, 4, 3));
    repaintBackground();
    frame({box(0, 0, 20, 12)});
    EXPECT_EQ(painter->lastSize, (Vector{6, 4}));
    EXPECT_EQ(check({box(0, 0, 20, 12)}, 1), "");
}

// A marking that arrives from another thread while the picture is drawn is not lost.
TEST_F(BufferedElement, MarkingDuringTheDrawAsksForTheNextFrame)
{
    class MarkingPainter : public Painter
    {
    public:
        using Painter::Painter;
        void onDrawBufferedRaw(ImageRef<RGBA> c, ImageRef<L8> a) override
        {
            Painter::onDrawBufferedRaw(c, a);
            if (draws == 1)
                setDirtyWhole();
        }
    };
    auto* p = mallocNew<MarkingPainter>(&context);
    p->setPosition(box(0, 0, 6, 4));
    Vec<Box> rects;
    rects.pushBack(box(0, 0, 6, 4));
    p->renderRaw(rects, raw);
    p->renderRaw(rects, raw);
    p->renderRaw(rects, raw);
    EXPECT_EQ(p->draws, 2);
    destroyFree(p);
}
