#pragma once
// X11Window: the Linux window, a child X11 window inside the window the host gives the editor
// ("X11EmbedWindowID"). It has its own connection to the display and lives on the host's run
// loop (an IEventLoop): the connection's file descriptor is watched there, and a 60 Hz timer
// drives the frame cycle; it never runs an event thread of its own. Every libX11 call goes
// through an X11Functions table.
//
// It shows the buffer the listener returns from onResized: each tick that finds dirty areas
// draws a frame (onDraw in BGRA8, or RGBA8 on a visual with red in the low byte) and puts the
// dirty box of the buffer on the window (XPutImage of an image made over the buffer, no shared
// memory); an Expose puts the exposed area again from the buffer. Pending events are read both
// when the descriptor is readable and on each tick.
//
// Input: see x11input.h. Positions are the event's window coordinates, without offsets. A
// button press grabs the pointer (X does this implicitly); a grab taken away by another client
// or an unmap of the window cancels the capture (onMouseCaptureCancelled). Keyboard events are
// not asked for: the window never takes the keyboard focus, so keys typed over the editor go
// to the host and its shortcuts keep working (no widget of this system uses keys); key events
// that do arrive are translated and passed on.
//
// XEmbed (client side, see x11embed.h): the window carries _XEMBED_INFO from its creation on
// (made and labelled under a server grab, so an embedder that reads it when it sees the window
// created finds it), maps itself as before and again on EMBEDDED_NOTIFY, and keeps what the
// embedder's other messages say without taking the focus. The two atoms are interned once, on
// the window's own connection.
//
// Robustness: the host may destroy its window (and with it this one) before closing the
// editor, and Xlib's default error handler ends the process. The window follows DestroyNotify
// and sends nothing to its window once gone; its calls run under an X11ErrorTrap; taking it
// down syncs under a trap that catches everything. The timer and the descriptor are removed
// from the run loop in the destructor, before anything is destroyed, never from their own
// callbacks.
//
// [main thread] Created, used and destroyed on the thread of the host's run loop.

#include <cstdint>

#include "plugkit/core/ieventloop.h"
#include "plugkit/graphics/box.h"
#include "plugkit/window/iwindow.h"
#include "plugkit/window/iwindowlistener.h"
#include "plugkit/window/windowdriver.h"
#include "plugkit/window/x11embed.h"
#include "plugkit/window/x11functions.h"
#include "plugkit/window/x11input.h"

namespace plugkit
{

class X11Window final : public IWindow, private IEventLoopTimer, private IEventLoopReader
{
public:
    static constexpr uint32_t kTimerIntervalMs = 16;
    static constexpr long kEventMask = x11::kExposureMask | x11::kButtonPressMask |
                                       x11::kButtonReleaseMask | x11::kPointerMotionMask |
                                       x11::kEnterWindowMask | x11::kLeaveWindowMask |
                                       x11::kStructureNotifyMask;

    // [main thread] Opens a connection to the display, makes the window (size clamped to 1 to
    // kMaxWindowDimension each way) as a child of `parent`, maps it, adds its timer and
    // descriptor to `loop` and makes the size check, so the listener's first onResized comes
    // before this returns. Null when the functions are missing, no display can be opened, the
    // parent is not a window, its visual is not 24- or 32-bit TrueColor with 8-bit channels in
    // the low three bytes, the loop refuses the timer or the descriptor, or any X error comes
    // while the window is made.
    static X11Window* create(const X11Functions* x11, IEventLoop* loop, x11::Window parent,
                             IWindowListener* listener, int32_t width, int32_t height);

    // Removes the timer and the descriptor from the loop, then destroys the image, the window
    // (unless already gone), its cursors, GC and colormap, syncs under a trap and closes the
    // connection.
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // A child window has no event loop of its own: fatal.
    void waitEventAndDispatch() override;
    bool terminated() override { return isTerminated_; }
    // The monotonic clock in milliseconds, modulo 2^32.
    uint32_t getTimeMs() override;
    // The X11 window ID.
    void* systemHandle() override;
    // Resizes the window; the listener's onResized comes before this returns. Sizes of 0 or
    // less or above kMaxWindowDimension are refused, and so is any size once the window is
    // gone.
    bool requestResize(int32_t width, int32_t height, bool flag) override;

