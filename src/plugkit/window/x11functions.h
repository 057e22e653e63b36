#pragma once
// X11Functions: every libX11 function the Linux window calls, as function pointers bound at
// run time, and the window's clock. The window makes all its calls through one such table, so
// that the same code runs against libX11 on a desktop and against a stand-in in tests. The
// plug-in links no X11 library: a host machine without one only loses the editor.

#include <cstdint>

#include "plugkit/window/x11types.h"

namespace plugkit
{

struct X11Functions
{
    x11::Display* (*XOpenDisplay)(const char* name) = nullptr;
    int (*XCloseDisplay)(x11::Display* display) = nullptr;
    int (*XConnectionNumber)(x11::Display* display) = nullptr;
    int (*XPending)(x11::Display* display) = nullptr;
    int (*XNextEvent)(x11::Display* display, x11::Event* event) = nullptr;
    int (*XFlush)(x11::Display* display) = nullptr;
    int (*XSync)(x11::Display* display, x11::XBool discard) = nullptr;
    unsigned long (*XNextRequest)(x11::Display* display) = nullptr;
    // Process-wide: the handler of every connection's errors. Returns the previous one.
    x11::ErrorHandler (*XSetErrorHandler)(x11::ErrorHandler handler) = nullptr;

    x11::XStatus (*XGetWindowAttributes)(x11::Display* display, x11::Window window,
                                         x11::WindowAttributes* attributes) = nullptr;
    x11::Window (*XCreateWindow)(x11::Display* display, x11::Window parent, int x, int y,
                                 unsigned int width, unsigned int height, unsigned int borderWidth,
                                 int depth, unsigned int windowClass, x11::Visual* visual,
                                 unsigned long valueMask,
                                 x11::SetWindowAttributes* attributes) = nullptr;
    // Interns every name in one round trip (only-if-exists false makes missing atoms).
    x11::XStatus (*XInternAtoms)(x11::Display* display, char** names, int count,
                                 x11::XBool onlyIfExists, x11::Atom* atomsReturn) = nullptr;
    int (*XChangeProperty)(x11::Display* display, x11::Window window, x11::Atom property,
                           x11::Atom type, int format, int mode, const unsigned char* data,
                           int elements) = nullptr;
    // While grabbed, the server serves no other connection's requests.
    int (*XGrabServer)(x11::Display* display) = nullptr;
    int (*XUngrabServer)(x11::Display* display) = nullptr;
    int (*XDestroyWindow)(x11::Display* display, x11::Window window) = nullptr;
    int (*XMapWindow)(x11::Display* display, x11::Window window) = nullptr;
    int (*XResizeWindow)(x11::Display* display, x11::Window window, unsigned int width,
                         unsigned int height) = nullptr;
    x11::Colormap (*XCreateColormap)(x11::Display* display, x11::Window window, x11::Visual* visual,
                                     int alloc) = nullptr;
    int (*XFreeColormap)(x11::Display* display, x11::Colormap colormap) = nullptr;
    // The values are not used: always null with a value mask of 0.
    x11::GC (*XCreateGC)(x11::Display* display, x11::Drawable drawable, unsigned long valueMask,
                         void* values) = nullptr;
    int (*XFreeGC)(x11::Display* display, x11::GC gc) = nullptr;

    x11::Image* (*XCreateImage)(x11::Display* display, x11::Visual* visual, unsigned int depth,
                                int format, int offset, char* data, unsigned int width,
                                unsigned int height, int bitmapPad, int bytesPerLine) = nullptr;
    // Frees the image record, and its data unless the pointer was cleared.
    int (*XDestroyImage)(x11::Image* image) = nullptr;
    int (*XPutImage)(x11::Display* display, x11::Drawable drawable, x11::GC gc, x11::Image* image,
                     int srcX, int srcY, int destX, int destY, unsigned int width,
                     unsigned int height) = nullptr;

    // The status argument is not used: always null.
    int (*XLookupString)(x11::KeyEvent* event, char* buffer, int bytes, x11::KeySym* keysym,
                         void* status) = nullptr;

    x11::Cursor (*XCreateFontCursor)(x11::Display* display, unsigned int shape) = nullptr;
    x11::Pixmap (*XCreateBitmapFromData)(x11::Display* display, x11::Drawable drawable,
                                         const char* data, unsigned int width,
                                         unsigned int height) = nullptr;
    x11::Cursor (*XCreatePixmapCursor)(x11::Display* display, x11::Pixmap source, x11::Pixmap mask,
                                       x11::Color* foreground, x11::Color* background,
                                       unsigned int x, unsigned int y) = nullptr;
    int (*XFreePixmap)(x11::Display* display, x11::Pixmap pixmap) = nullptr;
    int (*XFreeCursor)(x11::Display* display, x11::Cursor cursor) = nullptr;
    int (*XDefineCursor)(x11::Display* display, x11::Window window, x11::Cursor cursor) = nullptr;

    // Milliseconds of a monotonic clock, modulo 2^32.
    uint32_t (*monotonicMs)() = nullptr;

    // Every function is there.
    bool complete() const;
};

} // namespace plugkit
