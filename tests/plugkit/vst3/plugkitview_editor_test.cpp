// PlugkitView with a real editor root (GUIGraphics) in a headless window: opening, closing,
// one window per editor, the host frame, host sizes, and a drag cut short by closing.

#include <gtest/gtest.h>

#include <limits>

#include "plugkit/client/parameter.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/vst3/recordingclient.h"
#include "plugkit/window/headlesswindow.h"

namespace
{

using namespace vst3test;
namespace pk = plugkit;

pk::SizeConstraints editorSizes()
{
    static const float scales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
    return pk::SizeConstraints::discreteScales(1200, 632, scales, 6);
}

pk::IWindow* headless(void*, void*, pk::IWindowListener* listener, int32_t width, int32_t height)
{
    return pk::mallocNew<pk::HeadlessWindow>(listener, width, height);
}

// Drags edit parameter 0, as a knob does: the edit opens when the drag begins and closes when
// it stops.
class EditingWidget : public pk::UIElement
{
public:
    EditingWidget(pk::UIContext* context, pk::Parameter* param)
        : pk::UIElement(context, pk::uiFlagRaw), param_(param)
    {
    }
    pk::Click onMouseClick(int32_t, int32_t, pk::MouseButton, bool, pk::MouseState) override
    {
        return pk::clickStartDrag;
    }
    void onBeginDrag() override { param_->beginParamEdit(); }
    void onStopDrag() override { param_->endParamEdit(); }

private:
    pk::Parameter* param_;
};

// Its editor is a bare GUIGraphics in a headless window, with one editing widget.
class EditorClient : public RecordingClient
{
public:
    pk::IGraphics* createGraphics() override
    {
        auto* root = pk::mallocNew<pk::GUIGraphics>(editorSizes(), pk::uiFlagRaw | pk::uiFlagAnimated);
        root->setWindowFactory(&headless, nullptr);
        auto* widget = pk::mallocNew<EditingWidget>(root->uiContext(), param(0));
        root->addChild(widget);
        widget->setPosition(pk::Box{{100, 100}, {200, 200}});
        return root;
    }
    pk::GUIGraphics* editor() { return static_cast<pk::GUIGraphics*>(graphics()); }
    pk::HeadlessWindow* window()
    {
        return editor() != nullptr ? static_cast<pk::HeadlessWindow*>(editor()->window()) : nullptr;
    }
};

// A host frame that resizes the view when it accepts, as hosts do.
struct ResizingFrame : PlugFrame
{
    int calls = 0;
    v::tresult PLUGKIT_VST3_CALL resizeView(v::IPlugView* view, v::ViewRect* newSize) override
    {
        ++calls;
        const v::tresult result = PlugFrame::resizeView(view, newSize);
        if (result == v::kResultOk)
            view->onSize(newSize);
        return result;
    }
};

struct Host
{
    Host() { i.vst->setComponentHandler(&handler); }
    EditorClient* client() { return i.client; }

    ComponentHandler handler;
    Instance<EditorClient> i;
};

TEST(PlugkitViewEditor, AttachOpensTheEditorAndRemovedClosesIt)
{
    Host h;
    EXPECT_EQ(nullptr, h.i.vst->createView(nullptr));
    EXPECT_EQ(nullptr, h.i.vst->createView("editorx"));
    v::IPlugView* view = h.i.editorView();
    ASSERT_NE(nullptr, view);
    v::ViewRect size{};
    ASSERT_EQ(v::kResultOk, view->getSize(&size));
    EXPECT_EQ(1200, size.right);
    EXPECT_EQ(632, size.bottom);

    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    pk::HeadlessWindow* window = h.client()->window();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1200, window->width());
    window->tick(16);
    window->paint(); // draws a frame of the bare root

    EXPECT_EQ(v::kResultOk, view->removed());
    EXPECT_EQ(nullptr, h.client()->window());
    EXPECT_EQ(0u, view->release());
}

