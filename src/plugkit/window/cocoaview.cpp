/*
 * Builds a per-window NSView subclass whose methods are C++ trampolines into CocoaWindow, and
 * links each view to its window through the "this" instance variable. registerCocoaViewClass adds
 * every entry of kViewMethods and the variable before registering the class, then records the
 * function table in gViewFunctions. Each trampoline reads "this" through that table by way of
 * windowOf. setCocoaViewWindow writes the link: the window sets it before the view is initialised
 * and clears it in its destructor.
 */
#include "plugkit/window/cocoaview.h"

#include "plugkit/core/fpcontrol.h"
#include "plugkit/window/cocoawindow.h"

namespace plugkit
{

namespace
{

// The functions the views' methods read "this" through.
const CocoaFunctions* gViewFunctions = nullptr;

// Returns null when no class has been registered yet, when the runtime finds no such variable, or
// when the variable holds null, which is the state the window's destructor leaves.
CocoaWindow* windowOf(ObjcId view)
{
    if (gViewFunctions == nullptr) return nullptr;
    void* window = nullptr;
    if (gViewFunctions->object_getInstanceVariable(view, kCocoaViewInstanceVariable, &window) ==
        nullptr)
        return nullptr;
    return static_cast<CocoaWindow*>(window);
}

} // namespace

// The implementations registered for the view's selectors. Each finds its window and, when
// there is one, runs it under the no-denormals guard, since AppKit calls in with whatever
// floating-point state the host left; only the three that answer YES or NO need neither.
class CocoaViewMethods
{
public:
    // keyDown: goes through CocoaWindow::keyDown, which passes unhandled keys on to NSView. keyUp:
    // has no such fallback.
    static void keyDown(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->keyDown(event);
        }
    }
    static void keyUp(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->handleKeyEvent(event, true);
        }
    }
    // There is one instance per button and direction, registered under mouseDown:, mouseUp:,
    // rightMouseDown: and rightMouseUp:.
    template <MouseButton button, bool isRelease>
    static void mouseButton(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->handleMouseClicks(event, button, isRelease);
        }
    }
    // This serves otherMouseDown: and otherMouseUp: for every button past the first two; the
    // window keeps only button number 2.
    template <bool isRelease> static void otherMouse(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->handleOtherMouse(event, isRelease);
        }
    }
    static void mouseMove(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->handleMouseMove(event);
        }
    }
    // acceptsFirstResponder answers YES so the view can receive key events. isOpaque answers NO so
    // AppKit draws what lies behind the view. acceptsFirstMouse: answers YES so the click that
    // activates a window also reaches the view.
    static ObjcBool yes(ObjcId, ObjcSel) { return kYES; }
    static ObjcBool no(ObjcId, ObjcSel) { return kNO; }
    static ObjcBool acceptsFirstMouse(ObjcId, ObjcSel, ObjcId) { return kYES; }
    static void viewDidMoveToWindow(ObjcId self, ObjcSel)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->viewDidMoveToWindow();
        }
    }
    static void layout(ObjcId self, ObjcSel)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->layout();
        }
    }
    static void drawRect(ObjcId self, ObjcSel, NSRect rect)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->drawRect(rect);
        }
    }
    // This is the target of the repeating NSTimer made in CocoaWindow::open; the timer itself
    // arrives as the ignored argument.
    static void onTimer(ObjcId self, ObjcSel, ObjcId)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->onTimer();
        }
    }
    static void viewWillDraw(ObjcId self, ObjcSel)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->viewWillDraw();
        }
    }
    static void mouseEntered(ObjcId self, ObjcSel, ObjcId)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->mouseEntered();
        }
    }
    static void mouseExited(ObjcId self, ObjcSel, ObjcId)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->mouseExited();
        }
    }
    static void updateTrackingAreas(ObjcId self, ObjcSel)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->updateTrackingAreas();
        }
    }
    static void scrollWheel(ObjcId self, ObjcSel, ObjcId event)
    {
        if (CocoaWindow* w = windowOf(self))
        {
            NoDenormalsGuard guard;
            w->handleMouseWheel(event);
        }
    }
};

