// CocoaWindow against the fake runtime: creation, the frame cycle, painting, input, cursor,
// tracking, layers, resizing, the floating-point state of callbacks and destruction.

#include "plugkit/window/cocoawindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "plugkit/core/fpcontrol.h"
#include "plugkit/core/memory.h"
#include "plugkit/window/cocoaview.h"
#include "plugkit/window/fakecocoa.h"
#include "plugkit/window/recordinglistener.h"

namespace
{

using namespace plugkit;
using fakecocoa::EventData;
using fakecocoa::FakeCocoa;
using fakecocoa::Object;
using testing::IsEmpty;
using windowtest::Log;
using windowtest::RecordingListener;

// Fixture that builds one CocoaWindow as a child view against FakeCocoa, with a RecordingListener
// logging each callback it gets; TearDown destroys the window and fails the test if the fake
// recorded any misuse.
class CocoaWindowTest : public testing::Test
{
protected:
    // Must run before window or view are used; view is the NSView object the window hands out as
    // its system handle, and passing inHostView false gives no parent, so the view starts outside
    // any window.
    void open(int32_t width = 300, int32_t height = 200, bool inHostView = true)
    {
        window =
            CocoaWindow::create(&fake.functions(), WindowUsage::childView,
                                inHostView ? fake.hostView() : nullptr, &listener, width, height);
        ASSERT_NE(nullptr, window);
        view = static_cast<Object*>(window->systemHandle());
    }

    void TearDown() override
    {
        // Tests that destroy the window themselves set window to null before this runs.
        destroyFree(window);
        EXPECT_THAT(fake.errors(), IsEmpty());
    }

    // An event at (x, y) in the view's own coordinates (y up). The host view lies at (40, 25)
    // in the host window, so that the window has to convert the position.
    Object* eventAt(double x, double y, EventData data = {})
    {
        // Example: the view point (10, 20) arrives as (50, 45) in the host window's coordinates.
        data.locationInWindow = NSPoint{x + 40, y + 25};
        return fake.makeEvent(data);
    }

    // An event at the listener's pixel (x, y), for a window `height` pixels high.
    Object* eventAtPixel(int32_t x, int32_t y, EventData data = {})
    {
        // Inverse of the window's mapping, where pixel x is the view x minus 2 and pixel y is the
        // height minus 3 minus the view y, both after truncation; the 0.5 keeps truncation on the
        // intended pixel. For pixel (10, 20) in a 200-high view: view (12.5, 177.5), truncated to
        // (12, 177), giving (10, 197 - 177 = 20).
        return eventAt(x + 2 + 0.5, windowHeight() - y - 3 + 0.5, data);
    }

    // Read from the view's frame, so conversions follow the size after any resize.
    int32_t windowHeight() const { return int32_t(view->frame.size.height); }

    Object* keyEvent(uint16_t keyCode, std::u16string characters)
    {
        EventData data;
        data.keyCode = keyCode;
        data.characters = std::move(characters);
        return fake.makeEvent(data);
    }

    // The fake clock runs in seconds and the window reads it in milliseconds, so 1000.5 s reads as
    // 1000500 ms.
    void setTime(double seconds) { fake.nowSeconds = seconds; }

