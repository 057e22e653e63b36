// GUIGraphics: sizes and the user area, the frame cycle into the window buffer, what is
// redrawn, pixel formats, screenshots, resize requests, and opening and closing.

#include <gtest/gtest.h>

#include <thread>

#include "plugkit/core/threadpool.h"

#include "plugkit/gui/drawgroups.h"
#include "plugkit/gui/recordingelement.h"
#include "plugkit/gui/testeditor.h"

namespace
{

using namespace guitest;

constexpr RGBA kBlack{0, 0, 0, 255};
constexpr RGBA kRed{200, 10, 10, 255};
constexpr RGBA kGreen{10, 200, 10, 255};

struct EditorState
{
    explicit EditorState(WindowPixelFormat format = WindowPixelFormat::RGBA8)
    {
        editor = mallocNew<TestEditor>(format);
        client.editor = editor;
    }
    ~EditorState() { destroyFree(editor); }
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    void open() { ASSERT_NE(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend::Automatic)); }
    HeadlessWindow* window() { return editor->headless(); }

    Log log; // outlives the editor, whose closing its widgets still report
    TestEditor* editor = nullptr;
    ResizingClient client;
};

class Editor : public ::testing::Test, public EditorState
{
};

TEST_F(Editor, FirstFrameDrawsTheWholeUserInterface)
{
    open();
    EXPECT_EQ((Vector{1200, 632}), editor->windowSize());
    EXPECT_EQ((Box{{0, 0}, {1200, 632}}), editor->userArea());
    EXPECT_EQ((Box{{0, 0}, {1200, 632}}), editor->position());
    EXPECT_EQ((Box{{0, 0}, {1200, 632}}), window()->tick(16));
    window()->paint();
    EXPECT_EQ(1, editor->rawDraws.load());
    EXPECT_EQ(1200 * 632, editor->drawnArea.load());
    EXPECT_EQ(TestEditor::kBackground, editor->shown(0, 0));
    EXPECT_EQ(TestEditor::kBackground, editor->shown(1199, 631));

    // Nothing changed: nothing to repaint, nothing drawn; nor by a paint without a tick.
    EXPECT_TRUE(window()->tick(16).empty());
    window()->paint();
    EXPECT_EQ(1, editor->rawDraws.load());
    // Every tick is also the client's main-thread moment (the format layer's notices).
    EXPECT_EQ(2, client.editorTimers);
}

// A window larger than every valid size: the largest that fits, centred, black bars around.
TEST_F(Editor, UserInterfaceIsCentredWithBlackBars)
{
    open();
    editor->frame();
    ASSERT_TRUE(window()->requestResize(1300, 700, false));
    EXPECT_EQ((Vector{1200, 632}), editor->userSize());
    EXPECT_EQ((Box{{50, 34}, {1250, 666}}), editor->userArea());
    EXPECT_EQ((Box{{0, 0}, {1300, 700}}), window()->tick(16)); // the whole window is repainted
    window()->paint();
    for (Vector bar : {Vector{0, 0}, Vector{49, 300}, Vector{1250, 300}, Vector{1299, 699},
                       Vector{600, 33}, Vector{600, 666}})
        EXPECT_EQ(kBlack, editor->shown(bar.x, bar.y)) << bar.x << ", " << bar.y;
    for (Vector inside : {Vector{50, 34}, Vector{1249, 665}, Vector{650, 350}})
        EXPECT_EQ(TestEditor::kBackground, editor->shown(inside.x, inside.y));
    // The user size did not change: no widget redrew for the new window.
    EXPECT_EQ(1, editor->rawDraws.load());
}

