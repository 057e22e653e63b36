// The editor in a Windows host of our own, under Wine on a virtual display: the DLL is loaded
// as a Windows host loads it, its view is attached to a top-level window of this program with
// the window's HWND, and the message loop runs on this (the main) thread. The window shows what
// vellox-shot of the same build draws (read back from the window's DC); input travels the
// message path (mouse messages posted to the editor's window) and reaches the host as edits;
// the editor closes and reopens while the audio thread automates "Mix"; the host may destroy
// its window before it removes the view.
//
// Every wait runs the message loop until what the test caused has arrived, bounded in time.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "plugininstance.h"
#include "pluginmodule.h"
#include "plugkit/vst3/abi/iplugview.h"

namespace
{

using namespace vellox::render;

constexpr vst::ParamID kPresets = 0;
constexpr vst::ParamID kMix = 21;
constexpr int kParameterCount = 23;

// ---- The message loop ----

// Runs the message loop until `done` or `timeoutMs`; true when done.
template <class F> bool pumpUntil(F done, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void pumpFor(DWORD ms)
{
    pumpUntil([] { return false; }, ms);
}

// ---- Pictures ----

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
};

// vellox-shot's picture of this build at width x height.
Picture shotPicture(int width, int height)
{
    Picture p;
    const char* dir = std::getenv("VELLOX_SHOT_PICTURES");
    if (dir == nullptr || dir[0] == '\0')
    {
        ADD_FAILURE() << "VELLOX_SHOT_PICTURES is not set: vellox-shot --all-scales draws them "
                         "(scripts/test.d/30-windows.sh)";
        return p;
    }
    const std::string path =
        std::string(dir) + "/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (data == nullptr)
    {
        ADD_FAILURE() << "cannot read " << path;
        return p;
    }
    for (int k = 0; k < p.width * p.height; ++k)
    {
        const stbi_uc* c = data + 4 * k;
        p.rgb.push_back(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
    }
    stbi_image_free(data);
    return p;
}

// What the window shows, read back from its DC.
Picture windowPicture(HWND window)
{
    Picture p;
    RECT r{};
    if (!GetClientRect(window, &r)) return p;
    p.width = r.right;
    p.height = r.bottom;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr)
    {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits);
        p.rgb.assign(px, px + size_t(p.width) * size_t(p.height));
        for (uint32_t& v : p.rgb)
            v &= 0xffffff;
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return p;
}

// ---- Host side ----

// The host's component handler: the edits the editor reports, in order ("b21", "p21", "e21").
class EditLog final : public vst::IComponentHandler
{
public:
    vst::tresult PLUGKIT_VST3_CALL queryInterface(const vst::TUID iid, void** obj) override
    {
        if (vst::sameID(iid, vst::IComponentHandler::iid) || vst::sameID(iid, vst::FUnknown::iid))
        {
            *obj = this;
            return vst::kResultOk;
        }
        *obj = nullptr;
        return vst::kNoInterface;
    }
    vst::uint32 PLUGKIT_VST3_CALL addRef() override { return 2; }
    vst::uint32 PLUGKIT_VST3_CALL release() override { return 1; }
    vst::tresult PLUGKIT_VST3_CALL beginEdit(vst::ParamID id) override
    {
        calls.push_back("b" + std::to_string(id));
        return vst::kResultOk;
    }
    vst::tresult PLUGKIT_VST3_CALL performEdit(vst::ParamID id, vst::ParamValue v) override
    {
        calls.push_back("p" + std::to_string(id));
        lastValue[id] = v;
        return vst::kResultOk;
    }
    vst::tresult PLUGKIT_VST3_CALL endEdit(vst::ParamID id) override
    {
        calls.push_back("e" + std::to_string(id));
        return vst::kResultOk;
    }
    vst::tresult PLUGKIT_VST3_CALL restartComponent(vst::int32) override { return vst::kResultOk; }

