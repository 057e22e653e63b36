#include "plugkit/window/x11window.h"

#include <algorithm>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/window/x11embed.h"
#include "plugkit/window/x11errortrap.h"
#include "plugkit/window/x11loader.h"

namespace plugkit
{

namespace
{

int32_t windowDimension(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, 1, kMaxWindowDimension));
}

// The bit of an X button number in the held set (buttons 1 to 3 only).
unsigned int buttonBit(unsigned int button)
{
    return button >= 1 && button <= 3 ? 1u << button : 0u;
}

} // namespace

X11Window* X11Window::create(const X11Functions* x11, IEventLoop* loop, x11::Window parent,
                             IWindowListener* listener, int32_t width, int32_t height)
{
    if (x11 == nullptr || !x11->complete() || loop == nullptr || listener == nullptr || parent == 0)
        return nullptr;
    x11::Display* display = x11->XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    X11Window* window = mallocNew<X11Window>(CreationPass{}, *x11, loop, display, listener);
    if (!window->open(parent, width, height))
    {
        destroyFree(window);
        return nullptr;
    }
    return window;
}

X11Window::X11Window(CreationPass, const X11Functions& x11, IEventLoop* loop, x11::Display* display,
                     IWindowListener* listener)
    : x11_(x11), loop_(loop), display_(display), driver_(listener)
{
}

bool X11Window::chooseFormat(const x11::WindowAttributes& parent)
{
    const x11::Visual* v = parent.visual;
    if (v == nullptr || v->c_class != x11::kTrueColor || (parent.depth != 24 && parent.depth != 32))
        return false;
    if (v->red_mask == 0xff0000 && v->green_mask == 0xff00 && v->blue_mask == 0xff)
        format_ = WindowPixelFormat::BGRA8;
    else if (v->red_mask == 0xff && v->green_mask == 0xff00 && v->blue_mask == 0xff0000)
        format_ = WindowPixelFormat::RGBA8;
    else
        return false;
    return true;
}

bool X11Window::open(x11::Window parent, int32_t width, int32_t height)
{
    width = windowDimension(width);
    height = windowDimension(height);
    {
        // The host's window may be anything, or already gone: every error here only means no
        // window.
        X11ErrorTrap trap(x11_, display_, X11ErrorTrap::Catch::everything);
        x11::WindowAttributes parentAttributes{};
        if (x11_.XGetWindowAttributes(display_, parent, &parentAttributes) == 0 ||
            trap.caught() > 0 || !chooseFormat(parentAttributes))
            return false;
        visual_ = parentAttributes.visual;
        depth_ = parentAttributes.depth;
        // A colormap of the visual lets the window differ from its parent's visual (a 32-bit
        // parent) without a BadMatch.
        colormap_ = x11_.XCreateColormap(display_, parent, visual_, x11::kAllocNone);
        // Once per connection (this window's own), in one round trip.
        char* names[2] = {const_cast<char*>(kXEmbedInfoAtomName),
                          const_cast<char*>(kXEmbedAtomName)};
        x11::Atom atoms[2] = {0, 0};
        if (x11_.XInternAtoms(display_, names, 2, x11::kFalse, atoms) == 0) return false;
        xembedInfoAtom_ = atoms[0];
        xembedAtom_ = atoms[1];
        x11::SetWindowAttributes attributes{};
        attributes.background_pixmap = x11::kNone; // no flash of background before a paint
        attributes.border_pixel = 0;
        attributes.bit_gravity = x11::kNorthWestGravity;
        attributes.event_mask = kEventMask;
        attributes.colormap = colormap_;
        // An embedder reads _XEMBED_INFO as soon as it sees the window created: the server
        // serves nobody else until the window carries it.
        x11_.XGrabServer(display_);
        window_ = x11_.XCreateWindow(display_, parent, 0, 0, unsigned(width), unsigned(height), 0,
                                     depth_, x11::kInputOutput, visual_,
                                     x11::kCWBackPixmap | x11::kCWBorderPixel | x11::kCWBitGravity |
                                         x11::kCWEventMask | x11::kCWColormap,
                                     &attributes);
        if (window_ != 0)
        {
            const long info[2] = {kXEmbedProtocolVersion, 0}; // the embedder does not map it
            x11_.XChangeProperty(display_, window_, xembedInfoAtom_, xembedInfoAtom_, 32,
                                 x11::kPropModeReplace,
                                 reinterpret_cast<const unsigned char*>(info), 2);
        }
        x11_.XUngrabServer(display_);
        if (window_ == 0) return false;
        gc_ = x11_.XCreateGC(display_, window_, 0, nullptr);
        // Hosts that do not speak XEmbed show it too.
        x11_.XMapWindow(display_, window_);
        x11_.XSync(display_, x11::kFalse);
        if (trap.caught() > 0 || gc_ == nullptr) return false;
    }
    driver_.start(getTimeMs());
    sizeCheck(width, height);
    if (image_ == nullptr) return false; // no 32-bit image of this visual
    readerAdded_ = loop_->addReader(this, x11_.XConnectionNumber(display_));
    if (!readerAdded_) return false;
    timerAdded_ = loop_->addTimer(this, kTimerIntervalMs);
    return timerAdded_;
}

