// PlugkitView: the editor view, with and without an editor object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/main.h"
#include "plugkit/vst3/fakerunloop.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/vst3/recordingclient.h"
#include "plugkit/window/nativewindow.h"

namespace
{

using namespace vst3test;
using vellox::VelloxClient;

TEST(PlugkitView, CreatedOnlyForTheEditorViewTypeWhereTheSystemHasAWindow)
{
    Instance<VelloxClient> i;
    v::IPlugView* offered = i.vst->createView("editor");
    EXPECT_EQ(plugkit::kHasNativeEditorWindow, offered != nullptr);
    if (offered != nullptr)
        offered->release();
    EXPECT_EQ(nullptr, i.vst->createView("Editor"));
    EXPECT_EQ(nullptr, i.vst->createView(nullptr));

    v::IPlugView* view = i.editorView();
    void* obj = nullptr;
    EXPECT_EQ(v::kResultOk, view->queryInterface(v::IPlugView::iid.bytes, &obj));
    EXPECT_EQ(view, obj);
    EXPECT_EQ(1u, view->release());
    obj = &obj;
    EXPECT_EQ(v::kNoInterface, view->queryInterface(v::IComponent::iid.bytes, &obj));
    EXPECT_EQ(nullptr, obj);
    EXPECT_EQ(0u, view->release());

    RecordingOptions noGUI;
    noGUI.hasGUI = false;
    Instance<RecordingClient> without(u"Host", noGUI);
    EXPECT_EQ(nullptr, without.vst->createView("editor"));
}

// The system's own parent type only.
TEST(PlugkitView, PlatformTypes)
{
    Instance<VelloxClient> i;
    v::IPlugView* view = i.editorView();
#if defined(__APPLE__)
    const char* const own = "NSView";
#elif defined(_WIN32)
    const char* const own = "HWND";
#else
    const char* const own = "X11EmbedWindowID";
#endif
    for (const char* type : {"NSView", "HWND", "X11EmbedWindowID"})
        EXPECT_EQ(std::string(type) == own ? v::kResultOk : v::kResultFalse,
                  view->isPlatformTypeSupported(type))
            << type;
    EXPECT_EQ(v::kResultFalse, view->isPlatformTypeSupported("hwnd"));
    EXPECT_EQ(v::kResultFalse, view->isPlatformTypeSupported("X11EmbedWindowIDs"));
    EXPECT_EQ(v::kResultFalse, view->isPlatformTypeSupported(""));
    EXPECT_EQ(v::kResultFalse, view->isPlatformTypeSupported(nullptr));
    view->release();
}

// A product whose client makes no editor object (createGraphics gives null): hosts must get
// "false" from every call that needs one, and nothing may crash, so they fall back to a
// generic editor.
TEST(PlugkitView, WithoutAnEditorObjectEveryEditorCallIsRefused)
{
    Instance<RecordingClient> i;
    v::IPlugView* view = i.editorView();
    ASSERT_NE(nullptr, view);
    PlugFrame frame;
    v::ViewRect rect{0, 0, 300, 200};
    EXPECT_EQ(v::kResultOk, view->setFrame(&frame));
    EXPECT_EQ(v::kResultFalse, view->getSize(&rect));
    EXPECT_EQ(v::kResultFalse, view->attached(nullptr, "NSView"));
    EXPECT_EQ(v::kResultFalse, view->attached(nullptr, "X11EmbedWindowID"));
    EXPECT_EQ(v::kResultFalse, view->onSize(&rect));
    EXPECT_EQ(v::kResultFalse, view->canResize());
    EXPECT_EQ(v::kResultFalse, view->checkSizeConstraint(&rect));
    EXPECT_EQ(v::kResultFalse, view->removed());
    EXPECT_EQ(v::kResultFalse, view->onWheel(1.0f));
    EXPECT_EQ(v::kResultFalse, view->onKeyDown(u'a', 0, 0));
    EXPECT_EQ(v::kResultFalse, view->onKeyUp(u'a', 0, 0));
    EXPECT_EQ(v::kResultOk, view->onFocus(1));
    EXPECT_EQ(300, rect.right); // untouched
    EXPECT_EQ(0u, view->release());
}

struct WithEditor
{
    explicit WithEditor(std::u16string host = u"Host") : i(std::move(host), options())
    {
        view = i.editorView();
    }
    ~WithEditor() { view->release(); }
    static RecordingOptions options()
    {
        RecordingOptions o;
        o.withEditor = true;
        return o;
    }
    FakeGraphics* editor() { return static_cast<FakeGraphics*>(i.client->graphics()); }