// At the user interface's own size the window shows the raw layer itself (no second frame
// buffer); with bars it has its own buffer. Going back and forth shows every change, in the
// window's format, and what was drawn before a change of window size without redrawing it.
TEST(EditorWindowImage, OwnSizeShowsTheRawLayerBarsAnOwnBuffer)
{
    EditorState s(WindowPixelFormat::ARGB8);
    SolidElement* widget = addSolid(s.editor, Box{{0, 0}, {10, 10}}, kRed);
    s.open();
    s.editor->frame();
    EXPECT_TRUE(s.editor->windowShowsRawLayer());
    EXPECT_EQ(s.editor->rawImage().pixels, s.editor->windowImage().pixels);
    EXPECT_EQ((Vector{1200, 632}), (Vector{s.editor->windowImage().width, s.editor->windowImage().height}));
    EXPECT_EQ((RGBA{255, 200, 10, 10}), s.editor->windowImage().at(5, 5)); // window format
    EXPECT_EQ(TestEditor::kBackground, s.editor->shown(1199, 631));

    ASSERT_TRUE(s.window()->requestResize(1300, 700, false));
    EXPECT_FALSE(s.editor->windowShowsRawLayer());
    EXPECT_NE(s.editor->rawImage().pixels, s.editor->windowImage().pixels);
    widget->colour = kGreen;
    widget->setDirtyWhole();
    s.editor->frame();
    EXPECT_EQ(kBlack, s.editor->shown(0, 0));
    EXPECT_EQ(kGreen, s.editor->shown(55, 39));
    EXPECT_EQ(TestEditor::kBackground, s.editor->shown(1249, 665));

    const int rootDraws = s.editor->rawDraws.load();
    ASSERT_TRUE(s.window()->requestResize(1200, 632, false));
    EXPECT_TRUE(s.editor->windowShowsRawLayer());
    s.editor->frame();
    EXPECT_EQ(kGreen, s.editor->shown(5, 5));
    EXPECT_EQ(TestEditor::kBackground, s.editor->shown(10, 10));
    EXPECT_EQ(TestEditor::kBackground, s.editor->shown(1199, 631));
    // Nothing was redrawn for the window's sizes.
    EXPECT_EQ(2, widget->rawDraws.load());
    EXPECT_EQ(rootDraws, s.editor->rawDraws.load());
}

// A window smaller than every valid size: the smallest size, cut by the window. Nothing may be
// written beyond the window's buffer (AddressSanitizer watches the copies).
TEST_F(Editor, WindowSmallerThanEveryValidSize)
{
    open();
    ASSERT_TRUE(window()->requestResize(700, 400, false));
    EXPECT_EQ((Vector{780, 411}), editor->userSize());
    EXPECT_EQ((Box{{0, 0}, {700, 400}}), editor->userArea());
    EXPECT_EQ((Box{{0, 0}, {780, 411}}), editor->position());
    SolidElement* corner = addSolid(editor, Box{{690, 390}, {780, 411}}, kRed);
    // The buffer's spare row, right after the window's last row, must stay as it is.
    RGBA* spare = editor->windowImage().scanline(400);
    for (int32_t x = 0; x < 700; ++x)
        spare[x] = RGBA{1, 2, 3, 4};
    editor->frame();
    EXPECT_EQ(kRed, editor->shown(699, 399));
    EXPECT_EQ(TestEditor::kBackground, editor->shown(0, 0));
    EXPECT_EQ(TestEditor::kBackground, editor->shown(0, 399)); // no row spills into the next
    corner->setDirtyWhole();
    editor->frame();
    EXPECT_EQ(2, corner->rawDraws.load());
    for (int32_t x = 0; x < 700; ++x)
        ASSERT_EQ((RGBA{1, 2, 3, 4}), spare[x]) << x;
}

TEST_F(Editor, SizeRulesOfTheProduct)
{
    struct Case
    {
        Vector asked, nearest, fitting;
    };
    const Case cases[] = {
        {{1400, 700}, {1500, 790}, {1200, 632}}, // mean scale ~1.137 is nearer to 1.25
        {{1200, 632}, {1200, 632}, {1200, 632}},
        {{10, 10}, {780, 411}, {780, 411}},
        {{5000, 5000}, {1800, 948}, {1800, 948}},
        {{1800, 947}, {1800, 948}, {1500, 790}},
    };
    for (const Case& c : cases)
    {
        int w = c.asked.x, h = c.asked.y;
        editor->getNearestValidSize(&w, &h);
        EXPECT_EQ(c.nearest, (Vector{w, h})) << c.asked.x << " x " << c.asked.y;
        int32_t cw = c.asked.x, ch = c.asked.y;
        editor->uiContext()->getUINearestValidSize(&cw, &ch);
        EXPECT_EQ(c.nearest, (Vector{cw, ch}));
        w = c.asked.x, h = c.asked.y;
        editor->getMaxSmallerValidSize(&w, &h);
        EXPECT_EQ(c.fitting, (Vector{w, h}));
    }
    EXPECT_TRUE(editor->isResizeable());
    EXPECT_TRUE(editor->isAspectRatioPreserved());
    EXPECT_EQ(1200, editor->getPreservedAspectRatio().width);
    EXPECT_EQ(632, editor->getPreservedAspectRatio().height);
}

