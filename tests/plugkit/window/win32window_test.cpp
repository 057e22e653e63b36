// The Windows window, as a real child window of a top-level window of this program (under
// Wine on a virtual display in the Windows test step): frames, pixels, input through the
// message path, capture, the module's window class, and a parent destroyed first.
#if defined(_WIN32)

#include "plugkit/window/win32window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <windows.h>

#include "plugkit/core/memory.h"
#include "plugkit/window/recordinglistener.h"

namespace
{

using namespace plugkit;
using windowtest::RecordingListener;

// Runs the message loop until `done` or `timeoutMs`; true when done.
template <class F> bool pumpUntil(F done, DWORD timeoutMs = 3000)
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

bool logged(const RecordingListener& l, const std::string& entry)
{
    return std::find(l.log.begin(), l.log.end(), entry) != l.log.end();
}

std::string moduleClassName()
{
    char name[64];
    std::snprintf(name, sizeof(name), "PlugkitEditor_%p",
                  static_cast<void*>(GetModuleHandleW(nullptr)));
    return name;
}

bool moduleClassRegistered()
{
    const std::string name = moduleClassName();
    std::wstring wide(name.begin(), name.end());
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), wide.c_str(), &info) != 0;
}

// One top-level window for the whole program (Wine takes a while to show and hide one); each
// test's host window is a child of it, as the windows hosts give plug-ins usually are.
HWND topLevel()
{
    static HWND window =
        CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                        40, 40, 520, 420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window;
}

class Win32WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (topLevel() == nullptr)
            GTEST_SKIP() << "no top-level window (no display: run under xvfb-run)";
        parent = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 500, 400, topLevel(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        listener.logAnimateTimes = false;
        listener.logCursorQueries = false;
    }
    void TearDown() override
    {
        destroyFree(window);
        if (parent != nullptr && IsWindow(parent)) DestroyWindow(parent);
        pumpFor(5);
        EXPECT_EQ(0, win32WindowCount());
    }

    void open(int32_t width = 300, int32_t height = 200)
    {
        window = createSystemWin32Window(parent, &listener, width, height);
        ASSERT_NE(nullptr, window);
        child = static_cast<HWND>(window->systemHandle());
        ASSERT_TRUE(IsWindow(child));
    }

    // A posted mouse message at client position (x, y).
    void post(UINT message, WPARAM wParam, int x, int y)
    {
        PostMessageW(child, message, wParam, MAKELPARAM(x, y));
        pumpFor(10);
    }

    HWND parent = nullptr;
    HWND child = nullptr;
    RecordingListener listener;
    IWindow* window = nullptr;
};