X11Window::~X11Window()
{
    isTerminated_ = true;
    // First out of the host's lists: nothing below may be reached from the run loop.
    if (timerAdded_) loop_->removeTimer(this);
    if (readerAdded_) loop_->removeReader(this);
    X11ErrorTrap trap(x11_, display_, X11ErrorTrap::Catch::everything);
    drainEvents(false); // a DestroyNotify already sent tells not to destroy the window again
    destroyImage();
    if (window_ != 0 && !gone_) x11_.XDestroyWindow(display_, window_);
    for (x11::Cursor& cursor : cursors_)
    {
        if (cursor != 0) x11_.XFreeCursor(display_, cursor);
        cursor = 0;
    }
    if (gc_ != nullptr) x11_.XFreeGC(display_, gc_);
    if (colormap_ != 0) x11_.XFreeColormap(display_, colormap_);
    x11_.XSync(display_, x11::kFalse);
    x11_.XCloseDisplay(display_);
}

void X11Window::waitEventAndDispatch()
{
    fatalError("waitEventAndDispatch called on a child window, which has no event loop");
}

uint32_t X11Window::getTimeMs()
{
    return x11_.monotonicMs();
}

void* X11Window::systemHandle()
{
    return reinterpret_cast<void*>(uintptr_t(window_));
}

bool X11Window::requestResize(int32_t width, int32_t height, bool)
{
    if (!isAcceptableWindowSize(width, height) || gone_) return false;
    X11ErrorTrap trap(x11_, display_, X11ErrorTrap::Catch::goneWindow, window_, &gone_);
    resizeSerial_ = x11_.XNextRequest(display_);
    x11_.XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    x11_.XFlush(display_);
    sizeCheck(width, height);
    return true;
}

// ---- Run loop ----

void X11Window::onTimer()
{
    if (isTerminated_) return;
    X11ErrorTrap trap(x11_, display_, X11ErrorTrap::Catch::goneWindow, window_, &gone_);
    drainEvents(true);
    if (!gone_)
    {
        const Box dirty = driver_.tick(getTimeMs());
        if (!dirty.empty())
        {
            drawFrame();
            present(dirty);
        }
    }
    x11_.XFlush(display_);
}

void X11Window::onReadable(int)
{
    if (isTerminated_) return;
    X11ErrorTrap trap(x11_, display_, X11ErrorTrap::Catch::goneWindow, window_, &gone_);
    drainEvents(true);
    x11_.XFlush(display_);
}

void X11Window::drainEvents(bool dispatch)
{
    while (x11_.XPending(display_) > 0)
    {
        x11::Event event{};
        x11_.XNextEvent(display_, &event);
        if (dispatch)
            handleEvent(event);
        else if (event.type == x11::kDestroyNotify && event.xdestroywindow.window == window_)
            gone_ = true;
    }
}