TEST_F(Editor, ContextAnswersFromTheRoot)
{
    UIContext* ctx = editor->uiContext();
    EXPECT_EQ(editor, ctx->getRootElement());
    EXPECT_EQ(editor, ctx->getElementById("__ROOT__")); // although the root's id is empty
    EXPECT_EQ(nullptr, ctx->getElementById(nullptr));
    EXPECT_EQ(nullptr, ctx->getElementById("missing"));
    EXPECT_EQ((Vector{1200, 632}), ctx->getDefaultUISizeInPixels());
    EXPECT_EQ(1200, ctx->getDefaultUIWidth());
    EXPECT_EQ(632, ctx->getDefaultUIHeight());
    EXPECT_EQ(editor->threadPool(), ctx->globalThreadPool());
    EXPECT_GE(editor->threadPool()->numThreads(), 1);
    EXPECT_LE(editor->threadPool()->numThreads(), 3);
    EXPECT_TRUE(ctx->isUIResizable());
    open();
    window()->requestResize(1300, 700, false);
    EXPECT_EQ((Vector{1200, 632}), ctx->getUISizeInPixelsUser());
    EXPECT_EQ((Vector{1300, 700}), ctx->getUISizeInPixelsLogical());
    EXPECT_EQ((Vector{1300, 700}), ctx->getUISizeInPixelsPhysical());
}

// Only the marked element is redrawn and copied to the window.
TEST_F(Editor, OnlyWhatChangedIsRedrawn)
{
    SolidElement* a = addSolid(editor, Box{{100, 100}, {200, 150}}, kRed);
    SolidElement* b = addSolid(editor, Box{{300, 100}, {400, 150}}, kGreen);
    open();
    editor->frame();
    ASSERT_EQ(1, a->rawDraws.load());
    ASSERT_EQ(1, b->rawDraws.load());

    a->colour = kGreen;
    b->colour = kRed; // changed but not marked: stays as drawn
    a->setDirty(Box{{10, 10}, {20, 20}});
    editor->drawnArea = 0;
    EXPECT_EQ((Box{{110, 110}, {120, 120}}), window()->tick(16));
    window()->paint();
    EXPECT_EQ(2, a->rawDraws.load());
    EXPECT_EQ(1, b->rawDraws.load());
    EXPECT_EQ(100, editor->drawnArea.load()); // the background under it, nothing more
    window()->paint(); // the system repaints without a tick: nothing is drawn again
    EXPECT_EQ(2, a->rawDraws.load());
    EXPECT_EQ(kGreen, editor->shown(115, 115));
    EXPECT_EQ(kRed, editor->shown(105, 105));
    EXPECT_EQ(kGreen, editor->shown(350, 120));
}

// Overlapping elements draw in list order (z-order, then tree order); the later one is on top.
TEST_F(Editor, OverlappingElementsDrawInZOrder)
{
    addSolid(editor, Box{{0, 0}, {100, 100}}, kRed, uiFlagRaw, 2);
    addSolid(editor, Box{{50, 50}, {150, 150}}, kGreen, uiFlagRaw, 1);
    SolidElement* last = addSolid(editor, Box{{90, 90}, {110, 110}}, kBlack, uiFlagRaw, 2);
    open();
    editor->frame();
    EXPECT_EQ(kRed, editor->shown(60, 60));
    EXPECT_EQ(kGreen, editor->shown(120, 120));
    EXPECT_EQ(kBlack, editor->shown(95, 95));

    editor->recomputeDrawLists();
    const Vec<UIElement*>& raw = editor->rawElements();
    ASSERT_EQ(4u, raw.length());
    EXPECT_EQ(editor, raw[0]);
    EXPECT_EQ(editor->children()[1], raw[1]);
    EXPECT_EQ(editor->children()[0], raw[2]);
    EXPECT_EQ(last, raw[3]);
}

