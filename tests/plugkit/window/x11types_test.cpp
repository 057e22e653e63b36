// Our declarations of libX11's records and constants against libX11's own headers. Ours come
// first: the headers define many of the names as macros.

#include "plugkit/window/x11types.h"

#include <gtest/gtest.h>

#include <cstddef>

// Where libX11's headers are not installed (macOS) there is nothing to compare with.
#if __has_include(<X11/Xlib.h>)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace
{

namespace x = plugkit::x11;

// Compares a record of ours with libX11's at compile time by size and alignment; any difference
// stops the build with a message naming our record, such as "Visual: size differs".
#define SAME_RECORD(Ours, Theirs)                                                                  \
    static_assert(sizeof(x::Ours) == sizeof(Theirs), #Ours ": size differs");                      \
    static_assert(alignof(x::Ours) == alignof(Theirs), #Ours ": alignment differs")

// Checks one field by offset and size, so both records need a member of exactly that name; a
// failure names it as "Visual::red_mask" or "Visual::red_mask size". Only fields listed below are
// checked this way, and the others are covered only by the record's overall size.
#define SAME_FIELD(Ours, Theirs, field)                                                            \
    static_assert(offsetof(x::Ours, field) == offsetof(Theirs, field), #Ours "::" #field);         \
    static_assert(sizeof(x::Ours::field) == sizeof(Theirs::field), #Ours "::" #field " size")

// The fields named here are the ones checked one by one; the whole record must still match in size
// so that pointers handed back by libX11 can be read through our declaration.
SAME_RECORD(Visual, Visual);
SAME_FIELD(Visual, Visual, visualid);
SAME_FIELD(Visual, Visual, c_class);
SAME_FIELD(Visual, Visual, red_mask);
SAME_FIELD(Visual, Visual, green_mask);
SAME_FIELD(Visual, Visual, blue_mask);
SAME_FIELD(Visual, Visual, bits_per_rgb);
SAME_FIELD(Visual, Visual, map_entries);

// The record that the window-attributes query fills in; a mismatch in size or offsets would put
// libX11's values in the wrong members of ours.
SAME_RECORD(WindowAttributes, XWindowAttributes);
SAME_FIELD(WindowAttributes, XWindowAttributes, width);
SAME_FIELD(WindowAttributes, XWindowAttributes, height);
SAME_FIELD(WindowAttributes, XWindowAttributes, depth);
SAME_FIELD(WindowAttributes, XWindowAttributes, visual);
SAME_FIELD(WindowAttributes, XWindowAttributes, c_class);
SAME_FIELD(WindowAttributes, XWindowAttributes, colormap);
SAME_FIELD(WindowAttributes, XWindowAttributes, map_state);
SAME_FIELD(WindowAttributes, XWindowAttributes, your_event_mask);
SAME_FIELD(WindowAttributes, XWindowAttributes, screen);

// The record that window creation reads, where only the members chosen by the value mask are used;
// offsets must agree for each member named in that mask.
SAME_RECORD(SetWindowAttributes, XSetWindowAttributes);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, background_pixmap);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, border_pixel);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, bit_gravity);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, event_mask);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, override_redirect);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, colormap);
SAME_FIELD(SetWindowAttributes, XSetWindowAttributes, cursor);

// Image records are allocated and filled by libX11 and read through our declaration, so the data
// pointer, line stride and pixel size must sit where libX11 puts them.
SAME_RECORD(Image, XImage);
SAME_FIELD(Image, XImage, width);
SAME_FIELD(Image, XImage, format);
SAME_FIELD(Image, XImage, data);
SAME_FIELD(Image, XImage, byte_order);
SAME_FIELD(Image, XImage, depth);
SAME_FIELD(Image, XImage, bytes_per_line);
SAME_FIELD(Image, XImage, bits_per_pixel);
SAME_FIELD(Image, XImage, red_mask);
SAME_FIELD(Image, XImage, blue_mask);
SAME_FIELD(Image, XImage, obdata);
SAME_FIELD(Image, XImage, f);
// XImage's function table is a nested struct named funcs inside libX11's record, so XImage::funcs
// names its type; destroy_image must sit at the same place in ours, because freeing an image calls
// through that slot.
static_assert(offsetof(x::ImageFunctions, destroy_image) == offsetof(XImage::funcs, destroy_image));

SAME_RECORD(Color, XColor);
SAME_FIELD(Color, XColor, pixel);
SAME_FIELD(Color, XColor, red);
SAME_FIELD(Color, XColor, flags);

