#pragma once
// The records, handles and constants of the X11 client library (libX11) that the Linux
// window uses: our own declarations, laid out as libX11's on x86-64 Linux, so that the plug-in
// needs no X11 headers to build and no X11 library to load (the library is opened at run
// time). tests/plugkit/window checks every record and constant against libX11's headers.
// Names that are macros in those headers (Bool, None, KeyPress...) are spelt differently here,
// so that both can be seen by one file.

#include <cstdint>

namespace plugkit::x11
{

struct Display; // opaque: the client's connection
struct GCRecord;
struct ExtData;
struct Screen;

using XID = unsigned long;
using Window = XID;
using Drawable = XID;
using Pixmap = XID;
using Cursor = XID;
using Colormap = XID;
using VisualID = unsigned long;
using KeySym = unsigned long;
using Atom = unsigned long;
using Time = unsigned long; // server milliseconds, modulo 2^32
using XBool = int;
using XStatus = int; // 0 is failure
using GC = GCRecord*;

struct Visual
{
    ExtData* ext_data;
    VisualID visualid;
    int c_class;
    unsigned long red_mask, green_mask, blue_mask;
    int bits_per_rgb;
    int map_entries;
};

struct WindowAttributes
{
    int x, y;
    int width, height;
    int border_width;
    int depth;
    Visual* visual;
    Window root;
    int c_class;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    XBool save_under;
    Colormap colormap;
    XBool map_installed;
    int map_state;
    long all_event_masks;
    long your_event_mask;
    long do_not_propagate_mask;
    XBool override_redirect;
    Screen* screen;
};

struct SetWindowAttributes
{
    Pixmap background_pixmap;
    unsigned long background_pixel;
    Pixmap border_pixmap;
    unsigned long border_pixel;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    XBool save_under;
    long event_mask;
    long do_not_propagate_mask;
    XBool override_redirect;
    Colormap colormap;
    Cursor cursor;
};

struct Image;

// The image's own routines, filled in by the library.
struct ImageFunctions
{
    Image* (*create_image)(Display*, Visual*, unsigned int, int, int, char*, unsigned int,
                           unsigned int, int, int);
    int (*destroy_image)(Image*);
    unsigned long (*get_pixel)(Image*, int, int);
    int (*put_pixel)(Image*, int, int, unsigned long);
    Image* (*sub_image)(Image*, int, int, unsigned int, unsigned int);
    int (*add_pixel)(Image*, long);
};

struct Image
{
    int width, height;
    int xoffset;
    int format;
    char* data; // pixels; the library frees them with the image unless cleared first
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    char* obdata;
    ImageFunctions f;
};

struct Color
{
    unsigned long pixel;
    unsigned short red, green, blue;
    char flags;
    char pad;
};

// Events: every one starts like AnyEvent; Event is the union the library fills.

struct AnyEvent
{
    int type;
    unsigned long serial; // of the last request the server had processed
    XBool send_event;
    Display* display;
    Window window;
};

struct KeyEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state; // modifiers and buttons before the event
    unsigned int keycode;
    XBool same_screen;
};

struct ButtonEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state; // modifiers and buttons before the event
    unsigned int button;
    XBool same_screen;
};

struct MotionEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    char is_hint;
    XBool same_screen;
};

struct CrossingEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    int mode; // NotifyNormal, NotifyGrab, NotifyUngrab
    int detail;
    XBool same_screen;
    XBool focus;
    unsigned int state;
};

struct ExposeEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    int x, y;
    int width, height;
    int count; // how many more Expose events follow at least
};

struct DestroyWindowEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window event;
    Window window;
};

struct UnmapEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window event;
    Window window;
    XBool from_configure;
};

struct ConfigureEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window event;
    Window window;
    int x, y;
    int width, height;
    int border_width;
    Window above;
    XBool override_redirect;
};

struct ClientMessageEvent
{
    int type;
    unsigned long serial;
    XBool send_event;
    Display* display;
    Window window;
    Atom message_type;
    int format; // 8, 16 or 32: which member of data holds the values
    union
    {
        char b[20];
        short s[10];
        long l[5];
    } data;
};