TEST(DrawGroups, GroupsAreRunsOfNonOverlappingElements)
{
    UIContext ctx;
    auto element = [&](Box box, uint32_t flags) {
        auto* e = mallocNew<UIElement>(&ctx, flags);
        e->setPosition(box);
        return e;
    };
    const Box left{{0, 0}, {10, 10}}, right{{20, 0}, {30, 10}}, overLeft{{5, 5}, {15, 15}},
        far{{40, 0}, {50, 10}};
    struct Case
    {
        std::vector<std::pair<Box, uint32_t>> elements;
        std::vector<size_t> groupEnds;
    };
    const Case cases[] = {
        {{{left, uiFlagRaw}, {right, uiFlagRaw}, {far, uiFlagRaw}}, {3}},
        {{{left, uiFlagRaw}, {overLeft, uiFlagRaw}, {far, uiFlagRaw}}, {1, 3}},
        {{{left, uiFlagRaw}, {right, uiFlagRaw}, {overLeft, uiFlagRaw}}, {2, 3}},
        {{{left, uiFlagRaw | uiFlagDrawAloneRaw}, {right, uiFlagRaw}, {far, uiFlagRaw}}, {1, 3}},
        {{{left, uiFlagRaw}, {right, uiFlagRaw | uiFlagDrawAloneRaw}, {far, uiFlagRaw}}, {1, 2, 3}},
        // The lighting layer's flag does not separate raw drawing.
        {{{left, uiFlagRaw | uiFlagDrawAlonePBR}, {right, uiFlagRaw}}, {2}},
        // Touching edges do not overlap.
        {{{left, uiFlagRaw}, {Box{{10, 0}, {20, 10}}, uiFlagRaw}}, {2}},
    };
    for (const Case& c : cases)
    {
        std::vector<UIElement*> list;
        for (auto& [box, flags] : c.elements)
            list.push_back(element(box, flags));
        std::vector<size_t> ends;
        for (size_t start = 0; start < list.size();)
        {
            start = drawGroupEnd(list.data(), list.size(), start, uiFlagDrawAloneRaw);
            ends.push_back(start);
        }
        EXPECT_EQ(c.groupEnds, ends) << "case " << (&c - cases);
        for (UIElement* e : list)
            destroyFree(e);
    }
}

TEST(EditorPixelFormats, WindowBytesFollowTheFormat)
{
    struct Case
    {
        WindowPixelFormat format;
        RGBA bar;    // bytes in memory
        RGBA widget; // bytes in memory of (200, 10, 10)
    };
    const Case cases[] = {
        {WindowPixelFormat::BGRA8, {0, 0, 0, 255}, {10, 10, 200, 255}},
        {WindowPixelFormat::ARGB8, {255, 0, 0, 0}, {255, 200, 10, 10}},
        {WindowPixelFormat::RGBA8, {0, 0, 0, 255}, {200, 10, 10, 255}},
    };
    for (const Case& c : cases)
    {
        EditorState s(c.format);
        addSolid(s.editor, Box{{0, 0}, {10, 10}}, RGBA{200, 10, 10, 7}); // alpha becomes 255
        s.open();
        s.window()->requestResize(1300, 700, false);
        s.editor->frame();
        EXPECT_EQ(c.bar, s.editor->windowImage().at(0, 0)) << int(c.format);
        EXPECT_EQ(c.widget, s.editor->windowImage().at(55, 40)) << int(c.format);
        // Later frames convert only what they redraw: nothing is converted twice.
        s.editor->setDirty(Box{{0, 0}, {20, 20}});
        s.editor->frame();
        EXPECT_EQ(c.widget, s.editor->windowImage().at(55, 40)) << int(c.format);
    }
}