    FakeCocoa fake;
    RecordingListener listener;
    CocoaWindow* window = nullptr;
    Object* view = nullptr;
};

// Accepts only the lower-case hexadecimal digits expected in the UUID part of the class name.
bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST_F(CocoaWindowTest, CreationRegistersAViewClassOfItsOwnAndShowsItInTheHostView)
{
    // Default size in the host view; the checks below cover the view class, the view, the first
    // responder and the timer.
    open(300, 200);
    EXPECT_EQ(1, fake.applicationLoads);

    ASSERT_EQ(1u, fake.runTimeClasses().size());
    fakecocoa::Class* cls = fake.runTimeClasses()[0];
    EXPECT_TRUE(cls->registered);
    EXPECT_EQ("NSView", cls->superclass->name);
    EXPECT_EQ(std::string(window->viewClassName()), cls->name);
    // "PlugkitCustomView_" and a version-4 UUID in text form.
    const std::string& name = cls->name;
    // 18 characters of prefix plus 36 of UUID text: 32 hex digits and four hyphens, at UUID
    // positions 8, 13, 18 and 23.
    ASSERT_EQ(18u + 36u, name.size());
    EXPECT_EQ(0u, name.find("PlugkitCustomView_"));
    for (size_t i = 0; i < 36; ++i)
    {
        const char c = name[18 + i];
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', c) << name;
        else
            EXPECT_TRUE(isLowerHex(c)) << name;
    }
    // Position 14 of a UUID's text form holds its version digit.
    EXPECT_EQ('4', name[18 + 14]);
    // The class adds one pointer ivar named "this", type encoding "^v" (pointer to void), which
    // the view points at its CocoaWindow.
    ASSERT_EQ(1u, cls->ivars.size());
    EXPECT_EQ("this", cls->ivars[0].name);
    EXPECT_EQ("^v", cls->ivars[0].types);
    EXPECT_EQ(8u, cls->ivars[0].size);
    EXPECT_EQ(3, cls->ivars[0].alignment);

    // The view, its "this", its place and its first size.
    EXPECT_EQ(cls, view->isa);
    EXPECT_EQ(static_cast<void*>(window), view->ivars["this"]);
    EXPECT_EQ(fake.hostView(), view->superview);
    EXPECT_EQ(fake.hostWindow(), view->window);
    EXPECT_EQ(0, view->frame.origin.x);
    EXPECT_EQ(300, view->frame.size.width);
    EXPECT_EQ(200, view->frame.size.height);
    // The listener hears the first size once, during creation.
    EXPECT_EQ(Log{"resized 300 200"}, listener.log);
    EXPECT_FALSE(view->wantsLayer);

    // Moving into the host's window made the view the first responder, with mouse moves.
    EXPECT_EQ(view, fake.hostWindow()->firstResponder);
    EXPECT_TRUE(fake.hostWindow()->acceptsMouseMovedEvents);
    // The view's viewDidMoveToWindow does not call up to NSView's.
    EXPECT_EQ(0, fake.superViewDidMoveToWindow);

    // One repeating 60 Hz timer on the view, for the common run-loop modes.
    std::vector<Object*> timers = fake.objectsOfClass("NSTimer");
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(1.0 / 60.0, timers[0]->interval);
    EXPECT_EQ(view, timers[0]->target);
    EXPECT_EQ("onTimer:", fake.selectorName(timers[0]->selector));
    EXPECT_EQ(nullptr, timers[0]->userInfo);
    EXPECT_TRUE(timers[0]->repeats);
    EXPECT_TRUE(timers[0]->valid);
    EXPECT_TRUE(timers[0]->scheduled);
    // Scheduled for the common run-loop modes, not only the default mode.
    EXPECT_EQ("kCFRunLoopCommonModes", timers[0]->scheduledMode);

    EXPECT_FALSE(window->terminated());
    // getTimeMs reads the fake clock, whose default here is 1000 s.
    EXPECT_EQ(1000000u, window->getTimeMs()); // 1000 s on the fake's clock
}

TEST_F(CocoaWindowTest, EveryWindowRegistersAClassOfItsOwn)
{
    open();
    RecordingListener second;
    // A second window in the same process, with its own listener and size.
    CocoaWindow* other = CocoaWindow::create(&fake.functions(), WindowUsage::childView,
                                             fake.hostView(), &second, 100, 50);
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(2u, fake.runTimeClasses().size());
    // The two windows get distinct class names, since the Objective-C runtime registers a class
    // name only once.
    EXPECT_NE(fake.runTimeClasses()[0]->name, fake.runTimeClasses()[1]->name);
    EXPECT_EQ(Log{"resized 100 50"}, second.log);
    destroyFree(other);
    // Classes are never unregistered.
    EXPECT_TRUE(fake.runTimeClasses()[1]->registered);
}

// The view class's methods, as AppKit will find them: names and type encodings.
TEST_F(CocoaWindowTest, ViewMethodsAreRegisteredWithTheirEncodings)
{
    open();
    struct Expected
    {
        const char* selector;
        const char* types;
    };
    // Each selector the view class must answer, with the type encoding it is registered under.
    const Expected expected[] = {
        {"keyDown:", "v@:@"},
        {"keyUp:", "v@:@"},
        {"mouseDown:", "v@:@"},
        {"rightMouseDown:", "v@:@"},
        {"mouseUp:", "v@:@"},
        {"rightMouseUp:", "v@:@"},
        {"otherMouseDown:", "v@:@"},
        {"otherMouseUp:", "v@:@"},
        {"mouseMoved:", "v@:@"},
        {"mouseDragged:", "v@:@"},
        {"rightMouseDragged:", "v@:@"},
        {"otherMouseDragged:", "v@:@"},
        {"acceptsFirstResponder", "b@:"},
        {"isOpaque", "b@:"},
        {"acceptsFirstMouse:", "b@:@"},
        {"viewDidMoveToWindow", "v@:"},
        {"layout", "v@:"},
        {"drawRect:", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}"},
        {"onTimer:", "v@:@"},
        {"viewWillDraw", "v@:"},
        {"mouseEntered:", "v@:@"},
        {"mouseExited:", "v@:@"},
        {"updateTrackingAreas", "v@:"},
        {"scrollWheel:", "v@:@"},
    };
    const fakecocoa::Class* cls = fake.runTimeClasses()[0];
    // The class has exactly these methods and no others.
    ASSERT_EQ(std::size(expected), cls->instanceMethods.size());
    for (const Expected& e : expected)
    {
        auto found = cls->instanceMethods.find(fake.selector(e.selector));
        ASSERT_NE(cls->instanceMethods.end(), found) << e.selector;
        EXPECT_EQ(e.types, found->second.types) << e.selector;
    }

    // Each encoding has one argument per colon of its selector.
    size_t count = 0;
    // cocoaViewMethods is the table the methods are registered from; below, an encoding whose
    // arguments begin with a brace is counted as one struct argument (the NSRect of drawRect:),
    // and otherwise each character is one argument.
    const CocoaViewMethod* methods = cocoaViewMethods(&count);
    ASSERT_EQ(std::size(expected), count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string selector = methods[i].selector;
        const std::string types = methods[i].types;
        const size_t colons = size_t(std::count(selector.begin(), selector.end(), ':'));
        const size_t receiverAndSelector = types.find("@:");
        ASSERT_NE(std::string::npos, receiverAndSelector) << selector;
        const std::string arguments = types.substr(receiverAndSelector + 2);
        // Example: "v@:@" leaves "@" after the receiver and selector, one argument for the single
        // colon of "keyDown:"; "b@:" leaves nothing for "isOpaque".
        const size_t argumentCount =
            arguments.empty() ? 0 : (arguments[0] == '{' ? 1 : arguments.size());
        EXPECT_EQ(colons, argumentCount) << selector;
    }
}

// Every selector the window sends is one that the class it is sent to answers: a misspelt
// name would only fail on macOS.
TEST_F(CocoaWindowTest, EverySelectorSentIsAnsweredByAppKitOrTheView)
{
    open();
    std::vector<const fakecocoa::Class*> classes;
    for (const char* name :
         {"NSObject", "NSView", "NSWindow", "CALayer", "NSTimer", "NSRunLoop", "NSDate", "NSEvent",
          "NSString", "NSCursor", "NSTrackingArea", "NSGraphicsContext", "NSColorSpace"})
        classes.push_back(fake.findClass(name));
    // The window's own class is searched too, for selectors that only it defines, such as
    // onTimer:.
    classes.push_back(fake.runTimeClasses()[0]);
    for (size_t i = 0; i < kCocoaSelectorCount; ++i)
    {
        // Each selector the window uses is looked up by name in every listed class, as an instance
        // or a class method.
        const char* name = cocoaSelectorName(CocoaSelector(i));
        const ObjcSel sel = fake.selector(name);
        bool answered = false;
        for (const fakecocoa::Class* c : classes)
            answered =
                answered || c->instanceMethods.count(sel) != 0 || c->classMethods.count(sel) != 0;
        EXPECT_TRUE(answered) << name;
    }
    // Every class the window looks up by name exists in the fake runtime.
    for (size_t i = 0; i < kCocoaClassCount; ++i)
        EXPECT_NE(nullptr, fake.findClass(cocoaClassName(CocoaClass(i))));
}

TEST_F(CocoaWindowTest, YesNoMethodsAnswer)
{
    open();
    EXPECT_EQ(kYES, fake.sendBool(view, "acceptsFirstResponder"));
    EXPECT_EQ(kNO, fake.sendBool(view, "isOpaque"));
    // acceptsFirstMouse: answers YES, so a click that activates the host's window also reaches the
    // view.
    EXPECT_EQ(kYES, fake.sendBoolWithObject(view, "acceptsFirstMouse:", eventAt(1, 1)));
}

TEST_F(CocoaWindowTest, APaintBeforeTheFirstTickCollectsTheDirtyAreasOnce)
{
    open();
    // Drops the creation's "resized" line so only the paint callbacks are compared.
    listener.log.clear();
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    // With no tick yet, the first paint collects (recompute) before drawing; a second paint only
    // draws. After a tick at 1000.5 s, the tick animates with dt and time both 0.5 and collects,
    // and the paint after it only draws.
    EXPECT_EQ((Log{"recompute", "draw 1"}), listener.log);
    listener.log.clear();
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    EXPECT_EQ(Log{"draw 1"}, listener.log);
    listener.log.clear();
    setTime(1000.5);
    fake.fireTimers();
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    EXPECT_EQ((Log{"animate 0.500 0.500", "recompute", "dirty?", "draw 1"}), listener.log);
}

TEST_F(CocoaWindowTest, AFirstTickTakesTheCollectionFromTheFirstPaint)
{
    open();
    listener.log.clear();
    fake.fireTimers();
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    // dt and time are both 0, since the clock has not moved since creation; the paint that follows
    // does not recompute.
    EXPECT_EQ((Log{"animate 0.000 0.000", "recompute", "dirty?", "draw 1"}), listener.log);
}

// Ticks invalidate the dirty box, flipped into the view's bottom-up coordinates; an empty box
// still animates and collects, and invalidates nothing.
TEST_F(CocoaWindowTest, TicksInvalidateTheFlippedDirtyBox)
{
    // A Box holds corners {x0, y0}, {x1, y1} in top-down pixels; the invalidated NSRect is {x0,
    // height - y1} with size (x1 - x0, y1 - y0). First case in the 400 x 300 view: origin {10, 300
    // - 50 = 250}, size 20 x 30.
    struct Case
    {
        Box dirty;
        bool invalidates;
        NSRect expected;
    };
    const Case cases[] = {
        {Box{{10, 20}, {30, 50}}, true, NSRect{{10, 250}, {20, 30}}},
        {Box{{0, 0}, {400, 300}}, true, NSRect{{0, 0}, {400, 300}}},
        {Box{{0, 0}, {0, 0}}, false, {}},
        {Box{{10, 20}, {10, 50}}, false, {}},
        {Box{{10, 20}, {30, 20}}, false, {}},
    };
    // The last three cases have zero width, zero height or both, and must not invalidate anything.
    open(400, 300);
    for (const Case& c : cases)
    {
        // The listener answers the "dirty?" query with this box.
        listener.dirty = c.dirty;
        listener.log.clear();
        view->invalidations.clear();
        fake.fireTimers();
        EXPECT_EQ((Log{"animate 0.000 0.000", "recompute", "dirty?"}), listener.log);
        if (!c.invalidates)
        {
            EXPECT_THAT(view->invalidations, IsEmpty());
            continue;
        }
        ASSERT_EQ(1u, view->invalidations.size());
        const NSRect r = view->invalidations[0];
        EXPECT_EQ(c.expected.origin.x, r.origin.x);
        EXPECT_EQ(c.expected.origin.y, r.origin.y);
        EXPECT_EQ(c.expected.size.width, r.size.width);
        EXPECT_EQ(c.expected.size.height, r.size.height);
    }
}

// dt is the time since the previous tick and time the time since creation, from a
// millisecond clock that wraps at 2^32.
TEST_F(CocoaWindowTest, TickTimesComeFromAWrappingMillisecondClock)
{
    setTime(4294967.25); // 4294967250 ms, 46 ms before the clock wraps
    open();
    listener.logCursorQueries = false;
    listener.log.clear();
    // 4294967265.625 ms, 15 ms after creation: the first tick gets dt 0.015 and time 0.015.
    setTime(4294967.265625);
    fake.fireTimers();
    setTime(4294967.375); // 4294967375 ms: 79 on the wrapped clock
    fake.fireTimers();
    // 4294967375 minus 2^32 (4294967296) leaves 79; the second tick's dt is 110 ms, taken across
    // the wrap, and its time 125 ms since creation.
    EXPECT_EQ(79u, window->getTimeMs());
    EXPECT_EQ((Log{"animate 0.015 0.015", "recompute", "dirty?", "animate 0.110 0.125", "recompute",
                   "dirty?"}),
              listener.log);
}

void fillPattern(RecordingListener& l, WindowPixelFormat)
{
    // Fills the listener's buffer through fillPattern, so there are contents to compare with the
    // pixels shown.
    l.fillPattern();
}

// Paints show the rows of the listener's buffer that the rectangle covers, clipped to the
// view; the image is made over the buffer itself and CoreGraphics objects are released.
TEST_F(CocoaWindowTest, PaintsShowTheClippedPartOfTheBuffer)
{
    struct Case
    {
        NSRect rect;
        bool shows;
        int32_t x0, y0, x1, y1; // the clipped rectangle, view coordinates (y up)
    };
    // Origin and size are truncated separately: {10.7, 20.2} sized {50.9, 30.5} gives x 10 to 60
    // and y 20 to 50; {-20, 180} sized {100, 50} gives x -20 to 80 and y 180 to 230, clipped to 0
    // to 80 and 180 to 200. A width of 0.5 truncates to 0 and shows nothing.
    const Case cases[] = {
        {NSRect{{0, 0}, {300, 200}}, true, 0, 0, 300, 200},
        {NSRect{{10.7, 20.2}, {50.9, 30.5}}, true, 10, 20, 60, 50},
        {NSRect{{-20, 180}, {100, 50}}, true, 0, 180, 80, 200},
        {NSRect{{250, -30}, {100, 40}}, true, 250, 0, 300, 10},
        {NSRect{{400, 10}, {50, 50}}, false, 0, 0, 0, 0},
        {NSRect{{10, -80}, {50, 50}}, false, 0, 0, 0, 0},
        {NSRect{{10, 10}, {0.5, 20}}, false, 0, 0, 0, 0},
        {NSRect{{10, 10}, {20, 0}}, false, 0, 0, 0, 0},
    };
    listener.drawHook = &fillPattern;
    listener.pitchExtraPixels = 3; // rows farther apart than their pixels
    open(300, 200);
    // Bytes per row with the three extra pixels: (300 + 3) * 4 = 1212.
    const size_t pitch = size_t(300 + 3) * 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y);
        listener.log.clear();
        fake.draws.clear();
        fake.draw(view, c.rect);
        // onDraw is called even when the rectangle shows nothing.
        EXPECT_EQ("draw 1", listener.log.back()); // onDraw, whatever is shown
        if (!c.shows)
        {
            EXPECT_THAT(fake.draws, IsEmpty());
            continue;
        }
        ASSERT_EQ(1u, fake.draws.size());
        const fakecocoa::ImageDraw& d = fake.draws[0];
        // Size of the clipped rectangle, which is also the image's size in pixels.
        const size_t columns = size_t(c.x1 - c.x0), rows = size_t(c.y1 - c.y0);
        EXPECT_EQ(fake.contextToken(), d.context);
        EXPECT_EQ(double(c.x0), d.rect.origin.x);
        EXPECT_EQ(double(c.y0), d.rect.origin.y);
        EXPECT_EQ(double(columns), d.rect.size.width);
        EXPECT_EQ(double(rows), d.rect.size.height);
        EXPECT_EQ(columns, d.width);
        EXPECT_EQ(rows, d.height);
        EXPECT_EQ(8u, d.bitsPerComponent);
        EXPECT_EQ(32u, d.bitsPerPixel);
        EXPECT_EQ(pitch, d.bytesPerRow);
        EXPECT_EQ(fake.sRGBToken(), d.colorSpace);
        EXPECT_EQ(6u, d.bitmapInfo);
        EXPECT_EQ(nullptr, d.decode);
        EXPECT_TRUE(d.shouldInterpolate);
        EXPECT_EQ(0, d.intent);
        // Over the buffer itself: view row y1 - 1 is buffer row 200 - y1, the top row shown.
        const uint8_t* top = reinterpret_cast<const uint8_t*>(&listener.at(c.x0, 200 - c.y1));
        EXPECT_EQ(top, d.data);
        // The data ends at the last pixel shown, not at the end of its row: for the full view, 199
        // * 1212 + 4 * 300 = 242388 bytes.
        EXPECT_EQ((rows - 1) * pitch + 4 * columns, d.dataSize); // ends with the last pixel
        // Each pixel of the image must equal the buffer pixel it came from, with view rows going
        // up and buffer rows going down.
        for (size_t row = 0; row < rows; ++row)
            for (size_t col = 0; col < columns; ++col)
            {
                const RGBA& p = listener.at(c.x0 + int32_t(col), 200 - c.y1 + int32_t(row));
                const uint8_t* shown = &d.pixels[(row * columns + col) * 4];
                ASSERT_EQ(0, std::memcmp(&p, shown, 4)) << row << " " << col;
            }
        // The data provider and image made for this draw are both released before it ends.
        EXPECT_EQ(0, fake.liveProviders());
        EXPECT_EQ(0, fake.liveImages());
    }
}

