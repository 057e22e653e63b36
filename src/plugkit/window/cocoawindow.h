#pragma once
// CocoaWindow: the macOS window, a view of a class registered at run time (a subclass of
// NSView) placed inside the view the host gives the editor. It shows the buffer the listener
// returns from onResized, asks the listener to draw before each paint, drives the frame cycle
// from a 60 Hz timer and turns AppKit's events into listener calls. Every system call goes
// through a CocoaFunctions table.
//
// [main thread] Created, used and destroyed on the thread of the main run loop, where AppKit
// also delivers the view's events, paints and timer ticks.

#include <cstdint>

#include "plugkit/graphics/imageref.h"
#include "plugkit/window/cocoafunctions.h"
#include "plugkit/window/cocoanames.h"
#include "plugkit/window/iwindow.h"
#include "plugkit/window/iwindowlistener.h"
#include "plugkit/window/windowdriver.h"

namespace plugkit
{

class CocoaWindow final : public IWindow
{
public:
    // Prefix of the view class names; a random UUID follows.
    static constexpr const char* kViewClassPrefix = "PlugkitCustomView_";
    // Prefix, 36 characters of UUID and the zero byte.
    static constexpr int kViewClassNameSize = 55;
    static constexpr double kTimerInterval = 1.0 / 60.0;
    // NSTrackingMouseEnteredAndExited | NSTrackingActiveAlways.
    static constexpr NSUInteger kTrackingOptions = 0x81;
    // kCGImageAlphaNoneSkipFirst: 32-bit pixels, first byte unused, then R, G, B.
    static constexpr uint32_t kBitmapInfo = 6;

    // [main thread] Creates the view with the size (width, height), registering its class,
    // starts the timer, places the view in `parentView` (may be null) and makes the size
    // check, so the listener's first onResized normally comes before this returns. Gives null
    // when the functions are missing or incomplete, when a class or the view cannot be made
    // (nothing has been registered when a function or class is missing), or for topLevel,
    // which this window does not provide.
    static CocoaWindow* create(const CocoaFunctions* cocoa, WindowUsage usage, void* parentView,
                               IWindowListener* listener, int32_t width, int32_t height);

    // Stops the timer and takes the view out of its parent; the view's methods no longer
    // reach this window, even if AppKit still calls them. The class stays registered.
    ~CocoaWindow() override;

    CocoaWindow(const CocoaWindow&) = delete;
    CocoaWindow& operator=(const CocoaWindow&) = delete;

    // A child view has no event loop of its own: fatal.
    void waitEventAndDispatch() override;
    bool terminated() override { return isTerminated_; }
    // trunc(NSDate's seconds since its reference date x 1000), modulo 2^32.
    uint32_t getTimeMs() override;
    void* systemHandle() override { return view_; }
    // [view setFrameSize:]; the new size reaches the listener through the view's next layout
    // pass. Sizes of 0 or less or above kMaxWindowDimension are refused.
    bool requestResize(int32_t width, int32_t height, bool flag) override;

    // The registered class's name (zero-terminated).
    const char* viewClassName() const { return customClassName_; }

private:
    // Lets only create() construct a window (through mallocNew).
    class CreationPass
    {
        friend class CocoaWindow;
        explicit CreationPass() = default;
    };

public:
    CocoaWindow(CreationPass, const CocoaFunctions& cocoa, WindowUsage usage,
                IWindowListener* listener);

private:
    friend class CocoaViewMethods;

    bool open(void* parentView, int32_t width, int32_t height);
    ObjcSel sel(CocoaSelector s) const { return selectors_[size_t(s)]; }
    ObjcClass cls(CocoaClass c) const { return classes_[size_t(c)]; }

    void sizeCheck();
    NSRect viewBounds() const;
    // The event's position in window pixels, origin at the top-left corner.
    void mousePosition(ObjcId event, int32_t* x, int32_t* y) const;
    MouseState mouseState(ObjcId event) const;
    void setMouseCursor(int32_t cursor);

    // The view's methods (CocoaViewMethods forwards to them).
    bool handleKeyEvent(ObjcId event, bool isRelease);
    void keyDown(ObjcId event);
    void handleMouseClicks(ObjcId event, MouseButton button, bool isRelease);
    void handleOtherMouse(ObjcId event, bool isRelease);
    void handleMouseMove(ObjcId event);
    void handleMouseWheel(ObjcId event);
    void viewDidMoveToWindow();
    void layout();
    void drawRect(NSRect rect);
    void onTimer();
    void viewWillDraw();
    void mouseEntered();
    void mouseExited();
    void updateTrackingAreas();

    const CocoaFunctions& cocoa_;
    WindowUsage usage_;
    WindowDriver driver_;
    ObjcClass classes_[kCocoaClassCount] = {};
    ObjcSel selectors_[kCocoaSelectorCount] = {};
    ObjcClass viewClass_ = nullptr;
    ObjcId view_ = nullptr;
    ObjcId timer_ = nullptr;
    ObjcId colorSpace_ = nullptr;
    CGColorSpaceRef cgColorSpace_ = nullptr;
    ObjcId trackingArea_ = nullptr;
    // The cursor last applied, or -1 after the mouse entered the view (matches no cursor).
    int32_t currentCursor_ = int32_t(MouseCursor::arrow);
    bool isTerminated_ = false;
    bool isMacOS11_ = false;
    char customClassName_[kViewClassNameSize] = {};
};

// [main thread] The window on the system's own frameworks, bound on the first call; null when
// they cannot be opened (anywhere but macOS), so a host only loses the editor.
IWindow* createSystemCocoaWindow(WindowUsage usage, void* parentView, IWindowListener* listener,
                                 int32_t width, int32_t height);

} // namespace plugkit