TEST_F(Editor, ScreenshotIsTakenByTheNextFrameOnly)
{
    open();
    editor->frame();
    editor->uiContext()->requestUIScreenshot();
    editor->frame();
    EXPECT_EQ(1, editor->screenshots);
    EXPECT_EQ((Vector{1200, 632}), editor->screenshotSize);
    EXPECT_EQ(TestEditor::kBackground, editor->screenshotPixel); // RGBA window: same bytes
    editor->frame();
    EXPECT_EQ(1, editor->screenshots);
}

// With a zero margin, a lighting area is composited, copied and redrawn exactly over itself.
TEST_F(Editor, LightingAreaIsCompositedAndRedrawnOverItselfOnly)
{
    SolidElement* lit = addSolid(editor, Box{{100, 100}, {230, 170}}, kRed, uiFlagPBR);
    open();
    editor->frame();
    lit->setDirty(Box{{0, 0}, {130, 70}});
    window()->tick(16);
    const FrameRectangles& r = editor->frameRectangles();
    const std::vector<Box> area{Box{{100, 100}, {230, 170}}};
    EXPECT_EQ(area, std::vector<Box>(r.rectsPBR.begin(), r.rectsPBR.end()));
    EXPECT_EQ(area, std::vector<Box>(r.rectsToComposite.begin(), r.rectsToComposite.end()));
    EXPECT_EQ(area, std::vector<Box>(r.rectsToRedrawRaw.begin(), r.rectsToRedrawRaw.end()));
    EXPECT_EQ(6u, r.compositeTiles.length()); // 130 x 70 in 64 x 64 tiles
    editor->drawnArea = 0;
    window()->paint();
    EXPECT_EQ(130 * 70, editor->drawnArea.load()); // the root redraws the raw layer above
}

TEST_F(Editor, UnhandledClickDropsTheFocus)
{
    RecordingElement* a = addRecording(editor, &log, "a", Box{{100, 100}, {200, 200}});
    open();
    window()->mouseDown(150, 150, MouseButton::left);
    window()->mouseUp(150, 150, MouseButton::left);
    EXPECT_EQ(a, editor->uiContext()->focused());
    log.clear();
    window()->mouseDown(500, 500, MouseButton::left); // only the root, which declines
    EXPECT_EQ(nullptr, editor->uiContext()->focused());
    EXPECT_EQ((Log{"a.focusExit"}), log);
}

TEST_F(Editor, ReleaseEndsTheDragAndFindsTheHoverAgain)
{
    RecordingElement* a = addRecording(editor, &log, "a", Box{{100, 100}, {200, 200}});
    a->clickAnswer = clickStartDrag;
    open();
    window()->requestResize(1300, 700, false); // user area from (50, 34)
    UIContext* ctx = editor->uiContext();

    // Released outside the user area: the drag ends and nothing is hovered.
    window()->mouseDown(160, 150, MouseButton::left);
    EXPECT_EQ(a, ctx->dragged());
    EXPECT_EQ((Vector{10, 16}), a->lastClick);
    window()->mouseUp(10, 10, MouseButton::left);
    EXPECT_EQ(nullptr, ctx->dragged());
    EXPECT_EQ(nullptr, ctx->mouseOver());

    // Released inside: the element under the pointer is hovered (the root, over no widget).
    window()->mouseDown(160, 150, MouseButton::left);
    log.clear();
    window()->mouseUp(700, 500, MouseButton::left);
    EXPECT_EQ((Log{"a.stopDrag", "a.exit"}), log);
    EXPECT_EQ(editor, ctx->mouseOver());
    window()->mouseDown(160, 150, MouseButton::left);
    window()->mouseUp(170, 160, MouseButton::left);
    EXPECT_EQ(a, ctx->mouseOver());
}