TEST_F(CocoaWindowTest, WithoutASizeOrABufferPaintsShowNothing)
{
    open(0, 0);
    EXPECT_THAT(listener.log, IsEmpty()); // 0 x 0 is the size it starts from
    // With no pixels the paint still collects and calls onDraw, but draws no image.
    fake.draw(view, NSRect{{0, 0}, {10, 10}});
    EXPECT_EQ((Log{"recompute", "draw 1"}), listener.log);
    EXPECT_THAT(fake.draws, IsEmpty());

    RecordingListener bufferless;
    // This listener gives the window no pixel buffer; its paint also calls onDraw and draws
    // nothing.
    bufferless.returnNoBuffer = true;
    CocoaWindow* other = CocoaWindow::create(&fake.functions(), WindowUsage::childView, nullptr,
                                             &bufferless, 50, 40);
    ASSERT_NE(nullptr, other);
    fake.draw(static_cast<Object*>(other->systemHandle()), NSRect{{0, 0}, {50, 40}});
    EXPECT_EQ((Log{"resized 50 40", "recompute", "draw 1"}), bufferless.log);
    EXPECT_THAT(fake.draws, IsEmpty());
    destroyFree(other);
}

// Positions reach the listener in window pixels, top-left origin, with AppKit's offsets of
// 2 and 3 pixels.
TEST_F(CocoaWindowTest, MousePositionsAreFlippedWithTheOffsets)
{
    struct Case
    {
        NSPoint inView;
        int32_t x, y;
    };
    // Worked: {100.7, 50.2} truncates to (100, 50), giving x 100 - 2 = 98 and y 197 - 50 = 147;
    // {-0.5, -1.5} truncates to (0, -1), giving -2 and 197 + 1 = 198.
    const Case cases[] = {
        {{100.7, 50.2}, 98, 147},  {{0, 0}, -2, 197},       {{2, 197}, 0, 0},
        {{299.9, 199.9}, 297, -2}, {{-0.5, -1.5}, -2, 198}, // truncated toward 0
    };
    open(300, 200);
    listener.logCursorQueries = false;
    for (const Case& c : cases)
    {
        listener.log.clear();
        fake.sendEvent(view, "mouseDown:", eventAt(c.inView.x, c.inView.y));
        EXPECT_EQ(Log{RecordingListener::format("click %d %d left single --------", c.x, c.y)},
                  listener.log);
    }
}