    x11::Window window() const { return window_; }
    x11::Display* display() const { return display_; }
    // The window was destroyed by someone else (its parent went): nothing is sent to it.
    bool windowGone() const { return gone_; }
    WindowPixelFormat pixelFormat() const { return format_; }
    // Frames drawn so far (ticks that found dirty areas, and first Exposes).
    uint64_t framesDrawn() const { return framesDrawn_; }
    // What the embedder told the window through _XEMBED messages.
    const XEmbedState& embedState() const { return embed_; }

private:
    class CreationPass
    {
        friend class X11Window;
        explicit CreationPass() = default;
    };

public:
    X11Window(CreationPass, const X11Functions& x11, IEventLoop* loop, x11::Display* display,
              IWindowListener* listener);

private:
    bool open(x11::Window parent, int32_t width, int32_t height);
    bool chooseFormat(const x11::WindowAttributes& parent);

    void onTimer() override;
    void onReadable(int fd) override;

    // Reads every pending event; with dispatch false only DestroyNotify is heeded.
    void drainEvents(bool dispatch);
    void handleEvent(x11::Event& event);
    void handleButton(const x11::ButtonEvent& e, bool isRelease);
    void handleCrossing(const x11::CrossingEvent& e, bool entered);
    void handleKey(x11::KeyEvent& e, bool isRelease);
    void handleConfigure(const x11::ConfigureEvent& e);
    void handleExpose(const x11::ExposeEvent& e);
    void handleClientMessage(const x11::ClientMessageEvent& e);
    void cancelCapture();

    // The size check: a new size reaches the listener and the image is made again over its
    // new buffer.
    void sizeCheck(int32_t width, int32_t height);
    void makeImage();
    void destroyImage();
    // Puts the part of `area` inside the window from the buffer.
    void present(Box area);
    void drawFrame();
    void setMouseCursor(int32_t cursor);
    x11::Cursor cursorFor(MouseCursor cursor);

    const X11Functions& x11_;
    IEventLoop* loop_;
    x11::Display* display_;
    WindowDriver driver_;
    WindowPixelFormat format_ = WindowPixelFormat::BGRA8;
    x11::Visual* visual_ = nullptr;
    int depth_ = 0;
    x11::Window window_ = 0;
    x11::Colormap colormap_ = 0;
    x11::GC gc_ = nullptr;
    x11::Image* image_ = nullptr;
    bool timerAdded_ = false;
    bool readerAdded_ = false;
    bool gone_ = false;
    bool isTerminated_ = false;
    // The buffer holds a frame drawn since the last resize.
    bool frameDrawn_ = false;
    uint64_t framesDrawn_ = 0;
    // Expose areas gathered until the last of a series (count 0).
    Box exposed_;
    // The serial of the last resize request: ConfigureNotify events from before it are stale.
    unsigned long resizeSerial_ = 0;
    // The editor's buttons held since their press (bit n for button n), and so the capture.
    unsigned int buttonsHeld_ = 0;
    X11DoubleClick doubleClick_;
    x11::Atom xembedInfoAtom_ = 0;
    x11::Atom xembedAtom_ = 0;
    XEmbedState embed_;
    // The cursor last applied, or -1 after the pointer entered (matches no cursor).
    int32_t currentCursor_ = int32_t(MouseCursor::arrow);
    // Made on first use, one per MouseCursor value.
    x11::Cursor cursors_[8] = {};
};

// [main thread] The window on the system's libX11, bound on the first call; null where it
// cannot be made (no libX11, no display), so a host only loses the editor. `parent` carries the
// host's X11 window ID.
IWindow* createSystemX11Window(IEventLoop* loop, void* parent, IWindowListener* listener,
                               int32_t width, int32_t height);

} // namespace plugkit