TEST_F(Editor, WheelCursorCaptureAndExitWhileDragging)
{
    RecordingElement* a = addRecording(editor, &log, "a", Box{{100, 100}, {200, 200}});
    RecordingElement* b = addRecording(editor, &log, "b", Box{{300, 100}, {400, 200}});
    a->clickAnswer = clickStartDrag;
    a->setCursorWhenDragged(MouseCursor::resizeUpDown);
    a->setCursorWhenMouseOver(MouseCursor::pointingHand);
    b->setCursorWhenMouseOver(MouseCursor::crosshair);
    open();
    IWindowListener* listener = editor->windowListener();

    window()->mouseMove(350, 150);
    EXPECT_EQ(MouseCursor::crosshair, window()->cursor());
    window()->mouseMove(150, 150);
    EXPECT_EQ(MouseCursor::pointingHand, window()->cursor());
    window()->mouseDown(150, 150, MouseButton::left);
    window()->mouseMove(350, 150); // over b, a dragged
    EXPECT_EQ(MouseCursor::resizeUpDown, window()->cursor());

    // The wheel goes to the dragged element first, wherever the pointer is.
    log.clear();
    window()->mouseWheel(350, 150, 0, 1);
    EXPECT_EQ((Log{"a.wheel"}), log);
    a->wheelAnswer = false;
    log.clear();
    window()->mouseWheel(350, 150, 0, 1);
    EXPECT_EQ((Log{"a.wheel", "b.wheel"}), log);

    // Leaving the window keeps the hover of a drag.
    window()->mouseExit();
    EXPECT_EQ(a, editor->uiContext()->mouseOver());
    log.clear();
    listener->onMouseCaptureCancelled();
    EXPECT_EQ((Log{"a.stopDrag"}), log);
    EXPECT_EQ(nullptr, editor->uiContext()->dragged());
    EXPECT_EQ(MouseCursor::pointingHand, listener->getMouseCursor());
    window()->mouseExit();
    EXPECT_EQ(nullptr, editor->uiContext()->mouseOver());
    EXPECT_EQ(MouseCursor::arrow, listener->getMouseCursor());
}

TEST_F(Editor, KeysGoToTheFocusedElementFirst)
{
    RecordingElement* a = addRecording(editor, &log, "a", Box{{100, 100}, {200, 200}});
    RecordingElement* b = addRecording(editor, &log, "b", Box{{300, 100}, {400, 200}});
    open();
    window()->mouseDown(350, 150, MouseButton::left);
    log.clear();
    EXPECT_FALSE(window()->keyDown(Key::lowerA));
    EXPECT_EQ((Log{"b.keyDown", "a.keyDown", "b.keyDown"}), log);
    b->keyAnswer = true;
    log.clear();
    EXPECT_TRUE(window()->keyUp(Key::lowerA));
    EXPECT_EQ((Log{"b.keyUp"}), log);
    (void)a;
}

TEST_F(Editor, AnimationReachesEveryAnimatedElement)
{
    addRecording(editor, &log, "still", Box{{0, 0}, {10, 10}});
    RecordingElement* hidden =
        addRecording(editor, &log, "moving", Box{{0, 0}, {10, 10}}, uiFlagRaw | uiFlagAnimated);
    hidden->setVisible(false);
    open();
    log.clear();
    window()->tick(20);
    EXPECT_EQ((Log{"moving.animate"}), log);
}

// A mark from another thread that found the lists busy is redrawn at the next tick.
TEST_F(Editor, MarksLeftByOtherThreadsAreRedrawnAtTheNextTick)
{
    SolidElement* meter = addSolid(editor, Box{{10, 10}, {30, 110}}, kRed);
    open();
    editor->frame();
    {
        MutexLocker busy(editor->uiContext()->geometryLock());
        std::thread audio([&] { meter->setDirty(Box{{0, 50}, {20, 60}}); });
        audio.join();
    }
    EXPECT_EQ((Box{{10, 10}, {30, 110}}), window()->tick(16));
    window()->paint();
    EXPECT_EQ(2, meter->rawDraws.load());
}