TEST_F(CocoaWindowTest, MouseStateComesFromPressedButtonsAndModifierFlags)
{
    struct Case
    {
        NSUInteger pressed, flags;
        const char* state;
    };
    // Button bits 1, 2 and 4 give the letters l, r and m; the modifier flags give the last three
    // letters, c, s and a.
    const Case cases[] = {
        {0, 0, "--------"},          {1, 0, "l-------"},
        {2, 0, "-r------"},          {4, 0, "--m-----"},
        {7 | 8 | 16, 0, "lrm-----"}, // extra buttons are never reported
        {0, 0x40000, "-----c--"},    {0, 0x20000, "------s-"},
        {0, 0x80000, "-------a"},    {1, 0x40000 | 0x20000 | 0x80000, "l----csa"},
        {0, 0x100000, "--------"}, // Command has no flag
        {0, 0x10000, "--------"},  // nor Caps Lock
    };
    open();
    listener.logCursorQueries = false;
    for (const Case& c : cases)
    {
        listener.log.clear();
        // The button state is taken from the fake's pressedMouseButtons, not from the event.
        fake.pressedMouseButtons = c.pressed;
        EventData data;
        data.modifierFlags = c.flags;
        fake.sendEvent(view, "mouseMoved:", eventAtPixel(10, 10, data));
        ASSERT_EQ(1u, listener.log.size());
        EXPECT_EQ(std::string("move 10 10 0 0 ") + c.state, listener.log[0]);
    }
}

