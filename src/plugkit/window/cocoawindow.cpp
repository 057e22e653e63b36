/*
 * Implements the macOS child-view window. create opens a registered NSView subclass inside the
 * host's parent view, and AppKit then calls back through the view's trampolines into the handlers
 * here. Those handlers read each NSEvent, convert its coordinates and pass keys, clicks, moves and
 * wheel events to the driver. A repeating NSTimer ticks the driver: the dirty box it returns
 * becomes a setNeedsDisplayInRect: request, and drawRect: draws the driver's buffer into the
 * current CoreGraphics context. All classes and selectors are resolved once in open. The
 * destructor detaches the view before releasing it.
 */
#include "plugkit/window/cocoawindow.h"

#include <algorithm>
#include <cmath>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/uuid.h"
#include "plugkit/window/cocoainput.h"
#include "plugkit/window/cocoaloader.h"
#include "plugkit/window/cocoaview.h"
#include "plugkit/window/objcmessage.h"
#include "plugkit/window/windowclock.h"

namespace plugkit
{

namespace
{

// Coordinates far beyond any screen are held here, so that sums and differences of two of
// them stay within 32 bits; NaN counts as 0.
constexpr double kCoordinateLimit = double(1 << 28);

// Clamps before converting, so the int32_t cast never sees an out-of-range value. Truncation goes
// toward zero: 3.9 gives 3 and -3.9 gives -3.
int32_t truncToPixel(double v)
{
    if (std::isnan(v)) return 0;
    return int32_t(std::trunc(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

// A view dimension as the window keeps it: 0 to kMaxWindowDimension pixels.
int32_t windowDimension(double v)
{
    // For example, a frame width of -5.0 gives 0, and 640.7 gives 640.
    return std::clamp(truncToPixel(v), 0, kMaxWindowDimension);
}

} // namespace

CocoaWindow* CocoaWindow::create(const CocoaFunctions* cocoa, WindowUsage usage, void* parentView,
                                 IWindowListener* listener, int32_t width, int32_t height)
{
    // Only child views are supported; any other usage, a null listener or an incomplete table
    // yields null before anything is allocated.
    if (cocoa == nullptr || !cocoa->complete() || listener == nullptr ||
        usage != WindowUsage::childView)
        return nullptr;
    CocoaWindow* window = mallocNew<CocoaWindow>(CreationPass{}, *cocoa, usage, listener);
    if (!window->open(parentView, width, height))
    {
        // destroyFree runs the destructor, which copes with a half-opened window: with view_ still
        // null it returns at once.
        destroyFree(window);
        return nullptr;
    }
    return window;
}

CocoaWindow::CocoaWindow(CreationPass, const CocoaFunctions& cocoa, WindowUsage usage,
                         IWindowListener* listener)
    : cocoa_(cocoa), usage_(usage), driver_(listener)
{
}

bool CocoaWindow::open(void* parentView, int32_t width, int32_t height)
{
    // NSApplicationLoad readies Cocoa for a host that may not be a Cocoa application, and it runs
    // before any class is looked up.
    cocoa_.NSApplicationLoad();
    // A class or selector the runtime does not know makes creation fail here, before any object is
    // made.
    for (size_t i = 0; i < kCocoaClassCount; ++i)
    {
        classes_[i] = cocoa_.objc_getClass(cocoaClassName(CocoaClass(i)));
        if (classes_[i] == nullptr) return false;
    }
    for (size_t i = 0; i < kCocoaSelectorCount; ++i)
    {
        selectors_[i] = cocoa_.sel_registerName(cocoaSelectorName(CocoaSelector(i)));
        if (selectors_[i] == nullptr) return false;
    }

    colorSpace_ =
        objcSend<ObjcId>(cocoa_, cls(CocoaClass::NSColorSpace), sel(CocoaSelector::sRGBColorSpace));
    // This sRGB CGColorSpace is handed to every CGImageCreate in drawRect.
    cgColorSpace_ =
        objcSend<CGColorSpaceRef>(cocoa_, colorSpace_, sel(CocoaSelector::CGColorSpace));
    // The driver's clock starts from NSDate time, the same source that onTimer reads later.
    driver_.start(getTimeMs());
    isMacOS11_ = cocoa_.macOSVersion().major == 11;

    // Each window gets a fresh random class name, because a class name can be registered only once
    // in a process.
    generateNullTerminatedRandomUUID(customClassName_, kViewClassPrefix);
    viewClass_ = registerCocoaViewClass(cocoa_, cls(CocoaClass::NSView), customClassName_);
    if (viewClass_ == nullptr) return false;

    ObjcId view = objcSend<ObjcId>(cocoa_, viewClass_, sel(CocoaSelector::alloc));
    if (view == nullptr) return false;
    // The link is set between alloc and initWithFrame:, so any method AppKit calls during
    // initialisation already finds the window.
    setCocoaViewWindow(cocoa_, view, this);
    // Requested sizes are clamped here; the driver's size comes from the view's actual frame in
    // sizeCheck.
    const NSRect frame{{0, 0}, {double(windowDimension(width)), double(windowDimension(height))}};
    view_ = objcSend<ObjcId>(cocoa_, view, sel(CocoaSelector::initWithFrame), frame);
    if (view_ == nullptr) return false;

    // The timer targets the view, whose onTimer: forwards here. If no timer can be made, the
    // window stays open but is never ticked.
    timer_ = objcSend<ObjcId>(cocoa_, cls(CocoaClass::NSTimer),
                              sel(CocoaSelector::timerWithTimeInterval), kTimerInterval, view_,
                              sel(CocoaSelector::onTimer), ObjcId(nullptr), kYES);
    if (timer_ != nullptr)
    {
        ObjcId runLoop = objcSend<ObjcId>(cocoa_, cls(CocoaClass::NSRunLoop),
                                          sel(CocoaSelector::currentRunLoop));
        // Adding the timer in the common modes keeps it firing during event tracking, for example
        // while the mouse button is held.
        objcSend(cocoa_, runLoop, sel(CocoaSelector::addTimerForMode), timer_,
                 cocoa_.runLoopCommonModes);
    }

    // On macOS 11 the view is layer-backed, and viewWillDraw then sets the layer's contents
    // format.
    if (isMacOS11_) objcSend(cocoa_, view_, sel(CocoaSelector::setWantsLayer), kYES);
    if (parentView != nullptr)
        objcSend(cocoa_, ObjcId(parentView), sel(CocoaSelector::addSubview), view_);
    // Gives the driver its first size, taken from the view's frame.
    sizeCheck();
    return true;
}

CocoaWindow::~CocoaWindow()
{
    // This is set first, even when open never made a view.
    isTerminated_ = true;
    if (view_ == nullptr) return;
    // From here on AppKit may still call the view (a queued event, a paint, the timer firing
    // once more): its methods must find no window.
    setCocoaViewWindow(cocoa_, view_, nullptr);
    // A repeating timer keeps its target; invalidating it removes it from the run loop, so it
    // stops calling the view.
    if (timer_ != nullptr) objcSend(cocoa_, timer_, sel(CocoaSelector::invalidate));
    if (trackingArea_ != nullptr)
    {
        objcSend(cocoa_, view_, sel(CocoaSelector::removeTrackingArea), trackingArea_);
        objcSend(cocoa_, trackingArea_, sel(CocoaSelector::release));
        trackingArea_ = nullptr;
    }
    // removeFromSuperview drops the parent's reference, and the release then balances the alloc
    // made in open.
    objcSend(cocoa_, view_, sel(CocoaSelector::removeFromSuperview));
    objcSend(cocoa_, view_, sel(CocoaSelector::release));
    view_ = nullptr;
}

void CocoaWindow::waitEventAndDispatch()
{
    fatalError("waitEventAndDispatch called on a child view, which has no event loop");
}

uint32_t CocoaWindow::getTimeMs()
{
    // The seconds since NSDate's reference date are handed to clockMilliseconds for the driver's
    // millisecond clock.
    return clockMilliseconds(objcSend<double>(cocoa_, cls(CocoaClass::NSDate),
                                              sel(CocoaSelector::timeIntervalSinceReferenceDate)));
}

bool CocoaWindow::requestResize(int32_t width, int32_t height, bool)
{
    // Only the frame size changes here; the driver learns the new size through sizeCheck, and the
    // trailing flag is ignored.
    if (!isAcceptableWindowSize(width, height)) return false;
    objcSend(cocoa_, view_, sel(CocoaSelector::setFrameSize),
             NSSize{double(width), double(height)});
    return true;
}

void CocoaWindow::sizeCheck()
{
    // NSRect is a struct result, so it is fetched through the stret variant.
    const NSRect frame = objcSendStret<NSRect>(cocoa_, view_, sel(CocoaSelector::frame));
    driver_.resize(windowDimension(frame.size.width), windowDimension(frame.size.height));
}

NSRect CocoaWindow::viewBounds() const
{
    return objcSendStret<NSRect>(cocoa_, view_, sel(CocoaSelector::bounds));
}

void CocoaWindow::mousePosition(ObjcId event, int32_t* x, int32_t* y) const
{
    const NSPoint inWindow = objcSend<NSPoint>(cocoa_, event, sel(CocoaSelector::locationInWindow));
    // With nil as the view, the point is converted from window coordinates into the view's own,
    // whose y runs bottom-up; the line below flips it. For example, a height of 300 and p.y of
    // 100.0 give y = 300 - 100 - 3 = 197.
    const NSPoint p = objcSend<NSPoint>(cocoa_, view_, sel(CocoaSelector::convertPointFromView),
                                        inWindow, ObjcId(nullptr));
    // The offsets place the tip of AppKit's arrow on the pixel the editor expects.
    *x = truncToPixel(p.x) - 2;
    *y = driver_.height() - truncToPixel(p.y) - 3;
}

MouseState CocoaWindow::mouseState(ObjcId event) const
{
    // The buttons come from the NSEvent class method, which reports the buttons held now rather
    // than those recorded in this event.
    const NSUInteger buttons = objcSend<NSUInteger>(cocoa_, cls(CocoaClass::NSEvent),
                                                    sel(CocoaSelector::pressedMouseButtons));
    const NSUInteger flags = objcSend<NSUInteger>(cocoa_, event, sel(CocoaSelector::modifierFlags));
    return cocoaMouseState(buttons, flags);
}

void CocoaWindow::setMouseCursor(int32_t cursor)
{
    // A request for the cursor already shown sends nothing, which matters because handleMouseMove
    // calls this on every move.
    if (cursor == currentCursor_) return;
    const ObjcClass nsCursor = cls(CocoaClass::NSCursor);
    // Hiding leaves the cursor stack untouched, so going back to a visible cursor first unhides
    // and then swaps the top of the stack.
    if (cursor == int32_t(MouseCursor::invisible))
        objcSend(cocoa_, nsCursor, sel(CocoaSelector::hide));
    else
    {
        if (currentCursor_ == int32_t(MouseCursor::invisible))
            objcSend(cocoa_, nsCursor, sel(CocoaSelector::unhide));
        // Popping and then pushing swaps the top of NSCursor's stack instead of letting it grow
        // with every change.
        objcSend(cocoa_, nsCursor, sel(CocoaSelector::pop));
        ObjcId shown =
            objcSend<ObjcId>(cocoa_, nsCursor, sel(cocoaCursorSelector(MouseCursor(cursor))));
        objcSend(cocoa_, shown, sel(CocoaSelector::push));
    }
    currentCursor_ = cursor;
}

bool CocoaWindow::handleKeyEvent(ObjcId event, bool isRelease)
{
    // keyCode is an unsigned short and is read at that width.
    const uint16_t keyCode = objcSend<unsigned short>(cocoa_, event, sel(CocoaSelector::keyCode));
    ObjcId characters =
        objcSend<ObjcId>(cocoa_, event, sel(CocoaSelector::charactersIgnoringModifiers));
    const NSUInteger length =
        characters != nullptr ? objcSend<NSUInteger>(cocoa_, characters, sel(CocoaSelector::length))
                              : 0;
    // Only the first UTF-16 unit is used. A nil or empty string gives length 0, so hasCharacter is
    // false and the character is 0.
    const unichar first =
        length > 0 ? objcSend<unichar>(cocoa_, characters, sel(CocoaSelector::characterAtIndex),
                                       NSUInteger(0))
                   : 0;
    const Key key = cocoaKey(keyCode, length > 0, first);
    // The driver's answer says whether the editor used the key.
    return isRelease ? driver_.keyRelease(key) : driver_.keyPress(key);
}

void CocoaWindow::keyDown(ObjcId event)
{
    // A key the editor does not use goes on up the responder chain, to the host.
    if (!handleKeyEvent(event, false))
        objcSendSuper(cocoa_, view_, cls(CocoaClass::NSView), sel(CocoaSelector::keyDown), event);
}

void CocoaWindow::handleMouseClicks(ObjcId event, MouseButton button, bool isRelease)
{
    int32_t x, y;
    mousePosition(event, &x, &y);
    const MouseState state = mouseState(event);
    if (isRelease)
        driver_.mouseRelease(x, y, button, state);
    else
    {
        // clickCount counts the clicks in a series, so 2 or more, a triple click included, counts
        // as a double click.
        const bool isDoubleClick =
            objcSend<NSInteger>(cocoa_, event, sel(CocoaSelector::clickCount)) > 1;
        driver_.mousePress(x, y, button, isDoubleClick, state);
    }
}

void CocoaWindow::handleOtherMouse(ObjcId event, bool isRelease)
{
    // Buttons 0 and 1 arrive through their own messages, so only number 2 is taken here as the
    // middle button and higher numbers are dropped.
    if (objcSend<NSInteger>(cocoa_, event, sel(CocoaSelector::buttonNumber)) != 2) return;
    handleMouseClicks(event, MouseButton::middle, isRelease);
}

void CocoaWindow::handleMouseMove(ObjcId event)
{
    int32_t x, y;
    mousePosition(event, &x, &y);
    // The driver answers each move with the cursor to show, and it is applied at once.
    setMouseCursor(int32_t(driver_.mouseMove(x, y, mouseState(event))));
}

void CocoaWindow::handleMouseWheel(ObjcId event)
{
    int32_t x, y;
    mousePosition(event, &x, &y);
    // The deltas are passed on unscaled, in AppKit's units.
    const double deltaX = objcSend<CGFloat>(cocoa_, event, sel(CocoaSelector::deltaX));
    const double deltaY = objcSend<CGFloat>(cocoa_, event, sel(CocoaSelector::deltaY));
    driver_.mouseWheel(x, y, deltaX, deltaY, mouseState(event));
}

void CocoaWindow::viewDidMoveToWindow()
{
    // AppKit also calls this when the view leaves its window; window is then nil, and nothing is
    // done.
    ObjcId window = objcSend<ObjcId>(cocoa_, view_, sel(CocoaSelector::window));
    if (window == nullptr) return;
    // Becoming first responder lets key events reach keyDown:, and without
    // setAcceptsMouseMovedEvents the window sends no mouseMoved: events.
    objcSend<ObjcBool>(cocoa_, window, sel(CocoaSelector::makeFirstResponder), view_);
    objcSend(cocoa_, window, sel(CocoaSelector::setAcceptsMouseMovedEvents), kYES);
}

void CocoaWindow::layout()
{
    // Every layout pass re-reads the frame, so size changes made by the host reach the driver.
    sizeCheck();
    objcSendSuper(cocoa_, view_, cls(CocoaClass::NSView), sel(CocoaSelector::layout));
}

void CocoaWindow::drawRect(NSRect rect)
{
    ObjcId graphicsContext = objcSend<ObjcId>(cocoa_, cls(CocoaClass::NSGraphicsContext),
                                              sel(CocoaSelector::currentContext));
    CGContextRef context =
        graphicsContext != nullptr
            ? objcSend<CGContextRef>(cocoa_, graphicsContext, sel(CocoaSelector::CGContext))
            : nullptr;

    // The driver redraws its buffer on every drawRect:, even when the area below turns out empty
    // or no context is available.
    driver_.draw(WindowPixelFormat::ARGB8);

    const int32_t width = driver_.width(), height = driver_.height();
    const int32_t w = truncToPixel(rect.size.width), h = truncToPixel(rect.size.height);
    // There is nothing to copy for an empty rectangle or for a window of zero size.
    if (w == 0 || h == 0 || width == 0 || height == 0) return;
    int32_t x0 = truncToPixel(rect.origin.x), y0 = truncToPixel(rect.origin.y);
    int32_t x1 = x0 + w, y1 = y0 + h;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // Clipping example: with height 300, a rect at y 250 with h 100 gives y1 = 350, which is
    // clamped to 300. Taking the max with x0 and y0 keeps the end at or past the start when the
    // rect lies wholly outside.
    x1 = std::max(std::min(x1, width), x0);
    y1 = std::max(std::min(y1, height), y0);
    if (x0 == x1 || y0 == y1) return;
    // The copy below indexes the buffer with window coordinates, so it needs a buffer that covers
    // the whole window.
    if (context == nullptr || !driver_.bufferCoversWindow()) return;

    // The buffer runs top-down, the view bottom-up: view rows y0 to y1 are buffer rows
    // height - y1 to height - y0. The image is made over the buffer, without a copy; its
    // data ends with the last pixel it shows.
    const ImageRef<RGBA>& buffer = driver_.buffer();
    const size_t pitch = size_t(buffer.pitch);
    const size_t rows = size_t(y1 - y0), columns = size_t(x1 - x0);
    // For example, with height 300, y0 = 50 and y1 = 150, the image starts at buffer row 150, at
    // column x0, with 4 bytes per pixel.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(buffer.scanline(height - y1)) + 4 * x0;
    // The length stops at the last visible pixel of the last row rather than a full pitch. For
    // example, 100 rows with pitch 2560 and 200 columns give 99 * 2560 + 800 bytes.
    const size_t length = (rows - 1) * pitch + 4 * columns;
    CGDataProviderRef provider =
        cocoa_.CGDataProviderCreateWithData(nullptr, data, length, nullptr);
    if (provider == nullptr) return;
    // The arguments are 8 bits per component, 32 per pixel, rows pitch bytes apart, no decode
    // array, interpolation on and the default rendering intent.
    CGImageRef image = cocoa_.CGImageCreate(columns, rows, 8, 32, pitch, cgColorSpace_, kBitmapInfo,
                                            provider, nullptr, true, 0);
    // Releasing the provider here is allowed because the image holds its own reference to it.
    cocoa_.CGDataProviderRelease(provider);
    if (image == nullptr) return;
    // The image is drawn at the clipped region in the view's bottom-up coordinates, matching the
    // rows taken from the buffer.
    const CGRect where{{double(x0), double(y0)}, {double(columns), double(rows)}};
    cocoa_.CGContextDrawImage(context, where, image);
    cocoa_.CGImageRelease(image);
}

void CocoaWindow::onTimer()
{
    // tick returns the area to repaint in top-down pixels, and an empty box asks for no paint.
    const Box dirty = driver_.tick(getTimeMs());
    if (dirty.empty()) return;
    // View coordinates run bottom-up.
    const double boundsHeight = double(truncToPixel(viewBounds().size.height));
    // For example, bounds height 300 and a dirty box with y from 20 to 70 give origin y 230 and
    // height 50.
    const NSRect rect{{double(dirty.min.x), boundsHeight - double(dirty.max.y)},
                      {double(dirty.width()), double(dirty.height())}};
    // This only requests a paint; AppKit calls drawRect: later.
    objcSend(cocoa_, view_, sel(CocoaSelector::setNeedsDisplayInRect), rect);
}

void CocoaWindow::viewWillDraw()
{
    // Only macOS 11 needs the layer told the buffer's format.
    if (isMacOS11_)
    {
        ObjcId layer = objcSend<ObjcId>(cocoa_, view_, sel(CocoaSelector::layer));
        if (layer != nullptr)
            objcSend(cocoa_, layer, sel(CocoaSelector::setContentsFormat), cocoa_.rgba8);
    }
    // NSView's own viewWillDraw still runs, after the layer format has been set.
    objcSendSuper(cocoa_, view_, cls(CocoaClass::NSView), sel(CocoaSelector::viewWillDraw));
}

void CocoaWindow::mouseEntered()
{
    currentCursor_ = -1; // matches no cursor, so the wanted one is applied again
    // The listener's cursor is re-applied each time the mouse comes back into the view.
    setMouseCursor(int32_t(driver_.listener()->getMouseCursor()));
}

void CocoaWindow::mouseExited()
{
    // The exit goes straight to the listener, not through the driver.
    driver_.listener()->onMouseExitedWindow();
}

void CocoaWindow::updateTrackingAreas()
{
    objcSendSuper(cocoa_, view_, cls(CocoaClass::NSView), sel(CocoaSelector::updateTrackingAreas));
    // The old area is removed and released on every update, since its rectangle was fixed when it
    // was made and the bounds may have changed since.
    if (trackingArea_ != nullptr)
    {
        objcSend(cocoa_, view_, sel(CocoaSelector::removeTrackingArea), trackingArea_);
        objcSend(cocoa_, trackingArea_, sel(CocoaSelector::release));
        trackingArea_ = nullptr;
    }
    ObjcId area =
        objcSend<ObjcId>(cocoa_, cls(CocoaClass::NSTrackingArea), sel(CocoaSelector::alloc));
    if (area == nullptr) return;
    // The area covers the current bounds, with kTrackingOptions and this view as owner. If init
    // fails, trackingArea_ stays null and the next update tries again.
    area = objcSend<ObjcId>(cocoa_, area, sel(CocoaSelector::initWithRectOptionsOwnerUserInfo),
                            viewBounds(), kTrackingOptions, view_, ObjcId(nullptr));
    if (area == nullptr) return;
    // The area is kept with the reference from alloc; the next update or the destructor releases
    // it.
    trackingArea_ = area;
    objcSend(cocoa_, view_, sel(CocoaSelector::addTrackingArea), area);
}

IWindow* createSystemCocoaWindow(WindowUsage usage, void* parentView, IWindowListener* listener,
                                 int32_t width, int32_t height)
{
    // When acquireSystemCocoaFunctions returns null, create turns that into a null window.
    return CocoaWindow::create(acquireSystemCocoaFunctions(), usage, parentView, listener, width,
                               height);
}

} // namespace plugkit
