#pragma once
// FakeCocoa: a stand-in for the Objective-C runtime, AppKit and CoreGraphics, reached through
// a CocoaFunctions table, for testing the macOS window where there is no macOS. It models
// what the window relies on:
// - classes registered at run time with their methods, type encodings and instance
//   variables, and message dispatch to the registered implementations (objc_msgSend, its
//   _stret form for results returned in memory, and objc_msgSendSuper) through real
//   x86-64 System V calls, so every cast of the message functions is exercised;
// - views with frame and bounds, subviews, a host window, layers and tracking areas; AppKit's
//   deferred layout (setFrameSize: marks the view, layout runs later in runLayout());
// - timers fired by the test, events with their data, NSCursor's stack operations, the clock,
//   the graphics context and the five CoreGraphics functions, the macOS version.
// Objects are never freed while the fake lives, so a message to a released object is
// reported instead of touching freed memory. Everything the fake cannot honour (unknown
// selector, message to a released object, wrong message function, encoding that does not fit
// the call) is added to errors().
//
// One FakeCocoa exists at a time (the functions of the table reach it as the current one).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugkit/core/macosversion.h"
#include "plugkit/window/cocoafunctions.h"

namespace fakecocoa
{

using plugkit::CGFloat;
using plugkit::CGRect;
using plugkit::NSInteger;
using plugkit::NSPoint;
using plugkit::NSRect;
using plugkit::NSSize;
using plugkit::NSUInteger;
using plugkit::ObjcBool;
using plugkit::ObjcClass;
using plugkit::ObjcId;
using plugkit::ObjcImp;
using plugkit::ObjcSel;

struct Class;

struct Method
{
    ObjcImp implementation = nullptr;
    std::string types;            // as registered at run time; empty for the fake's own methods
    bool returnsInMemory = false; // must be sent with objc_msgSend_stret
};

struct Ivar
{
    std::string name;
    size_t size = 0;
    uint8_t alignment = 0;
    std::string types;
};

struct Object
{
    Class* isa = nullptr;
    bool isClassObject = false;
    int retainCount = 1;
    bool deallocated = false;
    std::map<std::string, void*> ivars;

    // NSView
    NSRect frame, bounds;
    Object* superview = nullptr;
    std::vector<Object*> subviews;
    Object* window = nullptr;
    bool needsLayout = false;
    bool wantsLayer = false;
    Object* layer = nullptr;
    std::vector<Object*> trackingAreas;
    std::vector<NSRect> invalidations; // setNeedsDisplayInRect:

    // NSWindow
    Object* firstResponder = nullptr;
    bool acceptsMouseMovedEvents = false;

    // CALayer
    Object* contentsFormat = nullptr;

    // NSEvent
    NSPoint locationInWindow;
    NSUInteger modifierFlags = 0;
    NSInteger clickCount = 1;
    NSInteger buttonNumber = 0;
    CGFloat deltaX = 0, deltaY = 0;
    uint16_t keyCode = 0;
    Object* characters = nullptr;

    // NSString
    std::u16string text;

    // NSTimer
    double interval = 0;
    Object* target = nullptr;
    ObjcSel selector = nullptr;
    bool repeats = false;
    bool valid = false;
    bool scheduled = false;
    std::string scheduledMode;

    // NSTrackingArea
    NSRect trackingRect;
    NSUInteger trackingOptions = 0;
    Object* owner = nullptr;
    Object* userInfo = nullptr;
    bool initialised = false;

    // NSCursor
    std::string cursorName;
};

struct Class : Object
{
    std::string name;
    Class* superclass = nullptr;
    std::map<ObjcSel, Method> instanceMethods;
    std::map<ObjcSel, Method> classMethods;
    std::vector<Ivar> ivars;
    bool registered = false;
    bool madeAtRunTime = false;
};

struct EventData
{
    NSPoint locationInWindow;
    NSUInteger modifierFlags = 0;
    NSInteger clickCount = 1;
    NSInteger buttonNumber = 0;
    CGFloat deltaX = 0, deltaY = 0;
    uint16_t keyCode = 0;
    std::u16string characters;
};

struct DataProvider
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    int references = 1;
};

struct ImageDraw
{
    plugkit::CGContextRef context = nullptr;
    CGRect rect;
    size_t width = 0, height = 0, bitsPerComponent = 0, bitsPerPixel = 0, bytesPerRow = 0;
    plugkit::CGColorSpaceRef colorSpace = nullptr;
    uint32_t bitmapInfo = 0;
    const CGFloat* decode = nullptr;
    bool shouldInterpolate = false;
    int32_t intent = -1;
    const uint8_t* data = nullptr; // the provider's data
    size_t dataSize = 0;
    std::vector<uint8_t> pixels; // the image's rows, 4 bytes a pixel, copied when drawn
};

