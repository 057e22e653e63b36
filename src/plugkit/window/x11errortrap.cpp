/*
 * Keeps a stack of error traps, innermost first, linked through outer_. Each trap installs the
 * shared handler for its lifetime and restores the previous one when destroyed, so traps must end
 * in the reverse order of their creation.
 */
#include "plugkit/window/x11errortrap.h"

namespace plugkit
{

namespace
{

X11ErrorTrap* gInnermost = nullptr;
uint64_t gTotalCaught = 0;

} // namespace

X11ErrorTrap::X11ErrorTrap(const X11Functions& x11, x11::Display* display, Catch what,
                           x11::Window window, bool* windowGone)
    : x11_(x11), display_(display), what_(what), window_(window), windowGone_(windowGone)
{
    outer_ = gInnermost;
    gInnermost = this;
    previous_ = x11_.XSetErrorHandler(&X11ErrorTrap::handle);
}

X11ErrorTrap::~X11ErrorTrap()
{
    x11_.XSetErrorHandler(previous_);
    gInnermost = outer_;
}

uint64_t X11ErrorTrap::totalCaught()
{
    return gTotalCaught;
}

int X11ErrorTrap::handle(x11::Display* display, x11::ErrorEvent* error)
{
    // Only the innermost trap for the error's display decides. Traps on other displays are
    // skipped, and a matching trap that does not keep the error ends the search.
    for (X11ErrorTrap* trap = gInnermost; trap != nullptr; trap = trap->outer_)
    {
        if (trap->display_ != display) continue;
        bool keep = trap->what_ == Catch::everything;
        if (trap->what_ == Catch::goneWindow && error != nullptr &&
            (error->error_code == x11::kBadWindow || error->error_code == x11::kBadDrawable) &&
            error->resourceid == trap->window_)
        {
            keep = true;
            if (trap->windowGone_ != nullptr) *trap->windowGone_ = true;
        }
        if (keep)
        {
            ++trap->caught_;
            ++gTotalCaught;
            // Returning 0 swallows the error; it is counted on the trap and in the process-wide
            // total.
            return 0;
        }
        break;
    }
    // Not ours to keep: the handler that was there before the innermost trap of ours.
    for (X11ErrorTrap* trap = gInnermost; trap != nullptr; trap = trap->outer_)
    {
        // Nested traps recorded this same handler as their previous one, so the first other
        // handler found is the one in place before these traps began.
        if (trap->previous_ == &X11ErrorTrap::handle) continue;
        return trap->previous_ != nullptr ? trap->previous_(display, error) : 0;
    }
    return 0;
}

} // namespace plugkit