    std::vector<std::string> calls;
    double lastValue[kParameterCount] = {};
};

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The host's top-level window, one for the whole program (Wine takes a while to show and hide
// one), large enough for the editor's largest size.
HWND topLevel()
{
    static HWND window = []
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = hostWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = L"VelloxTestHost";
        if (RegisterClassExW(&wc) == 0) return HWND(nullptr);
        RECT r{0, 0, 1800, 948};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        return CreateWindowExW(0, L"VelloxTestHost", L"Vellox",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

// The window the host gives the view: a child of its top-level window, the view's size.
HWND makeHostWindow(int width, int height)
{
    if (topLevel() == nullptr) return nullptr;
    return CreateWindowExW(0, L"VelloxTestHost", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           width, height, topLevel(), nullptr, GetModuleHandleW(nullptr), nullptr);
}

void fitHostWindow(HWND window, int width, int height)
{
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The host's frame: a view's resize request resizes the host's window and then the view.
class HostFrame final : public vst::IPlugFrame
{
public:
    vst::tresult PLUGKIT_VST3_CALL queryInterface(const vst::TUID iid, void** obj) override
    {
        if (vst::sameID(iid, vst::IPlugFrame::iid) || vst::sameID(iid, vst::FUnknown::iid))
        {
            *obj = this;
            return vst::kResultOk;
        }
        *obj = nullptr;
        return vst::kNoInterface;
    }
    vst::uint32 PLUGKIT_VST3_CALL addRef() override { return 2; }
    vst::uint32 PLUGKIT_VST3_CALL release() override { return 1; }
    vst::tresult PLUGKIT_VST3_CALL resizeView(vst::IPlugView* view, vst::ViewRect* r) override
    {
        ++requests;
        if (view == nullptr || r == nullptr) return vst::kInvalidArgument;
        fitHostWindow(window, r->right - r->left, r->bottom - r->top);
        return view->onSize(r);
    }

    HWND window = nullptr;
    int requests = 0;
};

const char* const kBundle = VELLOX_BUNDLE_PATH;

PluginModule& module()
{
    static PluginModule m(kBundle);
    return m;
}

// The editor window class of the DLL, named after the module's load address.
bool editorClassRegistered()
{
    HMODULE dll = GetModuleHandleW(L"Vellox.vst3");
    if (dll == nullptr) return false;
    wchar_t name[64];
    std::swprintf(name, 64, L"PlugkitEditor_%p", static_cast<void*>(dll));
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(dll, name, &info) != 0;
}

class WindowsEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer away from the windows, so that nothing shows a hover and no real move
        // comes between the test's own.
        SetCursorPos(1915, 1075);
        ASSERT_NO_THROW(instance = std::make_unique<PluginInstance>(module()));
        ASSERT_EQ(vst::kResultOk, instance->controller()->setComponentHandler(&edits));
        host = makeHostWindow(1200, 632);
        if (topLevel() == nullptr)
            GTEST_SKIP() << "no top-level window (no display: run under xvfb-run)";
        ASSERT_NE(nullptr, host);
        frame.window = host;
    }

    void TearDown() override
    {
        if (view != nullptr) close();
        instance.reset();
        if (host != nullptr && IsWindow(host)) DestroyWindow(host);
        pumpFor(20);
    }

    // Attaches a new view to the host's window and waits until its window has the view's size.
    void open()
    {
        view = instance->controller()->createView("editor");
        ASSERT_NE(nullptr, view);
        ASSERT_EQ(vst::kResultOk, view->isPlatformTypeSupported("HWND"));
        ASSERT_EQ(vst::kResultOk, view->setFrame(&frame));
        vst::ViewRect r{};
        ASSERT_EQ(vst::kResultOk, view->getSize(&r));
        fitHostWindow(host, r.right - r.left, r.bottom - r.top);
        ASSERT_EQ(vst::kResultOk, view->attached(host, "HWND"));
        editor = FindWindowExW(host, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, editor);
        expectSize(r.right - r.left, r.bottom - r.top);
    }

    void close()
    {
        EXPECT_EQ(vst::kResultOk, view->removed());
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        editor = nullptr;
        pumpFor(10);
    }

    void expectSize(int width, int height)
    {
        RECT r{};
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                GetClientRect(editor, &r);
                return r.right == width && r.bottom == height;
            }))
            << "the editor's window is " << r.right << " x " << r.bottom << ", not " << width
            << " x " << height;
    }

    // The host asks for a size, as a host does when its window is resized: the view answers
    // the nearest it takes, the host's window takes that, then the view.
    void hostResize(int width, int height, int expectedWidth, int expectedHeight)
    {
        vst::ViewRect r{0, 0, width, height};
        ASSERT_EQ(vst::kResultOk, view->checkSizeConstraint(&r));
        EXPECT_EQ(expectedWidth, r.right);
        EXPECT_EQ(expectedHeight, r.bottom);
        fitHostWindow(host, r.right, r.bottom);
        ASSERT_EQ(vst::kResultOk, view->onSize(&r));
        expectSize(expectedWidth, expectedHeight);
    }

    // Waits until the editor's window shows vellox-shot's picture of its size; on a mismatch
    // reports the first wrong pixel.
    void expectShowsShot(int width, int height)
    {
        const Picture expected = shotPicture(width, height);
        ASSERT_FALSE(expected.rgb.empty());
        Picture shown;
        pumpUntil(
            [&]
            {
                shown = windowPicture(editor);
                return shown.rgb == expected.rgb;
            });
        ASSERT_EQ(width, shown.width);
        ASSERT_EQ(height, shown.height);
        ASSERT_EQ(expected.rgb.size(), shown.rgb.size());
        for (size_t k = 0; k < expected.rgb.size(); ++k)
            if (shown.rgb[k] != expected.rgb[k])
            {
                ADD_FAILURE() << "pixel (" << k % size_t(width) << ", " << k / size_t(width)
                              << ") is " << std::hex << shown.rgb[k] << ", vellox-shot draws "
                              << expected.rgb[k];
                return;
            }
    }

    // A mouse message at the editor's client position (x, y), delivered by the message loop.
    void post(UINT message, WPARAM keys, int x, int y)
    {
        PostMessageW(editor, message, keys, MAKELPARAM(x, y));
        pumpFor(30);
    }

    // The real pointer at the editor's client position (x, y): moves the system adds of its
    // own (Wine sends one when a press takes the capture) are at the pointer, so a drag is
    // started where the pointer is.
    void pointerAt(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(editor, &p);
        SetCursorPos(p.x, p.y);
        pumpFor(10);
    }

    void click(int x, int y)
    {
        pointerAt(x, y);
        post(WM_MOUSEMOVE, 0, x, y);
        post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(WM_LBUTTONUP, 0, x, y);
        SetCursorPos(1915, 1075);
    }

    // Edit brackets of `id` in the handler's calls, each opened and closed: the number of
    // performEdits inside them, or -1 when the brackets are broken.
    int bracketedEdits(vst::ParamID id) const
    {
        const std::string b = "b" + std::to_string(id), p = "p" + std::to_string(id),
                          e = "e" + std::to_string(id);
        bool open = false;
        int performs = 0;
        for (const std::string& c : edits.calls)
        {
            if (c == b)
            {
                if (open) return -1;
                open = true;
            }
            else if (c == p)
            {
                if (!open) return -1;
                ++performs;
            }
            else if (c == e)
            {
                if (!open) return -1;
                open = false;
            }
        }
        return open ? -1 : performs;
    }

    std::unique_ptr<PluginInstance> instance;
    EditLog edits;
    HostFrame frame;
    HWND host = nullptr;
    vst::IPlugView* view = nullptr;
    HWND editor = nullptr;
};