    Instance<RecordingClient> i;
    v::IPlugView* view = nullptr;
};

TEST(PlugkitView, OpensAndClosesTheEditorWindow)
{
    WithEditor w;
    EXPECT_EQ(v::kResultFalse, w.view->attached(nullptr, "HIView"));
    EXPECT_EQ(nullptr, w.editor()); // not created for an unsupported type
    ASSERT_EQ(v::kResultOk, w.view->attached(nullptr, "NSView"));
    ASSERT_NE(nullptr, w.editor());
    EXPECT_EQ(1, w.editor()->opened);
    EXPECT_EQ(plugkit::WindowBackend::NSView, w.editor()->lastBackend);
    EXPECT_EQ(v::kResultOk, w.view->removed());
    EXPECT_EQ(1, w.editor()->closed);
    // The editor object stays with the client and serves the next view.
    FakeGraphics* editor = w.editor();
    v::IPlugView* next = w.i.editorView();
    EXPECT_EQ(v::kResultOk, next->attached(nullptr, "NSView"));
    EXPECT_EQ(editor, w.editor());
    EXPECT_EQ(2, editor->opened);
    next->release();
}

// An HWND parent reaches the editor as the Windows backend (whose window then checks it).
TEST(PlugkitView, HwndParentsOpenTheWindowsBackend)
{
    WithEditor w;
    int parent = 0;
    ASSERT_EQ(v::kResultOk, w.view->attached(&parent, "HWND"));
    EXPECT_EQ(plugkit::WindowBackend::HWND, w.editor()->lastBackend);
    EXPECT_EQ(v::kResultOk, w.view->removed());
    EXPECT_EQ(1, w.editor()->closed);
}

// A window that cannot be made (no system frameworks) is reported to the host, which goes on
// without the editor.
TEST(PlugkitView, AttachIsRefusedWhenTheWindowCannotBeMade)
{
    WithEditor w;
    ASSERT_EQ(v::kResultOk, w.view->attached(nullptr, "NSView")); // creates the editor object
    ASSERT_EQ(v::kResultOk, w.view->removed());
    w.editor()->windowFails = true;
    EXPECT_EQ(v::kResultFalse, w.view->attached(nullptr, "NSView"));
    EXPECT_EQ(2, w.editor()->opened);
}

TEST(PlugkitView, SizesFollowTheHost)
{
    {
        WithEditor w;
        v::ViewRect rect{5, 5, 0, 0};
        ASSERT_EQ(v::kResultOk, w.view->getSize(&rect));
        EXPECT_EQ(0, rect.left);
        EXPECT_EQ(600, rect.right);
        EXPECT_EQ(316, rect.bottom);
        v::ViewRect wanted{10, 20, 10 + 649, 20 + 351};
        ASSERT_EQ(v::kResultOk, w.view->checkSizeConstraint(&wanted));
        EXPECT_EQ(10 + 600, wanted.right); // nearest valid size
        EXPECT_EQ(20 + 400, wanted.bottom);
        v::ViewRect size{0, 0, 700, 400};
        EXPECT_EQ(v::kResultOk, w.view->onSize(&size));
        EXPECT_EQ(700, w.editor()->resizedWidth);
        EXPECT_EQ(v::kResultOk, w.view->canResize());
    }
    {
        WithEditor cubase(u"Cubase 13");
        v::ViewRect rect{};
        ASSERT_EQ(v::kResultOk, cubase.view->getSize(&rect));
        EXPECT_EQ(1200, rect.right); // the desired size
        EXPECT_EQ(632, rect.bottom);
    }
    {
        WithEditor reaper(u"REAPER");
        v::ViewRect wanted{0, 0, 1000, 1000};
        ASSERT_EQ(v::kResultOk, reaper.view->checkSizeConstraint(&wanted));
        EXPECT_EQ(600, wanted.right); // always the current size
        EXPECT_EQ(316, wanted.bottom);
    }
}

// An X11 window lives on the host's run loop: attached (which hosts may call without asking
// isPlatformTypeSupported) refuses without a frame that provides one, before making the
// editor object.
TEST(PlugkitView, X11AttachNeedsTheFramesRunLoop)
{
    WithEditor w;
    void* parent = reinterpret_cast<void*>(uintptr_t(0x2a00007));
    EXPECT_EQ(v::kResultFalse, w.view->attached(parent, "X11EmbedWindowID")); // no frame
    RunLoopFrame frame;
    w.view->setFrame(&frame);
    EXPECT_EQ(v::kResultFalse, w.view->attached(parent, "X11EmbedWindowID")); // no run loop
    EXPECT_EQ(nullptr, w.editor());

    // The frame of another view does not count.
    FakeRunLoop host;
    frame.runLoop = &host;
    v::IPlugView* other = w.i.vst->createView("editor");
    other->setFrame(&frame);
    EXPECT_EQ(v::kResultFalse, w.view->attached(parent, "X11EmbedWindowID"));
    other->release();
    EXPECT_EQ(1, host.refs);
}

TEST(PlugkitView, X11WindowRunsOnTheRunLoopUntilRemoved)
{
    WithEditor w;
    FakeRunLoop host;
    RunLoopFrame frame;
    frame.runLoop = &host;
    w.view->setFrame(&frame);
    void* parent = reinterpret_cast<void*>(uintptr_t(0x2a00007));
    ASSERT_EQ(v::kResultOk, w.view->attached(parent, "X11EmbedWindowID"));
    EXPECT_EQ(plugkit::WindowBackend::X11EmbedWindowID, w.editor()->lastBackend);
    EXPECT_EQ(parent, w.editor()->lastParent);
    ASSERT_EQ(1u, host.timers.size());
    host.fireTimers();
    EXPECT_EQ(1, w.editor()->ticks);

    EXPECT_EQ(v::kResultOk, w.view->removed());
    EXPECT_EQ(1, w.editor()->closed);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(1, host.refs); // the view keeps nothing of the run loop
    // The frame stays across removed: a second attach finds the run loop again.
    ASSERT_EQ(v::kResultOk, w.view->attached(parent, "X11EmbedWindowID"));
    EXPECT_EQ(1u, host.timers.size());
    EXPECT_EQ(v::kResultOk, w.view->removed());
    EXPECT_THAT(host.problems, testing::IsEmpty());
}

// A window that cannot be made, or a view released while its window is open, leaves the run
// loop as it found it.
TEST(PlugkitView, X11RunLoopIsLetGoOnEveryPath)
{
    FakeRunLoop host;
    RunLoopFrame frame;
    frame.runLoop = &host;
    {
        WithEditor w;
        w.view->setFrame(&frame);
        ASSERT_EQ(v::kResultOk, w.view->attached(nullptr, "X11EmbedWindowID"));
        w.view->removed();
        w.editor()->windowFails = true;
        EXPECT_EQ(v::kResultFalse, w.view->attached(nullptr, "X11EmbedWindowID"));
        EXPECT_EQ(1, host.refs);
        w.editor()->windowFails = false;
        ASSERT_EQ(v::kResultOk, w.view->attached(nullptr, "X11EmbedWindowID"));
        EXPECT_EQ(2, host.refs);
    } // released without removed
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(1, host.refs);
    EXPECT_THAT(host.problems, testing::IsEmpty());
}

} // namespace