struct Image
{
    ImageDraw description; // without context, rectangle and pixels
    DataProvider* provider = nullptr;
    int references = 1;
};

class FakeCocoa
{
public:
    FakeCocoa();
    ~FakeCocoa();
    FakeCocoa(const FakeCocoa&) = delete;
    FakeCocoa& operator=(const FakeCocoa&) = delete;

    static FakeCocoa* current() { return current_; }
    // The table of this fake's functions and constants.
    const plugkit::CocoaFunctions& functions() const { return functions_; }

    // The world the editor's view is placed in: a host view at (40, 25) in a host window.
    Object* hostWindow() const { return hostWindow_; }
    Object* hostView() const { return hostView_; }

    double nowSeconds = 1000.0;
    plugkit::MacOSVersion version{10, 15, 0};
    NSUInteger pressedMouseButtons = 0;

    // Classes that objc_getClass does not find (to model a system without them).
    std::vector<std::string> missingClasses;

    // Records.
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<std::string> cursorLog; // "hide", "unhide", "pop", "push arrowCursor"
    std::vector<ImageDraw> draws;
    int applicationLoads = 0;
    int hostKeyDowns = 0, hostKeyUps = 0, hostScrollWheels = 0; // NSView's own handlers
    int superLayouts = 0, superViewWillDraws = 0, superUpdateTrackingAreas = 0,
        superViewDidMoveToWindow = 0;
    int liveProviders() const { return liveProviders_; }
    int liveImages() const { return liveImages_; }
    plugkit::CGColorSpaceRef sRGBToken() const { return const_cast<char*>(&cgColorSpaceToken_); }
    plugkit::CGContextRef contextToken() const { return const_cast<char*>(&cgContextToken_); }

    // The classes made with objc_allocateClassPair, in order.
    std::vector<Class*> runTimeClasses() const;
    Object* object(ObjcId id) const; // a known object, else null (and an error)
    std::string selectorName(ObjcSel selector) const;
    ObjcSel selector(const char* name);
    Class* findClass(const std::string& name) const;
    std::vector<Object*> objectsOfClass(const char* className) const;

    // AppKit's side: events, paints, timers and layout as AppKit delivers them to a view,
    // through the implementation its class has for the selector. Each checks that the
    // implementation was registered with the encoding that fits the call.
    Object* makeEvent(const EventData& data);
    void sendEvent(Object* view, const char* selector, Object* event);
    void sendNoArgument(Object* view, const char* selector);
    ObjcBool sendBool(Object* view, const char* selector);
    ObjcBool sendBoolWithObject(Object* view, const char* selector, Object* argument);
    // drawRect: inside a current graphics context.
    void draw(Object* view, NSRect rect);
    // Every scheduled, valid timer sends its selector to its target.
    void fireTimers();
    // The layout pass: layout is sent to every view marked by setFrameSize: or creation.
    void runLayout();
    void retain(Object* o) { ++o->retainCount; }
    void release(Object* o);

    // Used by the fake's own functions.
    void error(const std::string& text) { errors_.push_back(text); }
    Object* newObject(Class* isa);
    Class* newClass(const std::string& name, Class* superclass, bool madeAtRunTime);
    ObjcImp lookup(ObjcId receiver, ObjcSel selector, Class* start, bool stret);
    bool isKindOf(Object* o, const char* className) const;
    NSPoint originInWindow(Object* view) const;
    Object* makeString(const std::u16string& text);

    Object* currentContext = nullptr;
    Object* graphicsContext = nullptr;
    Object* colorSpace = nullptr;
    Object* runLoop = nullptr;
    Object* commonModes = nullptr;
    Object* rgba8 = nullptr;
    int liveProviders_ = 0, liveImages_ = 0;
    std::vector<std::unique_ptr<DataProvider>> providers;
    std::vector<std::unique_ptr<Image>> images;

private:
    void buildAppKit();
    const Method* methodFor(Object* receiver, const char* selector);

    static FakeCocoa* current_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Class>> classes_;
    std::map<std::string, std::unique_ptr<std::string>> selectors_;
    std::vector<std::string> errors_;
    plugkit::CocoaFunctions functions_;
    Object* hostWindow_ = nullptr;
    Object* hostView_ = nullptr;
    char cgColorSpaceToken_ = 0;
    char cgContextToken_ = 0;
};

} // namespace fakecocoa