TEST_F(WindowsEditor, OffersHwndAndRefusesParentsThatAreNotWindows)
{
    vst::IPlugView* v = instance->controller()->createView("editor");
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(vst::kResultOk, v->isPlatformTypeSupported("HWND"));
    EXPECT_EQ(vst::kResultFalse, v->isPlatformTypeSupported("X11EmbedWindowID"));
    EXPECT_EQ(vst::kResultFalse, v->attached(nullptr, "HWND"));
    EXPECT_EQ(vst::kResultFalse,
              v->attached(reinterpret_cast<void*>(uintptr_t(0x7654320)), "HWND"));
    EXPECT_FALSE(editorClassRegistered()); // nothing left behind
    EXPECT_EQ(vst::kResultFalse, v->removed());
    v->release();
    open(); // and a real window afterwards works
    EXPECT_TRUE(editorClassRegistered());
}

TEST_F(WindowsEditor, ShowsWhatVelloxShotDraws)
{
    open();
    expectShowsShot(1200, 632);
}

// The host resizes (the nearest of the editor's scales), then the user drags the grip: the
// window shows vellox-shot's picture of each size.
TEST_F(WindowsEditor, HostResizesAndGripDragsShowVelloxShotsPictures)
{
    open();
    hostResize(1490, 800, 1500, 790);
    expectShowsShot(1500, 790);
    hostResize(1200, 632, 1200, 632);
    expectShowsShot(1200, 632);

    // The grip's corner, dragged up and left by a quarter: the host is asked for 900 x 474.
    const int requests = frame.requests;
    pointerAt(1185, 617);
    post(WM_MOUSEMOVE, 0, 1185, 617);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 1185, 617);
    post(WM_MOUSEMOVE, MK_LBUTTON, 1185, 617); // the first move after a press moves nothing
    for (int k = 1; k <= 4; ++k)
        post(WM_MOUSEMOVE, MK_LBUTTON, 1185 - 75 * k, 617 - 40 * k + (k == 4 ? 2 : 0));
    post(WM_LBUTTONUP, 0, 885, 459);
    SetCursorPos(1915, 1075);
    EXPECT_GT(frame.requests, requests);
    expectSize(900, 474);
    post(WM_MOUSELEAVE, 0, 0, 0); // the grip's hover goes with the mouse
    expectShowsShot(900, 474);
}