TEST_F(CocoaWindowTest, ButtonsAndClickCounts)
{
    struct Case
    {
        const char* selector;
        NSInteger clickCount, buttonNumber;
        const char* expected; // null: no call
    };
    // A click count of 2 or more is reported as double; otherMouseDown: and otherMouseUp: act only
    // on button number 2, reported as middle, and ignore every other number shown here.
    const Case cases[] = {
        {"mouseDown:", 1, 0, "click 10 20 left single --------"},
        {"mouseDown:", 2, 0, "click 10 20 left double --------"},
        {"mouseDown:", 3, 0, "click 10 20 left double --------"},
        {"rightMouseDown:", 1, 1, "click 10 20 right single --------"},
        {"rightMouseDown:", 2, 1, "click 10 20 right double --------"},
        {"mouseUp:", 1, 0, "release 10 20 left --------"},
        {"rightMouseUp:", 1, 1, "release 10 20 right --------"},
        {"otherMouseDown:", 1, 2, "click 10 20 middle single --------"},
        {"otherMouseDown:", 2, 2, "click 10 20 middle double --------"},
        {"otherMouseUp:", 1, 2, "release 10 20 middle --------"},
        {"otherMouseDown:", 1, 3, nullptr},
        {"otherMouseDown:", 1, 0, nullptr},
        {"otherMouseUp:", 1, 4, nullptr},
    };
    open();
    for (const Case& c : cases)
    {
        listener.log.clear();
        EventData data;
        data.clickCount = c.clickCount;
        data.buttonNumber = c.buttonNumber;
        fake.sendEvent(view, c.selector, eventAtPixel(10, 20, data));
        if (c.expected == nullptr)
            EXPECT_THAT(listener.log, IsEmpty()) << c.selector << " " << c.buttonNumber;
        else
            EXPECT_EQ(Log{c.expected}, listener.log) << c.selector;
    }
}

// A move reports its movement since the previous one, except the first move after a press,
// which reports none wherever the mouse was; every kind of drag is a move. The cursor is asked
// after each.
TEST_F(CocoaWindowTest, TheFirstMoveAfterAPressReportsNoMovement)
{
    open();
    listener.log.clear();
    // Movement is the difference from the previous move: (15 - 10, 4 - 10) = (5, -6). The drag to
    // (60, 70) after the press at (50, 50) reports 0 0, the next drag (1, 2); the right press
    // resets it again, and the other-button drag reports (3 - 5, 9 - 5) = (-2, 4).
    fake.sendEvent(view, "mouseMoved:", eventAtPixel(10, 10));
    fake.sendEvent(view, "mouseMoved:", eventAtPixel(15, 4));
    fake.pressedMouseButtons = 1;
    fake.sendEvent(view, "mouseDown:", eventAtPixel(50, 50));
    fake.sendEvent(view, "mouseDragged:", eventAtPixel(60, 70));
    fake.sendEvent(view, "mouseDragged:", eventAtPixel(61, 72));
    fake.pressedMouseButtons = 2;
    fake.sendEvent(view, "rightMouseDown:", eventAtPixel(0, 0));
    fake.sendEvent(view, "rightMouseDragged:", eventAtPixel(5, 5));
    fake.sendEvent(view, "otherMouseDragged:", eventAtPixel(3, 9));
    EXPECT_EQ((Log{"move 10 10 0 0 --------", "cursor?", "move 15 4 5 -6 --------", "cursor?",
                   "click 50 50 left single l-------", "move 60 70 0 0 l-------", "cursor?",
                   "move 61 72 1 2 l-------", "cursor?", "click 0 0 right single -r------",
                   "move 5 5 0 0 -r------", "cursor?", "move 3 9 -2 4 -r------", "cursor?"}),
              listener.log);
}

TEST_F(CocoaWindowTest, WheelCountsOneStepPerDirectionThatMoved)
{
    struct Case
    {
        double dx, dy;
        const char* expected; // null: no call
    };
    // Each axis gives -1, 0 or 1 by its sign alone: 2.5 and 7 give 1 1, and even 1e-300 gives 1.
    // Negative zero and NaN count as no movement, and with no axis moving there is no call.
    const Case cases[] = {
        {0, -0.1, "wheel 10 20 0 -1 --------"},
        {0, 0, nullptr},
        {2.5, 7, "wheel 10 20 1 1 --------"},
        {-3, 0, "wheel 10 20 -1 0 --------"},
        {1e-300, -1e300, "wheel 10 20 1 -1 --------"},
        {-0.0, 0.0, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), 0, nullptr},
    };
    open();
    for (const Case& c : cases)
    {
        listener.log.clear();
        EventData data;
        data.deltaX = c.dx;
        data.deltaY = c.dy;
        fake.sendEvent(view, "scrollWheel:", eventAtPixel(10, 20, data));
        if (c.expected == nullptr)
            EXPECT_THAT(listener.log, IsEmpty()) << c.dx << " " << c.dy;
        else
            EXPECT_EQ(Log{c.expected}, listener.log) << c.dx << " " << c.dy;
    }
    // Wheel events are not passed on to NSView's scrollWheel:.
    EXPECT_EQ(0, fake.hostScrollWheels); // never passed on
}

TEST_F(CocoaWindowTest, KeysMapByKeyCodeThenByCharacter)
{
    struct Case
    {
        uint16_t keyCode;
        std::u16string characters;
        Key key;
    };
    // Keypad codes 82 to 92 map by code, 82 to 89 to digits 0 to 7 and 91, 92 to 8, 9; other keys
    // go by the first character of the text, so the main-row 7 (code 26) maps through its "7".
    // Return's "\r" maps, keypad Enter's "\x03" does not.
    const Case cases[] = {
        {89, u"7", Key::digit7}, // keypad 7
        {26, u"7", Key::digit7}, // main-row 7
        {82, u"0", Key::digit0},
        {83, u"1", Key::digit1},
        {88, u"6", Key::digit6},
        {91, u"8", Key::digit8}, // the keypad skips code 90
        {92, u"9", Key::digit9},
        {89, u"", Key::digit7},    // by code, whatever the characters
        {49, u" ", Key::unmapped}, // the space bar
        {0, u"a", Key::lowerA},
        {6, u"z", Key::lowerZ},
        {6, u"Z", Key::upperZ},
        {0, u"A", Key::upperA},
        {36, u"\r", Key::enter},
        {76, u"\x03", Key::unmapped}, // keypad Enter
        {51, u"\x7f", Key::backspace},
        {53, u"\x1b", Key::escape},
        {117, u"\xf728", Key::forwardDelete},
        {123, u"\xf702", Key::leftArrow},
        {124, u"\xf703", Key::rightArrow},
        {125, u"\xf701", Key::downArrow},
        {126, u"\xf700", Key::upArrow},
        {43, u",", Key::unmapped},
        {63, u"", Key::unmapped}, // no characters at all
        {90, u"", Key::unmapped},
        {1, u"sx", Key::lowerS}, // the first character counts
        {0, u"\x00e4", Key::unmapped},
    };
    open();
    for (const Case& c : cases)
    {
        listener.log.clear();
        fake.sendEvent(view, "keyDown:", keyEvent(c.keyCode, c.characters));
        fake.sendEvent(view, "keyUp:", keyEvent(c.keyCode, c.characters));
        // A press and its release map to the same key.
        EXPECT_EQ((Log{RecordingListener::format("keyDown %d", int(c.key)),
                       RecordingListener::format("keyUp %d", int(c.key))}),
                  listener.log)
            << c.keyCode;
    }
}