// Closing the editor in the middle of a drag ends the parameter's edit; otherwise the
// parameter would refuse the host's automation from then on.
TEST(PlugkitViewEditor, ClosingDuringADragEndsTheParameterEdit)
{
    Host h;
    v::IPlugView* view = h.i.editorView();
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    h.client()->window()->mouseDown(150, 150, pk::MouseButton::left);
    ASSERT_TRUE(h.client()->param(0)->isEditing());
    EXPECT_EQ(v::kResultOk, h.i.vst->setParamNormalized(0, 0.7));
    EXPECT_DOUBLE_EQ(0.0, h.i.vst->getParamNormalized(0)); // refused during the edit

    EXPECT_EQ(v::kResultOk, view->removed());
    EXPECT_FALSE(h.client()->param(0)->isEditing());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), h.handler.calls);
    EXPECT_EQ(v::kResultOk, h.i.vst->setParamNormalized(0, 0.7));
    EXPECT_NEAR(0.7, h.i.vst->getParamNormalized(0), 1e-6);
    view->release();
}

// A lost mouse release is ended by the next drag, or by the capture being cancelled.
TEST(PlugkitViewEditor, LostReleaseDoesNotLeaveTheEditOpen)
{
    Host h;
    v::IPlugView* view = h.i.editorView();
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    pk::HeadlessWindow* window = h.client()->window();
    window->mouseDown(150, 150, pk::MouseButton::left);
    window->mouseDown(150, 150, pk::MouseButton::left); // the release never came
    h.client()->editor()->windowListener()->onMouseCaptureCancelled();
    EXPECT_FALSE(h.client()->param(0)->isEditing());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0", "begin 0", "end 0"}), h.handler.calls);
    view->removed();
    view->release();
}

TEST(PlugkitViewEditor, OneWindowPerEditor)
{
    Host h;
    v::IPlugView* first = h.i.editorView();
    v::IPlugView* second = h.i.editorView();
    ASSERT_EQ(v::kResultOk, first->attached(nullptr, "NSView"));
    pk::HeadlessWindow* window = h.client()->window();
    EXPECT_EQ(v::kResultFalse, second->attached(nullptr, "NSView"));
    EXPECT_EQ(window, h.client()->window());
    EXPECT_EQ(v::kResultFalse, second->removed()); // not its window
    EXPECT_EQ(window, h.client()->window());
    window->tick(16); // the window still works
    window->paint();

    EXPECT_EQ(v::kResultOk, first->removed());
    EXPECT_EQ(v::kResultOk, second->attached(nullptr, "NSView"));
    EXPECT_NE(nullptr, h.client()->window());
    EXPECT_EQ(v::kResultOk, second->removed());
    first->release();
    second->release();
}

// A view released while its window is open (no removed) closes it, so the editor can open again.
TEST(PlugkitViewEditor, ReleasingTheWindowsViewClosesTheWindow)
{
    Host h;
    v::IPlugView* view = h.i.editorView();
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    EXPECT_EQ(0u, view->release());
    EXPECT_EQ(nullptr, h.client()->window());
    EXPECT_EQ(nullptr, h.i.vst->windowView());
    v::IPlugView* next = h.i.editorView();
    EXPECT_EQ(v::kResultOk, next->attached(nullptr, "NSView"));
    next->removed();
    next->release();
}

// The editor's resize requests go to the host frame; removed keeps it, so a view attached
// again can still resize, and a refusal resizes nothing.
TEST(PlugkitViewEditor, ResizeRequestsThroughTheHostFrame)
{
    Host h;
    ResizingFrame frame;
    v::IPlugView* view = h.i.editorView();
    view->setFrame(&frame);
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    view->removed();
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    pk::UIContext* ctx = h.client()->editor()->uiContext();

    EXPECT_TRUE(ctx->requestUIResize(1500, 790));
    EXPECT_EQ(1, frame.calls);
    EXPECT_EQ(view, frame.lastView);
    EXPECT_EQ(1500, h.client()->window()->width());
    EXPECT_EQ(790, h.client()->window()->height());

    frame.answer = v::kResultFalse;
    EXPECT_FALSE(ctx->requestUIResize(1800, 948));
    EXPECT_EQ(1500, h.client()->window()->width());

    frame.answer = v::kResultOk;
    view->setFrame(nullptr);
    EXPECT_FALSE(ctx->requestUIResize(1800, 948)); // no frame: nothing resized
    EXPECT_EQ(2, frame.calls);
    EXPECT_EQ(1500, h.client()->window()->width());
    view->removed();
    view->release();
}

