#pragma once
// The system's X11Functions: libX11 opened at run time by a SharedLibLoader (with the
// non-fatal tryLoad), and the monotonic clock. Made by the first X11 window of the process and
// never unloaded. A machine without libX11 is not an error: no window can be made there, and
// the next window tries again.
//
// [main thread]

#include "plugkit/window/x11functions.h"

namespace plugkit
{

// The library's name with its ABI version, as the dynamic loader finds it.
constexpr const char* kX11LibraryName = "libX11.so.6";

// The table, or null when libX11 cannot be opened or lacks a function.
const X11Functions* acquireSystemX11Functions();

} // namespace plugkit