TEST_F(Win32WindowTest, ParentsThatAreNotWindowsGiveNoWindowAndLeaveNothing)
{
    for (void* p : {static_cast<void*>(nullptr), reinterpret_cast<void*>(uintptr_t(0x1234560))})
        EXPECT_EQ(nullptr, createSystemWin32Window(p, &listener, 300, 200));
    EXPECT_EQ(0, win32WindowCount());
    EXPECT_FALSE(moduleClassRegistered());
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(Win32WindowTest, AChildOfTheHostsWindowWithTheModulesClass)
{
    open(300, 200);
    EXPECT_EQ(parent, GetParent(child));
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    EXPECT_EQ(LONG(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN),
              style & LONG(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ("resized 300 200", listener.log.at(0)); // before creation returns
    EXPECT_TRUE(moduleClassRegistered());
    IWindow* second = createSystemWin32Window(parent, &listener, 10, 10);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, win32WindowCount());
    destroyFree(second);
    EXPECT_TRUE(moduleClassRegistered());
    destroyFree(window);
    window = nullptr;
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(moduleClassRegistered()); // gone with the last window
}

// The timer drives the frame cycle; the paint draws in BGRA8 and shows the buffer as it is.
TEST_F(Win32WindowTest, TicksInvalidateAndPaintsShowTheBuffer)
{
    listener.dirty = Box{{0, 0}, {300, 200}};
    listener.drawHook = [](RecordingListener& l, WindowPixelFormat) { l.fillPattern(); };
    open(300, 200);
    ASSERT_TRUE(pumpUntil([&] { return logged(listener, "draw 0"); }));
    pumpFor(50);
    EXPECT_TRUE(logged(listener, "animate"));
    EXPECT_TRUE(logged(listener, "recompute"));

    HDC windowDC = GetDC(child);
    HDC memory = CreateCompatibleDC(windowDC);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 300;
    info.bmiHeader.biHeight = -200;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 300, 200, windowDC, 0, 0, SRCCOPY));
    GdiFlush();
    const auto* shown = static_cast<const uint8_t*>(bits);
    int wrong = 0;
    for (int y = 0; y < 200 && wrong < 5; ++y)
        for (int x = 0; x < 300 && wrong < 5; ++x)
        {
            // The buffer's bytes are B, G, R, A: the window shows them as that colour.
            const RGBA b = listener.at(x, y);
            const uint8_t* p = shown + (size_t(y) * 300 + size_t(x)) * 4;
            if (p[0] != b.r || p[1] != b.g || p[2] != b.b)
            {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(child, windowDC);
}

// The messages are posted, and the real pointer is put where each says it is: the system may
// add moves of its own (Wine sends one when the capture is taken), always at the pointer.
TEST_F(Win32WindowTest, MouseMessagesReachTheListener)
{
    open();
    auto at = [&](UINT message, WPARAM keys, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(child, &p);
        SetCursorPos(p.x, p.y);
        pumpFor(10);
        post(message, keys, x, y);
    };
    listener.log.clear();
    at(WM_MOUSEMOVE, 0, 5, 6);
    at(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 20);
    EXPECT_EQ(child, GetCapture());
    post(WM_MOUSEMOVE, MK_LBUTTON, 15, 22);
    post(WM_MOUSEMOVE, MK_LBUTTON, 18, 30);
    post(WM_LBUTTONUP, 0, 18, 30);
    EXPECT_EQ(nullptr, GetCapture());
    at(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, 18, 30);
    post(WM_LBUTTONUP, 0, 18, 30);
    at(WM_RBUTTONDOWN, MK_RBUTTON, 1, 2);
    post(WM_RBUTTONUP, 0, 1, 2);
    at(WM_MBUTTONDOWN, MK_MBUTTON, 3, 4);
    post(WM_MBUTTONUP, 0, 3, 4);
    SetCursorPos(1915, 1075);

    std::vector<std::string> buttons, moves;
    std::string firstMoveAfterPress, lastMoveBeforeRelease;
    for (const std::string& e : listener.log)
    {
        if (e.rfind("move", 0) == 0)
        {
            moves.push_back(e);
            if (buttons.size() == 1 && firstMoveAfterPress.empty()) firstMoveAfterPress = e;
            if (buttons.size() == 1) lastMoveBeforeRelease = e;
        }
        else if (e.rfind("click", 0) == 0 || e.rfind("release", 0) == 0)
            buttons.push_back(e);
    }
    const std::vector<std::string> expected = {
        "click 10 20 left single l-----s-", "release 18 30 left --------",
        "click 18 30 left double l----c--", "release 18 30 left --------",
        "click 1 2 right single -r------",  "release 1 2 right --------",
        "click 3 4 middle single --m-----", "release 3 4 middle --------",
    };
    EXPECT_EQ(expected, buttons);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ("move 5 6 0 0 --------", moves.front()); // the first move moves nothing
    // The first move after a press reports no movement, wherever it is.
    EXPECT_NE(std::string::npos, firstMoveAfterPress.find(" 0 0 l-------")) << firstMoveAfterPress;
    EXPECT_EQ("move 18 30 3 8 l-------", lastMoveBeforeRelease);
}

// Screen coordinates made client ones; notches added up from small amounts.
TEST_F(Win32WindowTest, WheelInClientCoordinates)
{
    open();
    POINT p{30, 40};
    ClientToScreen(child, &p);
    listener.log.clear();
    auto wheel = [&](UINT message, int delta)
    {
        PostMessageW(child, message, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(p.x, p.y));
        pumpFor(10);
    };
    wheel(WM_MOUSEWHEEL, 120);
    wheel(WM_MOUSEWHEEL, -240);
    wheel(WM_MOUSEWHEEL, 60);
    wheel(WM_MOUSEWHEEL, 60);
    wheel(WM_MOUSEHWHEEL, 120);
    std::vector<std::string> wheels;
    for (const std::string& e : listener.log)
        if (e.rfind("wheel", 0) == 0) wheels.push_back(e);
    const std::vector<std::string> expected = {
        "wheel 30 40 0 1 --------", "wheel 30 40 0 -1 --------", "wheel 30 40 0 -1 --------",
        "wheel 30 40 0 1 --------", "wheel 30 40 -1 0 --------", // right is -1
    };
    EXPECT_EQ(expected, wheels);
}

// Another window taking the capture ends the drag; the release that follows ends nothing.
TEST_F(Win32WindowTest, LosingTheCaptureCancelsTheDrag)
{
    open();
    post(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    listener.log.clear();
    SetCapture(parent);
    pumpFor(10);
    ReleaseCapture();
    post(WM_LBUTTONUP, 0, 10, 10);
    EXPECT_TRUE(logged(listener, "captureCancelled"));
    EXPECT_FALSE(logged(listener, "release 10 10 left --------"));
    // WM_CANCELMODE (a modal loop starting) does the same.
    post(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    listener.log.clear();
    SendMessageW(child, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"captureCancelled"}, listener.log);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(Win32WindowTest, ResizeRequestsAndTheirRefusals)
{
    open(300, 200);
    listener.log.clear();
    EXPECT_TRUE(window->requestResize(320, 240, false));
    EXPECT_EQ(std::vector<std::string>{"resized 320 240"}, listener.log);
    RECT r{};
    GetClientRect(child, &r);
    EXPECT_EQ(320, r.right);
    EXPECT_EQ(240, r.bottom);
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{16385, 10}})
        EXPECT_FALSE(window->requestResize(w, h, false));
    EXPECT_EQ(1u, listener.log.size());
}

// The host takes its window down first, in the middle of a drag: the drag is cancelled,
// nothing reaches the window afterwards, and closing then is safe.
TEST_F(Win32WindowTest, ParentDestroyedBeforeTheWindowIsClosed)
{
    listener.dirty = Box{{0, 0}, {300, 200}};
    open();
    post(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    DestroyWindow(parent);
    parent = nullptr;
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(logged(listener, "captureCancelled"));
    EXPECT_EQ(nullptr, window->systemHandle());
    EXPECT_FALSE(window->requestResize(100, 100, false));
    listener.log.clear();
    pumpFor(60); // no tick for a window that is gone
    EXPECT_TRUE(listener.log.empty());
    destroyFree(window);
    window = nullptr;
    EXPECT_FALSE(moduleClassRegistered());
}

} // namespace

#endif