TEST(PlugkitViewEditor, HostSizesAreChecked)
{
    Host h;
    v::IPlugView* view = h.i.editorView();
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    const v::ViewRect bad[] = {
        {0, 0, 0, 100},
        {0, 0, 100, 0},
        {10, 10, 5, 50},
        {0, 0, 16385, 100},
        {0, 0, 100, 20000},
        {-2147483647 - 1, 0, 2147483647, 100},
    };
    for (v::ViewRect r : bad)
        EXPECT_EQ(v::kResultFalse, view->onSize(&r)) << r.left << " " << r.right;
    EXPECT_EQ(1200, h.client()->window()->width());

    v::ViewRect good{5, 5, 5 + 1300, 5 + 700};
    EXPECT_EQ(v::kResultOk, view->onSize(&good));
    EXPECT_EQ(1300, h.client()->window()->width());
    EXPECT_EQ(700, h.client()->window()->height());

    v::ViewRect wanted{0, 0, 1400, 700};
    EXPECT_EQ(v::kResultOk, view->checkSizeConstraint(&wanted));
    EXPECT_EQ(1500, wanted.right);
    EXPECT_EQ(790, wanted.bottom);
    v::ViewRect extreme{2147483647 - 10, 0, -5, 100};
    EXPECT_EQ(v::kResultOk, view->checkSizeConstraint(&extreme));
    EXPECT_EQ(2147483647, extreme.right);
    view->removed();
    view->release();
}

// ---- The host's content scale ----

v::IPlugViewContentScaleSupport* contentScaleOf(v::IPlugView* view)
{
    void* obj = nullptr;
    if (view->queryInterface(v::IPlugViewContentScaleSupport::iid.bytes, &obj) != v::kResultOk)
        return nullptr;
    view->release(); // the view's own count is what the test holds
    return static_cast<v::IPlugViewContentScaleSupport*>(obj);
}

struct ScaleCase
{
    float factor;
    v::tresult result;
    int width, height;
};

// The largest of the six sizes whose width is not above 1200 x factor; 1 or below, and
// factors that are not finite or not above 0, leave the size as it is.
const ScaleCase kScaleCases[] = {
    {0.5f, v::kResultOk, 1200, 632},
    {1.0f, v::kResultOk, 1200, 632},
    {1.25f, v::kResultOk, 1500, 790},
    {1.5f, v::kResultOk, 1800, 948},
    {2.0f, v::kResultOk, 1800, 948},
    {3.0f, v::kResultOk, 1800, 948},
    {std::numeric_limits<float>::quiet_NaN(), v::kInvalidArgument, 1200, 632},
    {std::numeric_limits<float>::infinity(), v::kInvalidArgument, 1200, 632},
    {0.0f, v::kInvalidArgument, 1200, 632},
    {-1.0f, v::kInvalidArgument, 1200, 632},
};