TEST_F(WindowsEditor, DraggingMixReachesTheHostAsOneEdit)
{
    open();
    const double before = instance->normalized(kMix);
    pointerAt(1077, 312);
    post(WM_MOUSEMOVE, 0, 1077, 312);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 1077, 312);
    post(WM_MOUSEMOVE, MK_LBUTTON, 1077, 312);
    for (int y = 302; y >= 272; y -= 10)
        post(WM_MOUSEMOVE, MK_LBUTTON, 1077, y);
    post(WM_LBUTTONUP, 0, 1077, 272);
    SetCursorPos(1915, 1075);
    ASSERT_FALSE(edits.calls.empty());
    EXPECT_EQ("b21", edits.calls.front());
    EXPECT_EQ("e21", edits.calls.back());
    EXPECT_GT(bracketedEdits(kMix), 0);
    const double after = instance->normalized(kMix);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, edits.lastValue[kMix]);
}

TEST_F(WindowsEditor, PresetMenuUnfoldsAndAppliesGuitar)
{
    open();
    // A click on the folded menu's only row unfolds it; GUITAR is its fourth row.
    click(60, 30);
    EXPECT_TRUE(edits.calls.empty());
    click(60, 20 + (3 * 520 + 260) / 18);
    EXPECT_EQ("GUITAR", instance->valueText(kPresets, instance->normalized(kPresets)));
    // Every parameter as one edit of its own, "Presets" first.
    ASSERT_EQ(size_t(3 * kParameterCount), edits.calls.size());
    EXPECT_EQ("b0", edits.calls.front());
    for (int id = 0; id < kParameterCount; ++id)
        EXPECT_EQ(1, bracketedEdits(vst::ParamID(id))) << id;
}

TEST_F(WindowsEditor, WheelNotchOverAKnobMovesIt)
{
    open();
    const double before = instance->normalized(kMix);
    POINT p{1077, 312};
    ClientToScreen(editor, &p);
    post(WM_MOUSEMOVE, 0, 1077, 312);
    PostMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-WHEEL_DELTA))),
                 MAKELPARAM(p.x, p.y));
    pumpFor(30);
    EXPECT_LT(instance->normalized(kMix), before);
    // The wheel's edit closes once the wheel has rested.
    EXPECT_TRUE(pumpUntil([&] { return bracketedEdits(kMix) > 0; }));
    EXPECT_EQ(instance->normalized(kMix), edits.lastValue[kMix]);
}

