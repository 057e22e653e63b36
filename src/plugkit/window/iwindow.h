#pragma once
// IWindow: what the editor asks of the native window it draws into.
//
// [main thread] Every operation is called from the thread of the window's event loop.

#include <cstdint>

namespace plugkit
{

class IWindow
{
public:
    // Closes the window; a window is destroyed with destroyFree by its owner.
    virtual ~IWindow() = default;

    // A top-level window takes the next event of any kind and sends it on. A child view has
    // no event loop of its own: calling it there is a programming error.
    virtual void waitEventAndDispatch() = 0;
    virtual bool terminated() = 0;
    // Milliseconds of the window's clock, modulo 2^32: take differences as unsigned.
    virtual uint32_t getTimeMs() = 0;
    // The native view (NSView on macOS).
    virtual void* systemHandle() = 0;
    // Asks for a new size in pixels; false when the size is refused. `flag` is ignored.
    virtual bool requestResize(int32_t width, int32_t height, bool flag) = 0;
};

} // namespace plugkit
