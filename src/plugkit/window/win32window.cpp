#include "plugkit/window/win32window.h"

#if defined(_WIN32)

#include <algorithm>
#include <cwchar>
#include <windows.h>
#include <windowsx.h>

#include "plugkit/core/fatal.h"
#include "plugkit/core/fpcontrol.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/modulewindowclass.h"
#include "plugkit/window/win32input.h"
#include "plugkit/window/windowdriver.h"

namespace plugkit
{

namespace
{

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerIntervalMs = 16;

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The class the module's editor windows share (all made on hosts' main threads).
ModuleWindowClass editorClass(L"PlugkitEditor", CS_DBLCLKS, editorWindowProc);

int32_t windowDimension(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, 1, kMaxWindowDimension));
}

// The bit of a button in the held set.
unsigned int buttonBit(MouseButton button)
{
    return 1u << unsigned(button);
}

class Win32Window final : public IWindow
{
public:
    Win32Window(IWindowListener* listener) : driver_(listener) {}

    bool open(HWND parent, int32_t width, int32_t height)
    {
        if (!editorClass.acquire()) return false;
        classAcquired_ = true;
        driver_.start(getTimeMs());
        window_ = CreateWindowExW(
            0, editorClass.name(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
            windowDimension(width), windowDimension(height), parent, nullptr, ModuleWindowClass::module(), this);
        if (window_ == nullptr) return false;
        sizeCheck();
        if (!driver_.bufferCoversWindow()) return false;
        return SetTimer(window_, kTimerId, kTimerIntervalMs, nullptr) != 0;
    }

    ~Win32Window() override
    {
        isTerminated_ = true;
        if (window_ != nullptr)
        {
            HWND window = window_;
            // The procedure lets go of this object first: the messages of the destruction
            // reach nothing here.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            if (IsWindow(window))
            {
                KillTimer(window, kTimerId);
                if (GetCapture() == window) ReleaseCapture();
                DestroyWindow(window);
            }
        }
        if (classAcquired_) editorClass.release();
    }

    void waitEventAndDispatch() override
    {
        fatalError("waitEventAndDispatch called on a child window, which has no event loop");
    }
    bool terminated() override { return isTerminated_; }
    uint32_t getTimeMs() override { return uint32_t(GetTickCount()); }
    void* systemHandle() override { return window_; }

    bool requestResize(int32_t width, int32_t height, bool) override
    {
        if (!isAcceptableWindowSize(width, height) || window_ == nullptr) return false;
        SetWindowPos(window_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        sizeCheck();
        return true;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The window being made: its messages come before CreateWindowExW returns, and their
    // default handling needs the handle.
    void adopt(HWND window) { window_ = window; }

    // The window is being destroyed by someone else: it is forgotten (its timer with it).
    void forgetWindow()
    {
        cancelCapture();
        window_ = nullptr;
    }

private:
    void sizeCheck()
    {
        RECT r{};
        if (window_ == nullptr || !GetClientRect(window_, &r)) return;
        // A minimised parent gives an empty client area: the size stays.
        if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return;
        driver_.resize(windowDimension(r.right - r.left), windowDimension(r.bottom - r.top));
    }

    void onTimer()
    {
        const Box dirty = driver_.tick(getTimeMs());
        const Box r = dirty.intersection(Box{{0, 0}, {driver_.width(), driver_.height()}});
        if (r.empty() || window_ == nullptr) return;
        const RECT rect{r.min.x, r.min.y, r.max.x, r.max.y};
        InvalidateRect(window_, &rect, FALSE);
    }

    // Copies the part of `area` inside the window and the buffer to `dc`.
    void present(HDC dc, Box area)
    {
        if (!driver_.bufferCoversWindow()) return;
        const ImageRef<RGBA>& buffer = driver_.buffer();
        if (buffer.pitch % 4 != 0 || buffer.pitch / 4 > INT32_MAX) return;
        const Box r = area.intersection(Box{{0, 0}, {driver_.width(), driver_.height()}});
        if (r.empty()) return;
        // A top-down DIB of the rows of `r`, as wide as the buffer's rows.
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = LONG(buffer.pitch / 4);
        info.bmiHeader.biHeight = -LONG(r.height());
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const uint8_t* rows =
            reinterpret_cast<const uint8_t*>(buffer.pixels) + int64_t(r.min.y) * buffer.pitch;
        SetDIBitsToDevice(dc, r.min.x, r.min.y, DWORD(r.width()), DWORD(r.height()), r.min.x, 0, 0,
                          UINT(r.height()), rows, &info, DIB_RGB_COLORS);
    }

    void onPaint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        if (dc == nullptr) return;
        driver_.draw(WindowPixelFormat::BGRA8);
        present(dc, Box{{ps.rcPaint.left, ps.rcPaint.top}, {ps.rcPaint.right, ps.rcPaint.bottom}});
        EndPaint(window_, &ps);
    }

    MouseState state(WPARAM wParam) const
    {
        return win32MouseState(uint32_t(GET_KEYSTATE_WPARAM(wParam)), GetKeyState(VK_MENU) < 0);
    }

    void onPress(MouseButton button, bool isDoubleClick, WPARAM wParam, LPARAM lParam)
    {
        if (buttonsHeld_ == 0 && GetCapture() != window_) SetCapture(window_);
        buttonsHeld_ |= buttonBit(button);
        driver_.mousePress(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), button, isDoubleClick,
                           state(wParam));
    }

    void onRelease(MouseButton button, WPARAM wParam, LPARAM lParam)
    {
        // A release whose press was cut short by a cancelled capture has nothing to end.
        if ((buttonsHeld_ & buttonBit(button)) == 0) return;
        buttonsHeld_ &= ~buttonBit(button);
        // Cleared first: the capture ends here by our own hand, not cancelled.
        if (buttonsHeld_ == 0 && GetCapture() == window_) ReleaseCapture();
        driver_.mouseRelease(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), button, state(wParam));
    }