// Ten rounds of open, resize and close while the audio thread plays and automates "Mix": the
// process's GDI and USER objects are back where they were after every close, and the window
// class is gone after the last.
TEST_F(WindowsEditor, ReopensWhileAutomatedFromTheAudioThread)
{
    instance->startProcessing(48000.0, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> in(256), out(256);
            for (int n = 0; !stop.load(); ++n)
            {
                for (int k = 0; k < 256; ++k)
                    in[size_t(k)] = 0.5f * std::sin(float(n * 256 + k) * 0.06f);
                instance->setParameter(kMix, double(n % 100) / 99.0);
                instance->process(in.data(), in.data(), out.data(), out.data(), 256);
                blocks.fetch_add(1);
                std::this_thread::yield();
            }
        });
    HANDLE self = GetCurrentProcess();
    // One round first: what is made once per process (the DLL's first window) is not counted.
    open();
    close();
    pumpFor(50);
    const DWORD gdi = GetGuiResources(self, GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(self, GR_USEROBJECTS);
    if (gdi == 0 && user == 0)
        std::printf("note: this system reports no GUI object counts (GetGuiResources)\n");
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int before = blocks.load();
        open();
        if (round % 2 == 0)
            hostResize(900, 474, 900, 474);
        else
            hostResize(1500, 790, 1500, 790);
        EXPECT_TRUE(pumpUntil([&] { return blocks.load() > before + 4; }));
        close();
        EXPECT_EQ(nullptr, FindWindowExW(host, nullptr, nullptr, nullptr));
        EXPECT_EQ(gdi, GetGuiResources(self, GR_GDIOBJECTS));
        EXPECT_EQ(user, GetGuiResources(self, GR_USEROBJECTS));
    }
    stop = true;
    audio.join();
    instance->stopProcessing();
    EXPECT_FALSE(editorClassRegistered());
}

// A second copy of the DLL (another file, so another module) loaded beside the first: each
// registers a class of its own, and each editor opens and closes without touching the other.
TEST_F(WindowsEditor, TwoCopiesOfTheDllSideBySide)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const std::wstring copy =
        std::wstring(temp) + L"VelloxCopy-" + std::to_wstring(GetCurrentProcessId()) + L".vst3";
    const std::string original = PluginModule::moduleOf(kBundle);
    ASSERT_TRUE(
        CopyFileW(std::wstring(original.begin(), original.end()).c_str(), copy.c_str(), FALSE));
    {
        std::unique_ptr<PluginModule> second;
        ASSERT_NO_THROW(second =
                            std::make_unique<PluginModule>(std::string(copy.begin(), copy.end())));
        auto other = std::make_unique<PluginInstance>(*second);
        open();
        HWND otherHost = makeHostWindow(1200, 632);
        vst::IPlugView* otherView = other->controller()->createView("editor");
        ASSERT_NE(nullptr, otherView);
        ASSERT_EQ(vst::kResultOk, otherView->attached(otherHost, "HWND"));
        HWND otherEditor = FindWindowExW(otherHost, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, otherEditor);
        wchar_t a[64] = {}, b[64] = {};
        GetClassNameW(editor, a, 64);
        GetClassNameW(otherEditor, b, 64);
        EXPECT_NE(std::wstring(a), std::wstring(b));
        close();
        pumpFor(50); // the other editor's timer runs on
        EXPECT_TRUE(IsWindow(otherEditor));
        EXPECT_FALSE(editorClassRegistered()); // the first module's class only
        EXPECT_EQ(vst::kResultOk, otherView->removed());
        otherView->release();
        EXPECT_FALSE(IsWindow(otherEditor));
        DestroyWindow(otherHost);
        other.reset();
    }
    EXPECT_TRUE(DeleteFileW(copy.c_str()));
}

// The host takes its window down before it removes the view: nothing crashes, and the next
// window opens.
TEST_F(WindowsEditor, HostWindowDestroyedBeforeRemoved)
{
    open();
    post(WM_MOUSEMOVE, 0, 1077, 312);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 1077, 312); // in the middle of a drag, too
    DestroyWindow(host);
    pumpFor(100);
    EXPECT_FALSE(edits.calls.empty());
    EXPECT_EQ("e21", edits.calls.back()); // the drag ended with the window
    close();
    EXPECT_FALSE(editorClassRegistered());
    host = makeHostWindow(1200, 632);
    ASSERT_NE(nullptr, host);
    frame.window = host;
    open();
    expectShowsShot(1200, 632);
}

} // namespace