void X11Window::handleEvent(x11::Event& event)
{
    if (event.xany.window != window_) return;
    switch (event.type)
    {
    case x11::kDestroyNotify:
        if (event.xdestroywindow.window != window_) break;
        gone_ = true;
        cancelCapture();
        break;
    case x11::kUnmapNotify:
        if (event.xunmap.window == window_) cancelCapture();
        break;
    case x11::kConfigureNotify:
        if (event.xconfigure.window == window_) handleConfigure(event.xconfigure);
        break;
    case x11::kExpose:
        handleExpose(event.xexpose);
        break;
    case x11::kButtonPress:
        handleButton(event.xbutton, false);
        break;
    case x11::kButtonRelease:
        handleButton(event.xbutton, true);
        break;
    case x11::kMotionNotify:
        setMouseCursor(int32_t(driver_.mouseMove(event.xmotion.x, event.xmotion.y,
                                                 x11MouseState(event.xmotion.state))));
        break;
    case x11::kEnterNotify:
        handleCrossing(event.xcrossing, true);
        break;
    case x11::kLeaveNotify:
        handleCrossing(event.xcrossing, false);
        break;
    case x11::kKeyPress:
        handleKey(event.xkey, false);
        break;
    case x11::kKeyRelease:
        handleKey(event.xkey, true);
        break;
    case x11::kClientMessage:
        handleClientMessage(event.xclient);
        break;
    default:
        break;
    }
}

// ---- Input ----

void X11Window::handleButton(const x11::ButtonEvent& e, bool isRelease)
{
    const X11Button b = x11Button(e.button);
    if (b.kind == X11Button::wheel)
    {
        // Each notch is a press and a release; the press is the step.
        if (!isRelease) driver_.mouseWheel(e.x, e.y, b.wheelX, b.wheelY, x11MouseState(e.state));
        return;
    }
    if (b.kind != X11Button::mouse) return;
    const MouseState state = x11MouseStateAfter(e.state, e.button, isRelease);
    if (isRelease)
    {
        // A release whose press was cut short by a cancelled capture has nothing to end.
        if ((buttonsHeld_ & buttonBit(e.button)) == 0) return;
        buttonsHeld_ &= ~buttonBit(e.button);
        driver_.mouseRelease(e.x, e.y, b.button, state);
        return;
    }
    buttonsHeld_ |= buttonBit(e.button);
    const bool isDoubleClick = doubleClick_.press(e.button, e.time, e.x, e.y);
    driver_.mousePress(e.x, e.y, b.button, isDoubleClick, state);
}

void X11Window::handleCrossing(const x11::CrossingEvent& e, bool entered)
{
    if (entered)
    {
        currentCursor_ = -1;
        setMouseCursor(int32_t(driver_.listener()->getMouseCursor()));
        return;
    }
    // Another client's grab takes the pointer away from a drag (NotifyGrab), or the implicit
    // grab of the press ended without its release (NotifyUngrab: the window became
    // unviewable).
    if (e.mode != x11::kNotifyNormal) cancelCapture();
    driver_.listener()->onMouseExitedWindow();
}

void X11Window::handleKey(x11::KeyEvent& e, bool isRelease)
{
    char text[8];
    x11::KeySym keysym = 0;
    x11_.XLookupString(&e, text, int(sizeof(text)), &keysym, nullptr);
    const Key key = x11Key(keysym);
    if (isRelease)
        driver_.keyRelease(key);
    else
        driver_.keyPress(key);
}

void X11Window::handleClientMessage(const x11::ClientMessageEvent& e)
{
    if (!embed_.apply(e, xembedAtom_)) return;
    // The embedder may expect to map its client itself; a window already mapped stays so. The
    // focus messages change nothing: keys go to the host.
    if (XEmbedMessage(e.data.l[1]) == XEmbedMessage::embeddedNotify && !gone_)
        x11_.XMapWindow(display_, window_);
}

void X11Window::cancelCapture()
{
    if (buttonsHeld_ == 0) return;
    buttonsHeld_ = 0;
    driver_.listener()->onMouseCaptureCancelled();
}

