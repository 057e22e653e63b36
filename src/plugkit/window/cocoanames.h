/*
 * Declares, as two X-macro lists, every Objective-C class and selector the macOS window resolves,
 * and derives an enumeration and a count from each list. cocoanames.cpp expands the same lists
 * into name tables. CocoaWindow::open resolves every entry once and fails creation if any lookup
 * returns null. After that, the code refers to classes and selectors only by enumerator.
 */
#pragma once
// The names the macOS window looks up at run time: the classes it uses and the selectors of
// every message it sends. Kept as data so that a missing class or selector is found when the
// window is created, and so that the names can be checked against a table.

#include <cstddef>
#include <cstdint>

namespace plugkit
{

// Each X(name) gives both the enumerator and, turned into a string, the class name passed to
// objc_getClass, so the entry must be spelled exactly as the class. Adding an entry here is
// enough: the enum, the name table and the lookup in CocoaWindow::open all follow from it.
#define PLUGKIT_COCOA_CLASSES(X)                                                                   \
    X(NSView)                                                                                      \
    X(NSColorSpace)                                                                                \
    X(NSDate)                                                                                      \
    X(NSTimer)                                                                                     \
    X(NSRunLoop)                                                                                   \
    X(NSGraphicsContext)                                                                           \
    X(NSEvent)                                                                                     \
    X(NSTrackingArea)                                                                              \
    X(NSCursor)

// Each X(name, text) pairs an enumerator with the selector string passed to sel_registerName. The
// text is the full selector with one colon per argument, so timerWithTimeInterval stands for a
// five-argument message. keyDown, layout, viewWillDraw and updateTrackingAreas are the view's own
// overridden methods, sent to NSView through objcSendSuper. onTimer is the view's method that the
// timer targets.
#define PLUGKIT_COCOA_SELECTORS(X)                                                                 \
    X(alloc, "alloc")                                                                              \
    X(initWithFrame, "initWithFrame:")                                                             \
    X(release, "release")                                                                          \
    X(sRGBColorSpace, "sRGBColorSpace")                                                            \
    X(CGColorSpace, "CGColorSpace")                                                                \
    X(timeIntervalSinceReferenceDate, "timeIntervalSinceReferenceDate")                            \
    X(timerWithTimeInterval, "timerWithTimeInterval:target:selector:userInfo:repeats:")            \
    X(currentRunLoop, "currentRunLoop")                                                            \
    X(addTimerForMode, "addTimer:forMode:")                                                        \
    X(invalidate, "invalidate")                                                                    \
    X(onTimer, "onTimer:")                                                                         \
    X(frame, "frame")                                                                              \
    X(bounds, "bounds")                                                                            \
    X(setFrameSize, "setFrameSize:")                                                               \
    X(addSubview, "addSubview:")                                                                   \
    X(removeFromSuperview, "removeFromSuperview")                                                  \
    X(setWantsLayer, "setWantsLayer:")                                                             \
    X(layer, "layer")                                                                              \
    X(setContentsFormat, "setContentsFormat:")                                                     \
    X(currentContext, "currentContext")                                                            \
    X(CGContext, "CGContext")                                                                      \
    X(setNeedsDisplayInRect, "setNeedsDisplayInRect:")                                             \
    X(locationInWindow, "locationInWindow")                                                        \
    X(convertPointFromView, "convertPoint:fromView:")                                              \
    X(pressedMouseButtons, "pressedMouseButtons")                                                  \
    X(modifierFlags, "modifierFlags")                                                              \
    X(clickCount, "clickCount")                                                                    \
    X(buttonNumber, "buttonNumber")                                                                \
    X(deltaX, "deltaX")                                                                            \
    X(deltaY, "deltaY")                                                                            \
    X(keyCode, "keyCode")                                                                          \
    X(charactersIgnoringModifiers, "charactersIgnoringModifiers")                                  \
    X(length, "length")                                                                            \
    X(characterAtIndex, "characterAtIndex:")                                                       \
    X(window, "window")                                                                            \
    X(makeFirstResponder, "makeFirstResponder:")                                                   \
    X(setAcceptsMouseMovedEvents, "setAcceptsMouseMovedEvents:")                                   \
    X(initWithRectOptionsOwnerUserInfo, "initWithRect:options:owner:userInfo:")                    \
    X(addTrackingArea, "addTrackingArea:")                                                         \
    X(removeTrackingArea, "removeTrackingArea:")                                                   \
    X(hide, "hide")                                                                                \
    X(unhide, "unhide")                                                                            \
    X(pop, "pop")                                                                                  \
    X(push, "push")                                                                                \
    X(arrowCursor, "arrowCursor")                                                                  \
    X(pointingHandCursor, "pointingHandCursor")                                                    \
    X(openHandCursor, "openHandCursor")                                                            \
    X(crosshairCursor, "crosshairCursor")                                                          \
    X(resizeUpDownCursor, "resizeUpDownCursor")                                                    \
    X(resizeLeftRightCursor, "resizeLeftRightCursor")                                              \
    X(keyDown, "keyDown:")                                                                         \
    X(layout, "layout")                                                                            \
    X(viewWillDraw, "viewWillDraw")                                                                \
    X(updateTrackingAreas, "updateTrackingAreas")

// Enumerators run from 0 in list order, and the trailing count equals the number of classes;
// CocoaWindow indexes classes_ with these values.
enum class CocoaClass : int32_t
{
#define PLUGKIT_ENUM_ENTRY(name) name,
    PLUGKIT_COCOA_CLASSES(PLUGKIT_ENUM_ENTRY)
#undef PLUGKIT_ENUM_ENTRY
        count
};

// An enumerator's name need not match its text: initWithRectOptionsOwnerUserInfo stands for
// initWithRect:options:owner:userInfo:.
enum class CocoaSelector : int32_t
{
#define PLUGKIT_ENUM_ENTRY(name, text) name,
    PLUGKIT_COCOA_SELECTORS(PLUGKIT_ENUM_ENTRY)
#undef PLUGKIT_ENUM_ENTRY
        count
};

constexpr size_t kCocoaClassCount = size_t(CocoaClass::count);
constexpr size_t kCocoaSelectorCount = size_t(CocoaSelector::count);

// Each returns a pointer into a static table that lives as long as the process; the argument must
// be an enumerator below count.
const char* cocoaClassName(CocoaClass c);
const char* cocoaSelectorName(CocoaSelector s);

} // namespace plugkit