// Before attached the factor only picks the size getSize reports, and the window opens at it
// (the frame is never asked).
TEST(PlugkitViewEditor, ContentScaleBeforeAttachedPicksTheOpeningSize)
{
    for (const ScaleCase& c : kScaleCases)
    {
        SCOPED_TRACE(c.factor);
        Host h;
        ResizingFrame frame;
        v::IPlugView* view = h.i.editorView();
        view->setFrame(&frame);
        v::IPlugViewContentScaleSupport* scale = contentScaleOf(view);
        ASSERT_NE(nullptr, scale);
        EXPECT_EQ(c.result, scale->setContentScaleFactor(c.factor));
        v::ViewRect size{};
        EXPECT_EQ(v::kResultOk, view->getSize(&size));
        EXPECT_EQ(c.width, size.right);
        EXPECT_EQ(c.height, size.bottom);
        ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
        EXPECT_EQ(c.width, h.client()->window()->width());
        EXPECT_EQ(c.height, h.client()->window()->height());
        h.client()->window()->tick(16);
        EXPECT_EQ(0, frame.calls);
        view->removed();
        view->release();
    }
}

// While open the size is asked of the host's frame, as the grip does, at the editor's next
// tick: never from inside the host's call.
TEST(PlugkitViewEditor, ContentScaleWhileOpenResizesThroughTheFrameAtTheNextTick)
{
    for (const ScaleCase& c : kScaleCases)
    {
        SCOPED_TRACE(c.factor);
        Host h;
        ResizingFrame frame;
        v::IPlugView* view = h.i.editorView();
        view->setFrame(&frame);
        ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
        EXPECT_EQ(c.result, contentScaleOf(view)->setContentScaleFactor(c.factor));
        EXPECT_EQ(0, frame.calls);
        EXPECT_EQ(1200, h.client()->window()->width());
        h.client()->window()->tick(16);
        h.client()->window()->tick(16);
        EXPECT_EQ(c.width == 1200 ? 0 : 1, frame.calls);
        EXPECT_EQ(c.width, h.client()->window()->width());
        EXPECT_EQ(c.height, h.client()->window()->height());
        view->removed();
        view->release();
    }
}

// The grip's size wins until the factor changes; the factor is applied once, from the default
// size (never on top of the size it picked), and kept for the next views of the instance.
TEST(PlugkitViewEditor, ContentScaleAndTheGrip)
{
    Host h;
    ResizingFrame frame;
    v::IPlugView* view = h.i.editorView();
    view->setFrame(&frame);
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    pk::HeadlessWindow* window = h.client()->window();
    pk::UIContext* ctx = h.client()->editor()->uiContext();
    EXPECT_EQ(v::kResultOk, contentScaleOf(view)->setContentScaleFactor(2.0f));
    window->tick(16);
    EXPECT_EQ(1800, window->width());

    EXPECT_TRUE(ctx->requestUIResize(780, 411)); // the grip
    EXPECT_EQ(780, window->width());
    EXPECT_EQ(v::kResultOk, contentScaleOf(view)->setContentScaleFactor(2.0f)); // the same
    window->tick(16);
    EXPECT_EQ(780, window->width());
    EXPECT_EQ(v::kResultOk, contentScaleOf(view)->setContentScaleFactor(1.25f));
    window->tick(16);
    EXPECT_EQ(1500, window->width());
    EXPECT_EQ(790, window->height());
    EXPECT_EQ(3, frame.calls);
    view->removed();
    view->release();

    // A new view of the instance, the same factor sent again before attached: the size stays.
    view = h.i.editorView();
    view->setFrame(&frame);
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    EXPECT_TRUE(h.client()->editor()->uiContext()->requestUIResize(1020, 537)); // scale 0.85
    view->removed();
    EXPECT_EQ(v::kResultOk, contentScaleOf(view)->setContentScaleFactor(1.25f));
    v::ViewRect size{};
    view->getSize(&size);
    EXPECT_EQ(1020, size.right);

    // A factor set while open but closed before the editor's next tick: the next window
    // opens at its size.
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    EXPECT_EQ(v::kResultOk, contentScaleOf(view)->setContentScaleFactor(1.5f));
    view->removed();
    view->getSize(&size);
    EXPECT_EQ(1800, size.right);
    ASSERT_EQ(v::kResultOk, view->attached(nullptr, "NSView"));
    EXPECT_EQ(1800, h.client()->window()->width());
    EXPECT_EQ(948, h.client()->window()->height());
    view->removed();
    view->release();
}

} // namespace
