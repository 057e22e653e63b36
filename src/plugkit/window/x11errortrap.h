#pragma once
// X11ErrorTrap: for its lifetime, the X errors of one connection are caught instead of going to
// the handler installed before it: the host's, or libX11's default, which ends the process.
// The handler is process-wide, so it is installed only for the span of the window's own calls
// and the previous one is put back afterwards; errors of other connections (the host's) still
// go to the previous handler.
//
// Two ways of catching:
// - everything: while the window is made or taken down, when the host's window may already be
//   gone; the caller reads caught() after an XSync.
// - goneWindow: in normal running, only the errors that prove the window gone (BadWindow or
//   BadDrawable naming it, when a request raced with the host destroying its parent) are
//   caught, and mark it gone; any other error is a fault and goes on to the previous handler.
//
// [main thread] Traps nest (a host call inside a window call may reach another window).

#include <cstdint>

#include "plugkit/window/x11functions.h"

namespace plugkit
{

class X11ErrorTrap
{
public:
    enum class Catch
    {
        everything,
        goneWindow,
    };

    // For goneWindow: `window` is the window whose loss is expected, `windowGone` is set when
    // an error proves it gone.
    X11ErrorTrap(const X11Functions& x11, x11::Display* display, Catch what, x11::Window window = 0,
                 bool* windowGone = nullptr);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Errors of the display this trap kept from the previous handler.
    int caught() const { return caught_; }

    // All errors every trap of the process has kept from the previous handlers.
    static uint64_t totalCaught();

private:
    static int handle(x11::Display* display, x11::ErrorEvent* error);

    const X11Functions& x11_;
    x11::Display* display_;
    Catch what_;
    x11::Window window_;
    bool* windowGone_;
    x11::ErrorHandler previous_ = nullptr;
    X11ErrorTrap* outer_ = nullptr;
    int caught_ = 0;
};

} // namespace plugkit