// A key press the editor does not handle goes on to the host through NSView; a release
// never does.
TEST_F(CocoaWindowTest, UnhandledKeyPressesReachTheHostReleasesNever)
{
    open();
    // With handleKeys false the listener reports key presses as not handled.
    listener.handleKeys = false;
    fake.sendEvent(view, "keyDown:", keyEvent(0, u"a"));
    fake.sendEvent(view, "keyUp:", keyEvent(0, u"a"));
    // The unhandled press reached NSView's keyDown: once and the release never; handled presses
    // then add nothing.
    EXPECT_EQ(1, fake.hostKeyDowns);
    EXPECT_EQ(0, fake.hostKeyUps);
    listener.handleKeys = true;
    fake.sendEvent(view, "keyDown:", keyEvent(0, u"a"));
    fake.sendEvent(view, "keyUp:", keyEvent(0, u"a"));
    EXPECT_EQ(1, fake.hostKeyDowns);
    EXPECT_EQ(0, fake.hostKeyUps);
}

// After each move the window applies the cursor the listener wants, through NSCursor's stack.
TEST_F(CocoaWindowTest, CursorChangesGoThroughTheCursorStack)
{
    struct Step
    {
        int32_t wanted;
        std::vector<std::string> calls;
    };
    // The window keeps the cursor it last applied: the same one again sends nothing; a visible
    // change pops the previous cursor and pushes the new; invisible only hides, and leaving it
    // unhides first. resizeCorner shows the crosshair and a value that is no cursor shows the
    // arrow.
    const Step steps[] = {
        {int32_t(MouseCursor::arrow), {}}, // the window starts with the arrow
        {int32_t(MouseCursor::pointingHand), {"pop", "push pointingHandCursor"}},
        {int32_t(MouseCursor::pointingHand), {}},
        {int32_t(MouseCursor::invisible), {"hide"}},
        {int32_t(MouseCursor::invisible), {}},
        {int32_t(MouseCursor::arrow), {"unhide", "pop", "push arrowCursor"}},
        {int32_t(MouseCursor::openHand), {"pop", "push openHandCursor"}},
        {int32_t(MouseCursor::crosshair), {"pop", "push crosshairCursor"}},
        {int32_t(MouseCursor::resizeUpDown), {"pop", "push resizeUpDownCursor"}},
        {int32_t(MouseCursor::resizeLeftRight), {"pop", "push resizeLeftRightCursor"}},
        {int32_t(MouseCursor::resizeCorner), {"pop", "push crosshairCursor"}},
        {int32_t(MouseCursor::invisible), {"hide"}},
        {int32_t(MouseCursor::resizeCorner), {"unhide", "pop", "push crosshairCursor"}},
        {42, {"pop", "push arrowCursor"}}, // not a cursor: the arrow
        {int32_t(MouseCursor::arrow), {"pop", "push arrowCursor"}},
    };
    open();
    for (const Step& s : steps)
    {
        // The listener's answer to the cursor query that follows each move.
        listener.cursor = MouseCursor(s.wanted);
        fake.cursorLog.clear();
        fake.sendEvent(view, "mouseMoved:", eventAtPixel(10, 10));
        EXPECT_EQ(s.calls, fake.cursorLog) << s.wanted;
    }
}

// Entering the view applies the wanted cursor again, even the one already shown; leaving it
// tells the listener.
TEST_F(CocoaWindowTest, EnteringTheViewReappliesTheCursorLeavingItTellsTheListener)
{
    open();
    listener.log.clear();
    fake.sendEvent(view, "mouseEntered:", eventAtPixel(1, 1));
    // Entering forgets the applied cursor: the arrow already in place is popped and pushed again.
    EXPECT_EQ((std::vector<std::string>{"pop", "push arrowCursor"}), fake.cursorLog);
    fake.cursorLog.clear();
    listener.cursor = MouseCursor::invisible;
    fake.sendEvent(view, "mouseEntered:", eventAtPixel(1, 1));
    EXPECT_EQ(std::vector<std::string>{"hide"}, fake.cursorLog);
    fake.cursorLog.clear();
    fake.sendEvent(view, "mouseEntered:", eventAtPixel(1, 1));
    EXPECT_EQ(std::vector<std::string>{"hide"}, fake.cursorLog); // no unhide from "no cursor"
    fake.sendEvent(view, "mouseExited:", eventAtPixel(1, 1));
    // Each enter queries the cursor; an exit reaches the listener as "exited".
    EXPECT_EQ((Log{"cursor?", "cursor?", "cursor?", "exited"}), listener.log);
}

// The view keeps one tracking area over its bounds: each update removes and releases the
// previous one before adding a new one.
TEST_F(CocoaWindowTest, TrackingAreasFollowTheBounds)
{
    open(300, 200);
    fake.sendNoArgument(view, "updateTrackingAreas");
    // Each update calls up to NSView's updateTrackingAreas.
    EXPECT_EQ(1, fake.superUpdateTrackingAreas);
    ASSERT_EQ(1u, view->trackingAreas.size());
    Object* first = view->trackingAreas[0];
    EXPECT_EQ(300, first->trackingRect.size.width);
    EXPECT_EQ(200, first->trackingRect.size.height);
    EXPECT_EQ(0x81u, first->trackingOptions);
    EXPECT_EQ(view, first->owner);
    EXPECT_EQ(nullptr, first->userInfo);

    // Passing false applies the new frame at once, so the next update uses 320 x 240.
    ASSERT_TRUE(window->requestResize(320, 240, false));
    fake.sendNoArgument(view, "updateTrackingAreas");
    ASSERT_EQ(1u, view->trackingAreas.size());
    // The previous area was removed and deallocated, so the window kept no reference to it.
    EXPECT_TRUE(first->deallocated);
    Object* second = view->trackingAreas[0];
    EXPECT_EQ(320, second->trackingRect.size.width);
    EXPECT_EQ(240, second->trackingRect.size.height);
    EXPECT_EQ(2, fake.superUpdateTrackingAreas);
}