union Event
{
    int type;
    AnyEvent xany;
    KeyEvent xkey;
    ButtonEvent xbutton;
    MotionEvent xmotion;
    CrossingEvent xcrossing;
    ExposeEvent xexpose;
    DestroyWindowEvent xdestroywindow;
    UnmapEvent xunmap;
    ConfigureEvent xconfigure;
    ClientMessageEvent xclient;
    long pad[24];
};

struct ErrorEvent
{
    int type;
    Display* display;
    XID resourceid;
    unsigned long serial; // of the failed request
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};

using ErrorHandler = int (*)(Display*, ErrorEvent*);

// Event types.
constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 3;
constexpr int kButtonPress = 4;
constexpr int kButtonRelease = 5;
constexpr int kMotionNotify = 6;
constexpr int kEnterNotify = 7;
constexpr int kLeaveNotify = 8;
constexpr int kExpose = 12;
constexpr int kDestroyNotify = 17;
constexpr int kUnmapNotify = 18;
constexpr int kMapNotify = 19;
constexpr int kConfigureNotify = 22;
constexpr int kClientMessage = 33;

// Event masks.
constexpr long kKeyPressMask = 1L << 0;
constexpr long kKeyReleaseMask = 1L << 1;
constexpr long kButtonPressMask = 1L << 2;
constexpr long kButtonReleaseMask = 1L << 3;
constexpr long kEnterWindowMask = 1L << 4;
constexpr long kLeaveWindowMask = 1L << 5;
constexpr long kPointerMotionMask = 1L << 6;
constexpr long kExposureMask = 1L << 15;
constexpr long kStructureNotifyMask = 1L << 17;

// Modifier and button bits of an event's state.
constexpr unsigned int kShiftMask = 1u << 0;
constexpr unsigned int kLockMask = 1u << 1;
constexpr unsigned int kControlMask = 1u << 2;
constexpr unsigned int kMod1Mask = 1u << 3;
constexpr unsigned int kButton1Mask = 1u << 8;
constexpr unsigned int kButton2Mask = 1u << 9;
constexpr unsigned int kButton3Mask = 1u << 10;

// Crossing modes.
constexpr int kNotifyNormal = 0;
constexpr int kNotifyGrab = 1;
constexpr int kNotifyUngrab = 2;

// Window attributes: value mask bits of CreateWindow.
constexpr unsigned long kCWBackPixmap = 1UL << 0;
constexpr unsigned long kCWBorderPixel = 1UL << 3;
constexpr unsigned long kCWBitGravity = 1UL << 4;
constexpr unsigned long kCWEventMask = 1UL << 11;
constexpr unsigned long kCWColormap = 1UL << 13;

constexpr int kInputOutput = 1;
constexpr int kNorthWestGravity = 1;
constexpr int kTrueColor = 4;
constexpr int kZPixmap = 2;
constexpr int kLSBFirst = 0;
constexpr int kAllocNone = 0;
constexpr Pixmap kNone = 0;
constexpr XBool kFalse = 0;
constexpr int kPropModeReplace = 0;

// Error codes.
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadDrawable = 9;

// Shapes of the cursor font.
constexpr unsigned int kCursorShapeBottomRightCorner = 14;
constexpr unsigned int kCursorShapeCrosshair = 34;
constexpr unsigned int kCursorShapeFleur = 52;
constexpr unsigned int kCursorShapeHand2 = 60;
constexpr unsigned int kCursorShapeLeftPtr = 68;
constexpr unsigned int kCursorShapeSbHDoubleArrow = 108;
constexpr unsigned int kCursorShapeSbVDoubleArrow = 116;

// Key symbols (Latin-1 ones are their character codes).
constexpr KeySym kKeysymBackSpace = 0xff08;
constexpr KeySym kKeysymReturn = 0xff0d;
constexpr KeySym kKeysymEscape = 0xff1b;
constexpr KeySym kKeysymDelete = 0xffff;
constexpr KeySym kKeysymLeft = 0xff51;
constexpr KeySym kKeysymUp = 0xff52;
constexpr KeySym kKeysymRight = 0xff53;
constexpr KeySym kKeysymDown = 0xff54;
constexpr KeySym kKeysymKPEnter = 0xff8d;
constexpr KeySym kKeysymKP0 = 0xffb0;
constexpr KeySym kKeysymKP9 = 0xffb9;
constexpr KeySym kKeysymSpace = 0x20;

} // namespace plugkit::x11