// Event is a union of the event records; only its size and alignment are checked, since each view
// of it is checked as its own record below.
SAME_RECORD(Event, XEvent);
SAME_RECORD(AnyEvent, XAnyEvent);
SAME_FIELD(AnyEvent, XAnyEvent, serial);
SAME_FIELD(AnyEvent, XAnyEvent, display);
SAME_FIELD(AnyEvent, XAnyEvent, window);
SAME_RECORD(KeyEvent, XKeyEvent);
SAME_FIELD(KeyEvent, XKeyEvent, time);
SAME_FIELD(KeyEvent, XKeyEvent, state);
SAME_FIELD(KeyEvent, XKeyEvent, keycode);
SAME_RECORD(ButtonEvent, XButtonEvent);
SAME_FIELD(ButtonEvent, XButtonEvent, time);
SAME_FIELD(ButtonEvent, XButtonEvent, x);
SAME_FIELD(ButtonEvent, XButtonEvent, y);
SAME_FIELD(ButtonEvent, XButtonEvent, state);
SAME_FIELD(ButtonEvent, XButtonEvent, button);
SAME_RECORD(MotionEvent, XMotionEvent);
SAME_FIELD(MotionEvent, XMotionEvent, x);
SAME_FIELD(MotionEvent, XMotionEvent, state);
SAME_RECORD(CrossingEvent, XCrossingEvent);
SAME_FIELD(CrossingEvent, XCrossingEvent, mode);
SAME_FIELD(CrossingEvent, XCrossingEvent, state);
SAME_RECORD(ExposeEvent, XExposeEvent);
SAME_FIELD(ExposeEvent, XExposeEvent, x);
SAME_FIELD(ExposeEvent, XExposeEvent, width);
SAME_FIELD(ExposeEvent, XExposeEvent, count);
SAME_RECORD(DestroyWindowEvent, XDestroyWindowEvent);
SAME_FIELD(DestroyWindowEvent, XDestroyWindowEvent, event);
SAME_FIELD(DestroyWindowEvent, XDestroyWindowEvent, window);
SAME_RECORD(UnmapEvent, XUnmapEvent);
SAME_FIELD(UnmapEvent, XUnmapEvent, window);
SAME_RECORD(ConfigureEvent, XConfigureEvent);
SAME_FIELD(ConfigureEvent, XConfigureEvent, window);
SAME_FIELD(ConfigureEvent, XConfigureEvent, width);
SAME_FIELD(ConfigureEvent, XConfigureEvent, height);
SAME_RECORD(ClientMessageEvent, XClientMessageEvent);
SAME_FIELD(ClientMessageEvent, XClientMessageEvent, message_type);
SAME_FIELD(ClientMessageEvent, XClientMessageEvent, format);
SAME_FIELD(ClientMessageEvent, XClientMessageEvent, data);
// The record passed to an installed error handler, from which the window's error trap reads the
// resource, the serial and the error code.
SAME_RECORD(ErrorEvent, XErrorEvent);
SAME_FIELD(ErrorEvent, XErrorEvent, resourceid);
SAME_FIELD(ErrorEvent, XErrorEvent, serial);
SAME_FIELD(ErrorEvent, XErrorEvent, error_code);

// Only the widths of these scalar types are compared; XID, Time and Atom are unsigned long in
// libX11, so they are 8 bytes on LP64 platforms.
static_assert(sizeof(x::XID) == sizeof(XID) && sizeof(x::Time) == sizeof(Time));
static_assert(sizeof(x::Atom) == sizeof(Atom));
static_assert(sizeof(x::KeySym) == sizeof(KeySym) && sizeof(x::XBool) == sizeof(Bool));