// Resize requests of a widget (the resize grip) go to the host; for VST3 a refusal resizes
// nothing.
TEST_F(Editor, ResizeRequestsGoThroughTheHost)
{
    open();
    UIContext* ctx = editor->uiContext();
    EXPECT_TRUE(ctx->requestUIResize(1200, 632)); // already that size
    EXPECT_EQ(0, client.requests);

    client.hostAccepts = false;
    EXPECT_FALSE(ctx->requestUIResize(1500, 790));
    EXPECT_EQ(1, client.requests);
    EXPECT_EQ((Vector{1200, 632}), editor->windowSize());

    client.hostAccepts = true;
    EXPECT_TRUE(ctx->requestUIResize(1500, 790));
    EXPECT_EQ((Vector{1500, 790}), editor->windowSize());
    EXPECT_EQ((Vector{1500, 790}), editor->userSize());
    int w = 0, h = 0;
    editor->getDesiredGUISize(&w, &h);
    EXPECT_EQ(1500, w);

    EXPECT_FALSE(ctx->requestUIResize(0, 790));
    EXPECT_FALSE(ctx->requestUIResize(1500, 20000));
    EXPECT_EQ(2, client.requests);

    // A format that needs a notice: the window is resized when the host declines, then told.
    client.format = PluginFormat(6);
    client.hostAccepts = false;
    EXPECT_TRUE(ctx->requestUIResize(1800, 948));
    EXPECT_EQ((Vector{1800, 948}), editor->windowSize());
    EXPECT_EQ(1, client.notifications);
}

TEST_F(Editor, NativeWindowResizeChecksTheSize)
{
    EXPECT_TRUE(editor->nativeWindowResize(1200, 632)); // the size it has, even closed
    EXPECT_FALSE(editor->nativeWindowResize(1500, 790)); // no window
    open();
    EXPECT_TRUE(editor->nativeWindowResize(1500, 790));
    EXPECT_EQ((Vector{1500, 790}), editor->windowSize());
    for (Vector bad : {Vector{0, 100}, Vector{100, -1}, Vector{16385, 100}, Vector{100, 1 << 30}})
        EXPECT_FALSE(editor->nativeWindowResize(bad.x, bad.y)) << bad.x << " x " << bad.y;
    EXPECT_EQ((Vector{1500, 790}), editor->windowSize());

    // A window that reports such a size gets the buffer it had; nothing is allocated for it.
    const ImageRef<RGBA> before = editor->windowImage();
    const ImageRef<RGBA> after = editor->windowListener()->onResized(100000, 100000);
    EXPECT_EQ(before.pixels, after.pixels);
    EXPECT_EQ((Vector{1500, 790}), editor->windowSize());
}

// Closing during a drag ends the drag (a widget closes its parameter's edit there), the hover
// and the focus, so nothing is left waiting for a release that will never come.
TEST_F(Editor, ClosingEndsDragHoverAndFocus)
{
    RecordingElement* a = addRecording(editor, &log, "a", Box{{100, 100}, {200, 200}});
    a->clickAnswer = clickStartDrag;
    open();
    window()->mouseDown(150, 150, MouseButton::left);
    log.clear();
    editor->closeUI();
    EXPECT_EQ((Log{"a.stopDrag", "a.exit", "a.focusExit"}), log);
    UIContext* ctx = editor->uiContext();
    EXPECT_EQ(nullptr, ctx->dragged());
    EXPECT_EQ(nullptr, ctx->mouseOver());
    EXPECT_EQ(nullptr, ctx->focused());
    EXPECT_EQ(nullptr, editor->window());
    EXPECT_EQ(nullptr, editor->client());
    editor->closeUI(); // twice: nothing more
    EXPECT_EQ(3u, log.size());
}

TEST_F(Editor, OneWindowPerEditor)
{
    open();
    HeadlessWindow* first = window();
    EXPECT_EQ(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend::NSView));
    EXPECT_EQ(first, window());
    editor->closeUI();
    EXPECT_EQ(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend(9))); // no such backend
    EXPECT_EQ(nullptr, editor->window());
    EXPECT_NE(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend::NSView));
}

// A closed and reopened editor paints its new window whole, widgets included.
TEST_F(Editor, ReopenedEditorPaintsItsNewWindowWhole)
{
    SolidElement* a = addSolid(editor, Box{{100, 100}, {200, 150}}, kRed);
    open();
    editor->frame();
    editor->closeUI();
    open();
    EXPECT_EQ((Box{{0, 0}, {1200, 632}}), window()->tick(16));
    window()->paint();
    EXPECT_EQ(2, a->rawDraws.load());
    EXPECT_EQ(kRed, editor->shown(150, 120));
}

} // namespace
