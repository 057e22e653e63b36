/*
 * Opens libX11 at run time and binds its functions into one table shared by the whole process,
 * then adds a monotonic millisecond clock to it. The loader is made on first use and kept
 * afterwards. Once a load has succeeded, later calls skip loading and only check that the table is
 * complete. A failed load clears the table, so the next call starts again from nothing.
 */
#include "plugkit/window/x11loader.h"

#include <ctime>

#include "plugkit/core/memory.h"
#include "plugkit/core/sharedlib.h"

namespace plugkit
{

namespace
{

// The pointer handed to every window points at this table, so it is never cleared after a
// successful load.
X11Functions gSystem;

uint32_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are scaled in 64 bits and then cut to 32: tv_sec 5 with tv_nsec 250000000 gives
    // 5250.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

class X11Loader final : public SharedLibLoader
{
public:
    X11Loader() : SharedLibLoader(kX11LibraryName) {}

protected:
    // monotonicMs is not a libX11 symbol and is set apart, after a successful load.
    void loadSymbols() override
    {
        bindFunction(gSystem.XOpenDisplay, "XOpenDisplay");
        bindFunction(gSystem.XCloseDisplay, "XCloseDisplay");
        bindFunction(gSystem.XConnectionNumber, "XConnectionNumber");
        bindFunction(gSystem.XPending, "XPending");
        bindFunction(gSystem.XNextEvent, "XNextEvent");
        bindFunction(gSystem.XFlush, "XFlush");
        bindFunction(gSystem.XSync, "XSync");
        bindFunction(gSystem.XNextRequest, "XNextRequest");
        bindFunction(gSystem.XSetErrorHandler, "XSetErrorHandler");
        bindFunction(gSystem.XGetWindowAttributes, "XGetWindowAttributes");
        bindFunction(gSystem.XCreateWindow, "XCreateWindow");
        bindFunction(gSystem.XInternAtoms, "XInternAtoms");
        bindFunction(gSystem.XChangeProperty, "XChangeProperty");
        bindFunction(gSystem.XGrabServer, "XGrabServer");
        bindFunction(gSystem.XUngrabServer, "XUngrabServer");
        bindFunction(gSystem.XDestroyWindow, "XDestroyWindow");
        bindFunction(gSystem.XMapWindow, "XMapWindow");
        bindFunction(gSystem.XResizeWindow, "XResizeWindow");
        bindFunction(gSystem.XCreateColormap, "XCreateColormap");
        bindFunction(gSystem.XFreeColormap, "XFreeColormap");
        bindFunction(gSystem.XCreateGC, "XCreateGC");
        bindFunction(gSystem.XFreeGC, "XFreeGC");
        bindFunction(gSystem.XCreateImage, "XCreateImage");
        bindFunction(gSystem.XDestroyImage, "XDestroyImage");
        bindFunction(gSystem.XPutImage, "XPutImage");
        bindFunction(gSystem.XLookupString, "XLookupString");
        bindFunction(gSystem.XCreateFontCursor, "XCreateFontCursor");
        bindFunction(gSystem.XCreateBitmapFromData, "XCreateBitmapFromData");
        bindFunction(gSystem.XCreatePixmapCursor, "XCreatePixmapCursor");
        bindFunction(gSystem.XFreePixmap, "XFreePixmap");
        bindFunction(gSystem.XFreeCursor, "XFreeCursor");
        bindFunction(gSystem.XDefineCursor, "XDefineCursor");
    }
};

// Never freed, so the library stays open for the rest of the process.
X11Loader* gLoader = nullptr;

} // namespace

const X11Functions* acquireSystemX11Functions()
{
    if (gLoader == nullptr) gLoader = mallocNew<X11Loader>();
    if (!gLoader->isLoaded())
    {
        if (!gLoader->tryLoad())
        {
            // A failed load leaves pointers into a library that has been closed again.
            gSystem = X11Functions{};
            return nullptr;
        }
        // Set only after a load succeeds, because a failed load resets the table and removes it.
        // Without it, complete() would refuse the table.
        gSystem.monotonicMs = &monotonicMilliseconds;
    }
    // Any binding still null makes complete() false, so the caller gets no table at all.
    return gSystem.complete() ? &gSystem : nullptr;
}

} // namespace plugkit