// These comparisons run at test time; the headers define the names on the right-hand side as
// macros, and the x:: qualifier keeps our constants of the same name clear of those macros.
TEST(X11Types, ConstantsMatchTheLibrary)
{
    EXPECT_EQ(x::kKeyPress, KeyPress);
    EXPECT_EQ(x::kKeyRelease, KeyRelease);
    EXPECT_EQ(x::kButtonPress, ButtonPress);
    EXPECT_EQ(x::kButtonRelease, ButtonRelease);
    EXPECT_EQ(x::kMotionNotify, MotionNotify);
    EXPECT_EQ(x::kEnterNotify, EnterNotify);
    EXPECT_EQ(x::kLeaveNotify, LeaveNotify);
    EXPECT_EQ(x::kExpose, Expose);
    EXPECT_EQ(x::kDestroyNotify, DestroyNotify);
    EXPECT_EQ(x::kUnmapNotify, UnmapNotify);
    EXPECT_EQ(x::kMapNotify, MapNotify);
    EXPECT_EQ(x::kConfigureNotify, ConfigureNotify);
    EXPECT_EQ(x::kClientMessage, ClientMessage);

    EXPECT_EQ(x::kKeyPressMask, KeyPressMask);
    EXPECT_EQ(x::kKeyReleaseMask, KeyReleaseMask);
    EXPECT_EQ(x::kButtonPressMask, ButtonPressMask);
    EXPECT_EQ(x::kButtonReleaseMask, ButtonReleaseMask);
    EXPECT_EQ(x::kEnterWindowMask, EnterWindowMask);
    EXPECT_EQ(x::kLeaveWindowMask, LeaveWindowMask);
    EXPECT_EQ(x::kPointerMotionMask, PointerMotionMask);
    EXPECT_EQ(x::kExposureMask, ExposureMask);
    EXPECT_EQ(x::kStructureNotifyMask, StructureNotifyMask);

    // The header's mask macros expand to int shift expressions while ours are unsigned, so the
    // cast lets EXPECT_EQ compare values of one signedness.
    EXPECT_EQ(x::kShiftMask, unsigned(ShiftMask));
    EXPECT_EQ(x::kLockMask, unsigned(LockMask));
    EXPECT_EQ(x::kControlMask, unsigned(ControlMask));
    EXPECT_EQ(x::kMod1Mask, unsigned(Mod1Mask));
    EXPECT_EQ(x::kButton1Mask, unsigned(Button1Mask));
    EXPECT_EQ(x::kButton2Mask, unsigned(Button2Mask));
    EXPECT_EQ(x::kButton3Mask, unsigned(Button3Mask));

    // The crossing modes that the window reads from Leave events to tell a grab by another client
    // from an ordinary leave.
    EXPECT_EQ(x::kNotifyNormal, NotifyNormal);
    EXPECT_EQ(x::kNotifyGrab, NotifyGrab);
    EXPECT_EQ(x::kNotifyUngrab, NotifyUngrab);

    EXPECT_EQ(x::kCWBackPixmap, unsigned(CWBackPixmap));
    EXPECT_EQ(x::kCWBorderPixel, unsigned(CWBorderPixel));
    EXPECT_EQ(x::kCWBitGravity, unsigned(CWBitGravity));
    EXPECT_EQ(x::kCWEventMask, unsigned(CWEventMask));
    EXPECT_EQ(x::kCWColormap, unsigned(CWColormap));
    EXPECT_EQ(x::kInputOutput, InputOutput);
    EXPECT_EQ(x::kNorthWestGravity, NorthWestGravity);
    EXPECT_EQ(x::kTrueColor, TrueColor);
    EXPECT_EQ(x::kZPixmap, ZPixmap);
    EXPECT_EQ(x::kLSBFirst, LSBFirst);
    EXPECT_EQ(x::kAllocNone, AllocNone);
    // None is the plain number 0L in libX11's headers, so it is cast to Pixmap so that both sides
    // have the same type.
    EXPECT_EQ(x::kNone, x::Pixmap(None));
    EXPECT_EQ(x::kFalse, False);
    EXPECT_EQ(x::kPropModeReplace, PropModeReplace);
    EXPECT_EQ(x::kBadWindow, BadWindow);
    EXPECT_EQ(x::kBadDrawable, BadDrawable);

    // Glyph indices into the standard cursor font, from which the window makes its shaped cursors.
    EXPECT_EQ(x::kCursorShapeBottomRightCorner, unsigned(XC_bottom_right_corner));
    EXPECT_EQ(x::kCursorShapeCrosshair, unsigned(XC_crosshair));
    EXPECT_EQ(x::kCursorShapeFleur, unsigned(XC_fleur));
    EXPECT_EQ(x::kCursorShapeHand2, unsigned(XC_hand2));
    EXPECT_EQ(x::kCursorShapeLeftPtr, unsigned(XC_left_ptr));
    EXPECT_EQ(x::kCursorShapeSbHDoubleArrow, unsigned(XC_sb_h_double_arrow));
    EXPECT_EQ(x::kCursorShapeSbVDoubleArrow, unsigned(XC_sb_v_double_arrow));

    // Keysyms are cast to KeySym because the XK_ macros are plain integer literals.
    EXPECT_EQ(x::kKeysymBackSpace, x::KeySym(XK_BackSpace));
    EXPECT_EQ(x::kKeysymReturn, x::KeySym(XK_Return));
    EXPECT_EQ(x::kKeysymEscape, x::KeySym(XK_Escape));
    EXPECT_EQ(x::kKeysymDelete, x::KeySym(XK_Delete));
    EXPECT_EQ(x::kKeysymLeft, x::KeySym(XK_Left));
    EXPECT_EQ(x::kKeysymUp, x::KeySym(XK_Up));
    EXPECT_EQ(x::kKeysymRight, x::KeySym(XK_Right));
    EXPECT_EQ(x::kKeysymDown, x::KeySym(XK_Down));
    EXPECT_EQ(x::kKeysymKPEnter, x::KeySym(XK_KP_Enter));
    EXPECT_EQ(x::kKeysymKP0, x::KeySym(XK_KP_0));
    EXPECT_EQ(x::kKeysymKP9, x::KeySym(XK_KP_9));
    EXPECT_EQ(x::kKeysymSpace, x::KeySym(XK_space));
    // For Latin-1 letters and digits the keysym equals the character code, which is why the input
    // tests can give keysyms as character literals such as 'a' and '7'.
    EXPECT_EQ(x::KeySym('a'), x::KeySym(XK_a));
    EXPECT_EQ(x::KeySym('Z'), x::KeySym(XK_Z));
    EXPECT_EQ(x::KeySym('7'), x::KeySym(XK_7));
}

} // namespace

#endif