    void onMove(WPARAM wParam, LPARAM lParam)
    {
        if (!tracking_)
        {
            // The mouse came in: the next leave is asked for, and the cursor applied anew.
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof(track);
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = window_;
            tracking_ = TrackMouseEvent(&track) != 0;
            currentCursor_ = -1;
        }
        setMouseCursor(
            int32_t(driver_.mouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), state(wParam))));
    }

    void onWheel(bool horizontal, WPARAM wParam, LPARAM lParam)
    {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window_, &p);
        const int32_t delta = GET_WHEEL_DELTA_WPARAM(wParam);
        Win32WheelAccumulator& wheel = horizontal ? wheelX_ : wheelY_;
        const int32_t notches = wheel.add(delta);
        const MouseState s = state(wParam);
        // Up is +1 for the editor, and so is left: a horizontal wheel's positive amount is
        // to the right.
        for (int32_t n = 0; n < (notches < 0 ? -notches : notches); ++n)
        {
            const int32_t step = notches > 0 ? 1 : -1;
            driver_.mouseWheel(p.x, p.y, horizontal ? -step : 0, horizontal ? 0 : step, s);
            if (window_ == nullptr) return;
        }
    }

    void cancelCapture()
    {
        if (buttonsHeld_ == 0) return;
        buttonsHeld_ = 0;
        driver_.listener()->onMouseCaptureCancelled();
    }

    void setMouseCursor(int32_t cursor)
    {
        if (cursor == currentCursor_) return;
        currentCursor_ = cursor;
        applyCursor();
    }

    void applyCursor()
    {
        const MouseCursor c =
            currentCursor_ >= 0 && currentCursor_ <= int32_t(MouseCursor::invisible)
                ? MouseCursor(currentCursor_)
                : MouseCursor::arrow;
        const uint16_t id = win32CursorId(c);
        // Shared system cursors: never destroyed.
        SetCursor(id == 0 ? nullptr : LoadCursorW(nullptr, MAKEINTRESOURCEW(id)));
    }

    WindowDriver driver_;
    HWND window_ = nullptr;
    bool classAcquired_ = false;
    bool isTerminated_ = false;
    bool tracking_ = false;
    // The editor's buttons held since their press (bit n for MouseButton n), and so the
    // capture.
    unsigned int buttonsHeld_ = 0;
    Win32WheelAccumulator wheelX_, wheelY_;
    // The cursor last applied, or -1 after the mouse came in (matches no cursor).
    int32_t currentCursor_ = int32_t(MouseCursor::arrow);
};

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_TIMER:
        if (wParam != kTimerId) break;
        onTimer();
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // every pixel comes from the buffer
    case WM_PRINTCLIENT:
        present(reinterpret_cast<HDC>(wParam), Box{{0, 0}, {driver_.width(), driver_.height()}});
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) sizeCheck();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        onPress(MouseButton::left, message == WM_LBUTTONDBLCLK, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        onPress(MouseButton::right, message == WM_RBUTTONDBLCLK, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        onPress(MouseButton::middle, message == WM_MBUTTONDBLCLK, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        onRelease(MouseButton::left, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        onRelease(MouseButton::right, wParam, lParam);
        return 0;
    case WM_MBUTTONUP:
        onRelease(MouseButton::middle, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMove(wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        onWheel(false, wParam, lParam);
        return 0;
    case WM_MOUSEHWHEEL:
        onWheel(true, wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        driver_.listener()->onMouseExitedWindow();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == window_)
        {
            applyCursor();
            return TRUE;
        }
        break;
    case WM_CAPTURECHANGED:
        // Taken by another window (our own release cleared the buttons first).
        if (reinterpret_cast<HWND>(lParam) != window_) cancelCapture();
        return 0;
    case WM_CANCELMODE:
        cancelCapture();
        if (GetCapture() == window_) ReleaseCapture();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self != nullptr) self->adopt(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        // Destroyed by someone else (the host took its window down first).
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->forgetWindow();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    NoDenormalsGuard guard;
    return self->handle(message, wParam, lParam);
}

} // namespace

IWindow* createSystemWin32Window(void* parent, IWindowListener* listener, int32_t width,
                                 int32_t height)
{
    HWND parentWindow = static_cast<HWND>(parent);
    if (parentWindow == nullptr || listener == nullptr || !IsWindow(parentWindow)) return nullptr;
    Win32Window* window = mallocNew<Win32Window>(listener);
    if (!window->open(parentWindow, width, height))
    {
        destroyFree(window);
        return nullptr;
    }
    return window;
}

int win32WindowCount()
{
    return editorClass.holders();
}

} // namespace plugkit

#else

namespace plugkit
{

IWindow* createSystemWin32Window(void*, IWindowListener*, int32_t, int32_t)
{
    return nullptr;
}

int win32WindowCount()
{
    return 0;
}

} // namespace plugkit

#endif