namespace
{

// Casts any function pointer to the runtime's generic IMP. The types string registered beside it
// must describe the real signature, because the runtime calls the function as that string says.
template <class Function> ObjcImp imp(Function* f)
{
    return reinterpret_cast<ObjcImp>(f);
}

using M = CocoaViewMethods;

// In these encodings, v is the void result, @ is self, : is _cmd, and the trailing @ is the one
// object argument.
constexpr const char* kEvent = "v@:@";
constexpr const char* kNoArgument = "v@:";

// Several selectors share one implementation: all four move and drag messages go to mouseMove.
// drawRect: takes its NSRect by value, spelled out in the encoding as two structs of two doubles.
const CocoaViewMethod kViewMethods[] = {
    {"keyDown:", kEvent, imp(&M::keyDown)},
    {"keyUp:", kEvent, imp(&M::keyUp)},
    {"mouseDown:", kEvent, imp(&M::mouseButton<MouseButton::left, false>)},
    {"rightMouseDown:", kEvent, imp(&M::mouseButton<MouseButton::right, false>)},
    {"mouseUp:", kEvent, imp(&M::mouseButton<MouseButton::left, true>)},
    {"rightMouseUp:", kEvent, imp(&M::mouseButton<MouseButton::right, true>)},
    {"otherMouseDown:", kEvent, imp(&M::otherMouse<false>)},
    {"otherMouseUp:", kEvent, imp(&M::otherMouse<true>)},
    {"mouseMoved:", kEvent, imp(&M::mouseMove)},
    {"mouseDragged:", kEvent, imp(&M::mouseMove)},
    {"rightMouseDragged:", kEvent, imp(&M::mouseMove)},
    {"otherMouseDragged:", kEvent, imp(&M::mouseMove)},
    {"acceptsFirstResponder", "b@:", imp(&M::yes)},
    {"isOpaque", "b@:", imp(&M::no)},
    {"acceptsFirstMouse:", "b@:@", imp(&M::acceptsFirstMouse)},
    {"viewDidMoveToWindow", kNoArgument, imp(&M::viewDidMoveToWindow)},
    {"layout", kNoArgument, imp(&M::layout)},
    {"drawRect:", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}", imp(&M::drawRect)},
    {"onTimer:", kEvent, imp(&M::onTimer)},
    {"viewWillDraw", kNoArgument, imp(&M::viewWillDraw)},
    {"mouseEntered:", kEvent, imp(&M::mouseEntered)},
    {"mouseExited:", kEvent, imp(&M::mouseExited)},
    {"updateTrackingAreas", kNoArgument, imp(&M::updateTrackingAreas)},
    {"scrollWheel:", kEvent, imp(&M::scrollWheel)},
};

} // namespace

// Returns the static table, shared by every view class, and passes its length back through count.
const CocoaViewMethod* cocoaViewMethods(size_t* count)
{
    *count = sizeof(kViewMethods) / sizeof(kViewMethods[0]);
    return kViewMethods;
}

ObjcClass registerCocoaViewClass(const CocoaFunctions& cocoa, ObjcClass nsView, const char* name)
{
    // No extra bytes are requested; the runtime returns null when a class of that name already
    // exists.
    ObjcClass cls = cocoa.objc_allocateClassPair(nsView, name, 0);
    if (cls == nullptr) return nullptr;
    for (const CocoaViewMethod& m : kViewMethods)
    {
        ObjcSel selector = cocoa.sel_registerName(m.selector);
        if (selector == nullptr ||
            cocoa.class_addMethod(cls, selector, m.implementation, m.types) == kNO)
            return nullptr;
    }
    // Instance variables can be added only between objc_allocateClassPair and
    // objc_registerClassPair, so this has to come before registration.
    if (cocoa.class_addIvar(cls, kCocoaViewInstanceVariable, kCocoaViewInstanceVariableSize,
                            kCocoaViewInstanceVariableAlignment,
                            kCocoaViewInstanceVariableType) == kNO)
        return nullptr;
    cocoa.objc_registerClassPair(cls);
    // This is set only after full success, and each later registration overwrites it.
    gViewFunctions = &cocoa;
    return cls;
}

void setCocoaViewWindow(const CocoaFunctions& cocoa, ObjcId view, CocoaWindow* window)
{
    // Stores the raw pointer without taking ownership. Passing null detaches the view, after which
    // every trampoline returns at once.
    cocoa.object_setInstanceVariable(view, kCocoaViewInstanceVariable, window);
}

} // namespace plugkit
