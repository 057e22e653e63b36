#pragma once
// Whether this system has a native window the editor can open inside a host's window. Where
// it has none, hosts are offered no editor view at all, rather than one that cannot attach.

namespace plugkit
{

#if defined(__APPLE__)
inline constexpr bool kHasNativeEditorWindow = true; // an NSView (cocoawindow.h)
#elif defined(_WIN32)
inline constexpr bool kHasNativeEditorWindow = true; // a Win32 child window (win32window.h)
#elif defined(__linux__)
inline constexpr bool kHasNativeEditorWindow = true; // an X11 child window (x11window.h)
#else
inline constexpr bool kHasNativeEditorWindow = false;
#endif

} // namespace plugkit
