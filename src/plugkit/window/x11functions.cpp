/*
 * Checks the table of run-time X11 entry points as a whole, so that a table with any function left
 * unbound is refused before the window makes a single call through it.
 */
#include "plugkit/window/x11functions.h"

namespace plugkit
{

bool X11Functions::complete() const
{
    // One null pointer fails the whole table, so acquireSystemX11Functions returns null and
    // X11Window::create makes no window; no later call then needs its own null check. A field
    // added to the struct must be added here as well, or a missing binding would go unnoticed.
    return XOpenDisplay != nullptr && XCloseDisplay != nullptr && XConnectionNumber != nullptr &&
           XPending != nullptr && XNextEvent != nullptr && XFlush != nullptr && XSync != nullptr &&
           XNextRequest != nullptr && XSetErrorHandler != nullptr &&
           XGetWindowAttributes != nullptr && XCreateWindow != nullptr &&
           XInternAtoms != nullptr && XChangeProperty != nullptr && XGrabServer != nullptr &&
           XUngrabServer != nullptr &&
           XDestroyWindow != nullptr && XMapWindow != nullptr && XResizeWindow != nullptr &&
           XCreateColormap != nullptr && XFreeColormap != nullptr && XCreateGC != nullptr &&
           XFreeGC != nullptr && XCreateImage != nullptr && XDestroyImage != nullptr &&
           XPutImage != nullptr && XLookupString != nullptr && XCreateFontCursor != nullptr &&
           XCreateBitmapFromData != nullptr && XCreatePixmapCursor != nullptr &&
           XFreePixmap != nullptr && XFreeCursor != nullptr && XDefineCursor != nullptr &&
           monotonicMs != nullptr;
}

} // namespace plugkit