void X11Window::setMouseCursor(int32_t cursor)
{
    if (cursor == currentCursor_) return;
    currentCursor_ = cursor;
    if (gone_) return;
    const MouseCursor c = cursor >= 0 && cursor <= int32_t(MouseCursor::invisible)
                              ? MouseCursor(cursor)
                              : MouseCursor::arrow;
    const x11::Cursor shown = cursorFor(c);
    if (shown != 0) x11_.XDefineCursor(display_, window_, shown);
}

x11::Cursor X11Window::cursorFor(MouseCursor cursor)
{
    x11::Cursor& slot = cursors_[size_t(cursor)];
    if (slot != 0) return slot;
    if (cursor != MouseCursor::invisible)
    {
        slot = x11_.XCreateFontCursor(display_, x11CursorShape(cursor));
        return slot;
    }
    // A 1 x 1 cursor whose only pixel is masked out.
    static const char kBlank[1] = {0};
    const x11::Pixmap blank = x11_.XCreateBitmapFromData(display_, window_, kBlank, 1, 1);
    if (blank == 0) return 0;
    x11::Color black{};
    slot = x11_.XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    x11_.XFreePixmap(display_, blank);
    return slot;
}

// ---- Sizes and pixels ----

void X11Window::handleConfigure(const x11::ConfigureEvent& e)
{
    // Sent before the last resize request was carried out: a size already replaced.
    if (e.serial < resizeSerial_) return;
    sizeCheck(windowDimension(e.width), windowDimension(e.height));
}

void X11Window::sizeCheck(int32_t width, int32_t height)
{
    if (!driver_.resize(width, height)) return;
    frameDrawn_ = false;
    makeImage();
}

void X11Window::makeImage()
{
    destroyImage();
    if (!driver_.bufferCoversWindow()) return;
    const ImageRef<RGBA>& buffer = driver_.buffer();
    if (buffer.pitch > INT32_MAX) return;
    image_ = x11_.XCreateImage(display_, visual_, unsigned(depth_), x11::kZPixmap, 0,
                               reinterpret_cast<char*>(buffer.pixels), unsigned(buffer.width),
                               unsigned(buffer.height), 32, int(buffer.pitch));
    if (image_ == nullptr) return;
    if (image_->bits_per_pixel != 32)
    {
        destroyImage();
        return;
    }
    // The buffer's bytes are in memory order, whatever the server's own byte order is.
    image_->byte_order = x11::kLSBFirst;
}

void X11Window::destroyImage()
{
    if (image_ == nullptr) return;
    image_->data = nullptr; // the buffer is the listener's
    x11_.XDestroyImage(image_);
    image_ = nullptr;
}

void X11Window::drawFrame()
{
    driver_.draw(format_);
    frameDrawn_ = true;
    ++framesDrawn_;
}

void X11Window::present(Box area)
{
    if (gone_ || image_ == nullptr || !driver_.bufferCoversWindow()) return;
    const Box r = area.intersection(Box{{0, 0}, {driver_.width(), driver_.height()}});
    if (r.empty()) return;
    x11_.XPutImage(display_, window_, gc_, image_, r.min.x, r.min.y, r.min.x, r.min.y,
                   unsigned(r.width()), unsigned(r.height()));
}

void X11Window::handleExpose(const x11::ExposeEvent& e)
{
    exposed_ =
        exposed_.expand(Box::fromXYWH(e.x, e.y, std::max(e.width, 0), std::max(e.height, 0)));
    if (e.count > 0) return;
    // A buffer that has not been drawn since it was given holds nothing yet.
    if (!frameDrawn_) drawFrame();
    present(exposed_);
    exposed_ = Box{};
}

IWindow* createSystemX11Window(IEventLoop* loop, void* parent, IWindowListener* listener,
                               int32_t width, int32_t height)
{
    return X11Window::create(acquireSystemX11Functions(), loop,
                             x11::Window(reinterpret_cast<uintptr_t>(parent)), listener, width,
                             height);
}

} // namespace plugkit