TEST_F(CocoaWindowTest, MovingIntoAWindowMakesTheViewFirstResponderWithMouseMoves)
{
    open(300, 200, false);
    EXPECT_EQ(nullptr, view->superview);
    EXPECT_EQ(nullptr, fake.hostWindow()->firstResponder);
    // Without a window the call does nothing; once view->window is set, the same call makes the
    // view first responder.
    fake.sendNoArgument(view, "viewDidMoveToWindow"); // still without a window: nothing
    EXPECT_EQ(nullptr, fake.hostWindow()->firstResponder);
    view->window = fake.hostWindow();
    fake.sendNoArgument(view, "viewDidMoveToWindow");
    EXPECT_EQ(view, fake.hostWindow()->firstResponder);
    EXPECT_TRUE(fake.hostWindow()->acceptsMouseMovedEvents);
    EXPECT_EQ(0, fake.superViewDidMoveToWindow);
}

// Only macOS 11 (exactly) needs a layer told the buffer's format.
TEST_F(CocoaWindowTest, OnlyMacOS11AsksForALayer)
{
    struct Case
    {
        MacOSVersion version;
        bool layer;
    };
    // Major version 11 with any minor version gets a layer; 10.15, 12 and later do not.
    const Case cases[] = {
        {{10, 15, 0}, false}, {{11, 0, 0}, true},   {{11, 6, 0}, true},
        {{12, 0, 0}, false},  {{100, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        fake.version = c.version;
        RecordingListener l;
        CocoaWindow* w = CocoaWindow::create(&fake.functions(), WindowUsage::childView,
                                             fake.hostView(), &l, 100, 100);
        ASSERT_NE(nullptr, w);
        Object* v = static_cast<Object*>(w->systemHandle());
        EXPECT_EQ(c.layer, v->wantsLayer) << c.version.major;
        const int before = fake.superViewWillDraws;
        // viewWillDraw always calls NSView's version; on macOS 11 it also sets the layer's
        // contentsFormat to the fake's "RGBA8" string.
        fake.sendNoArgument(v, "viewWillDraw");
        EXPECT_EQ(before + 1, fake.superViewWillDraws);
        if (c.layer)
        {
            ASSERT_NE(nullptr, v->layer);
            EXPECT_EQ(fake.rgba8, v->layer->contentsFormat);
        }
        else
            EXPECT_EQ(nullptr, v->layer);
        destroyFree(w);
    }
    EXPECT_EQ(u"RGBA8", fake.rgba8->text);
}

// A resize request sets the view's frame size; AppKit lays the view out later, and that layout
// gives the listener the new size.
TEST_F(CocoaWindowTest, ResizeRequestsReachTheListenerInTheNextLayoutPass)
{
    open(300, 200);
    // A layout pass calls the view's layout, which calls NSView's and tells the listener a size
    // only when it changed.
    fake.runLayout(); // the pass after creation: nothing new
    EXPECT_EQ(Log{"resized 300 200"}, listener.log);
    EXPECT_EQ(1, fake.superLayouts);

    EXPECT_TRUE(window->requestResize(400, 250, false));
    EXPECT_EQ(400, view->frame.size.width);
    EXPECT_EQ(250, view->frame.size.height);
    EXPECT_EQ(Log{"resized 300 200"}, listener.log); // not yet
    fake.runLayout();
    EXPECT_EQ((Log{"resized 300 200", "resized 400 250"}), listener.log);
    EXPECT_EQ(2, fake.superLayouts);

    // Widths and heights outside 1 to 16384 are refused.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {16385, 10}, {10, 16385}})
        EXPECT_FALSE(window->requestResize(w, h, false)) << w << " " << h;
    // Exactly 16384 is accepted, with the third argument true.
    EXPECT_TRUE(window->requestResize(16384, 1, true));
    EXPECT_EQ(16384, view->frame.size.width);
}

// A frame AppKit sets to a size the window cannot show is taken within 0 to 16384 pixels.
TEST_F(CocoaWindowTest, ViewSizesOutsideTheWindowLimitsAreHeldToThem)
{
    open(300, 200);
    listener.log.clear();
    // Width -20 is raised to 0 and height 1e12 lowered to 16384 before the listener hears them.
    view->frame.size = NSSize{-20, 1e12};
    // Marks the view so the next layout pass lays it out.
    view->needsLayout = true;
    fake.runLayout();
    EXPECT_EQ(Log{"resized 0 16384"}, listener.log);
}

// Each view method but the three YES/NO answers runs with SSE control 0x9FFF and x87 control
// word 0x037F, and gives the caller's state back.
TEST_F(CocoaWindowTest, CallbacksRunUnderTheNoDenormalsGuard)
{
    open(300, 200);
    const uint32_t callerSSE = 0x1F80;
    const uint16_t callerX87 = 0x027F;
    setSSEControlState(callerSSE);
    setFPUControlState(callerX87);
    listener.log.clear();
    listener.controlStates.clear();
    // A non-empty dirty box, so the tick also goes through its invalidation.
    listener.dirty = Box{{0, 0}, {10, 10}};

    fake.sendNoArgument(view, "layout");
    fake.fireTimers();
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    for (const char* s : {"mouseDown:", "mouseUp:", "rightMouseDown:", "rightMouseUp:",
                          "mouseMoved:", "mouseDragged:", "rightMouseDragged:",
                          "otherMouseDragged:", "mouseEntered:", "mouseExited:"})
        fake.sendEvent(view, s, eventAtPixel(5, 5));
    EventData other;
    other.buttonNumber = 2;
    fake.sendEvent(view, "otherMouseDown:", eventAtPixel(5, 5, other));
    fake.sendEvent(view, "otherMouseUp:", eventAtPixel(5, 5, other));
    EventData wheel;
    wheel.deltaY = 1;
    fake.sendEvent(view, "scrollWheel:", eventAtPixel(5, 5, wheel));
    fake.sendEvent(view, "keyDown:", keyEvent(0, u"a"));
    fake.sendEvent(view, "keyUp:", keyEvent(0, u"a"));
    // The three YES/NO methods are sent too; they must not change the caller's state either.
    EXPECT_EQ(kYES, fake.sendBool(view, "acceptsFirstResponder"));
    EXPECT_EQ(kNO, fake.sendBool(view, "isOpaque"));
    EXPECT_EQ(kYES, fake.sendBoolWithObject(view, "acceptsFirstMouse:", eventAtPixel(5, 5)));
    const uint32_t afterSSE = getSSEControlState();
    const uint16_t afterX87 = getFPUControlState();
    setSSEControlState(0x1F80);
    setFPUControlState(0x037F);

    // The low six bits are masked off: by the comment beside it, exception flags raised inside the
    // callbacks stay set, so only the control bits are compared.
    EXPECT_EQ(afterSSE & 0xFFC0, callerSSE & 0xFFC0); // exception flags are sticky
    EXPECT_EQ(afterX87, callerX87);
    // At least 20 callbacks recorded a state; each is checked against the guard's values and
    // labelled with the log line of the same callback.
    ASSERT_GE(listener.controlStates.size(), 20u);
    for (size_t i = 0; i < listener.controlStates.size(); ++i)
    {
        EXPECT_EQ(kSSEFlushDenormals & 0xFFC0, listener.controlStates[i].sse & 0xFFC0)
            << listener.log[i];
        EXPECT_EQ(kX87Extended, listener.controlStates[i].x87) << listener.log[i];
    }
}

// Destruction takes the view out of its parent, stops the timer and lets go of the view and
// its tracking area; a view AppKit still holds then does nothing, whatever it is sent.
TEST_F(CocoaWindowTest, AfterDestructionTheViewDoesNothing)
{
    open(300, 200);
    fake.sendNoArgument(view, "updateTrackingAreas");
    Object* area = view->trackingAreas.at(0);
    Object* timer = fake.objectsOfClass("NSTimer").at(0);
    // The extra reference keeps the view alive after destruction, so the sends below still have an
    // object.
    fake.retain(view); // as AppKit does while it delivers an event
    listener.log.clear();
    fake.cursorLog.clear();

    destroyFree(window);
    window = nullptr;
    // The "this" ivar is cleared, and every method sent to the view afterwards reaches neither the
    // listener nor NSView.
    EXPECT_EQ(nullptr, view->ivars["this"]);
    EXPECT_FALSE(timer->valid);
    EXPECT_EQ(nullptr, view->superview);
    EXPECT_THAT(fake.hostView()->subviews, IsEmpty());
    EXPECT_TRUE(area->deallocated);
    // The window let go of its own reference; only the extra retain above remains.
    EXPECT_EQ(1, view->retainCount); // only AppKit's

    // Total of calls that reached NSView or the host, to show that none of the sends below adds to
    // it.
    const int superCalls = fake.superLayouts + fake.superViewWillDraws +
                           fake.superUpdateTrackingAreas + fake.hostKeyDowns;
    for (const char* s :
         {"keyDown:", "keyUp:", "mouseDown:", "rightMouseDown:", "mouseUp:", "rightMouseUp:",
          "otherMouseDown:", "otherMouseUp:", "mouseMoved:", "mouseDragged:", "rightMouseDragged:",
          "otherMouseDragged:", "onTimer:", "mouseEntered:", "mouseExited:", "scrollWheel:"})
        fake.sendEvent(view, s, keyEvent(0, u"a"));
    for (const char* s : {"viewDidMoveToWindow", "layout", "viewWillDraw", "updateTrackingAreas"})
        fake.sendNoArgument(view, s);
    fake.draw(view, NSRect{{0, 0}, {300, 200}});
    fake.fireTimers();
    EXPECT_THAT(listener.log, IsEmpty());
    EXPECT_THAT(fake.cursorLog, IsEmpty());
    EXPECT_THAT(fake.draws, IsEmpty());
    EXPECT_THAT(view->trackingAreas, IsEmpty());
    EXPECT_THAT(view->invalidations, IsEmpty());
    EXPECT_EQ(superCalls, fake.superLayouts + fake.superViewWillDraws +
                              fake.superUpdateTrackingAreas + fake.hostKeyDowns);

    // Releasing the last reference frees the view.
    fake.release(view);
    EXPECT_TRUE(view->deallocated);
}

// Without the frameworks' functions or classes no window is made, nothing is registered and
// the listener hears nothing.
TEST_F(CocoaWindowTest, CreationFailsCleanlyWithoutTheSystem)
{
    // Refused here: no functions table, a table without CGImageCreate, a runtime without
    // NSTrackingArea, top-level usage, and no listener.
    EXPECT_EQ(nullptr, CocoaWindow::create(nullptr, WindowUsage::childView, fake.hostView(),
                                           &listener, 300, 200));
    CocoaFunctions incomplete = fake.functions();
    incomplete.CGImageCreate = nullptr;
    EXPECT_EQ(nullptr, CocoaWindow::create(&incomplete, WindowUsage::childView, fake.hostView(),
                                           &listener, 300, 200));
    fake.missingClasses = {"NSTrackingArea"};
    EXPECT_EQ(nullptr, CocoaWindow::create(&fake.functions(), WindowUsage::childView,
                                           fake.hostView(), &listener, 300, 200));
    fake.missingClasses.clear();
    EXPECT_EQ(nullptr, CocoaWindow::create(&fake.functions(), WindowUsage::topLevel,
                                           fake.hostView(), &listener, 300, 200));
    EXPECT_EQ(nullptr, CocoaWindow::create(&fake.functions(), WindowUsage::childView,
                                           fake.hostView(), nullptr, 300, 200));
    // A refused creation registers no class, adds no subview and tells the listener nothing.
    EXPECT_THAT(fake.runTimeClasses(), IsEmpty());
    EXPECT_THAT(fake.hostView()->subviews, IsEmpty());
    EXPECT_THAT(listener.log, IsEmpty());
}

// Here there is no Cocoa framework to open: the system window is refused, every time, and
// the process goes on.
TEST(CocoaWindow, TheSystemWindowIsRefusedWhereTheFrameworksCannotBeOpened)
{
    RecordingListener listener;
    EXPECT_EQ(nullptr,
              createSystemCocoaWindow(WindowUsage::childView, nullptr, &listener, 300, 200));
    EXPECT_EQ(nullptr,
              createSystemCocoaWindow(WindowUsage::childView, nullptr, &listener, 300, 200));
    EXPECT_THAT(listener.log, IsEmpty());
}

TEST(CocoaWindowDeathTest, WaitEventAndDispatchOnAChildViewIsFatal)
{
    // EXPECT_DEATH runs the block in a child process; waitEventAndDispatch on a child-view window
    // must end it with a message containing "child view".
    EXPECT_DEATH(
        {
            FakeCocoa fake;
            RecordingListener listener;
            CocoaWindow* w = CocoaWindow::create(&fake.functions(), WindowUsage::childView, nullptr,
                                                 &listener, 10, 10);
            w->waitEventAndDispatch();
        },
        "child view");
}

} // namespace
