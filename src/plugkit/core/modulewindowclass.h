#pragma once
// Windows only: a window class of this module, registered with the first window made on it
// and unregistered with the last, under a name unique to the loaded module (its load address
// follows the prefix), so two copies of the DLL loaded side by side, or one unloaded and
// another loaded, never share or collide on a class. [main thread]
#if defined(_WIN32)

#include <windows.h>

namespace plugkit
{

class ModuleWindowClass
{
public:
    // `prefix` is at most 40 characters; `style` and `procedure` are the class's.
    ModuleWindowClass(const wchar_t* prefix, UINT style, WNDPROC procedure);

    // Registers the class if no window holds it yet; false (and nothing held) when it could
    // not be registered.
    bool acquire();
    // Unregisters the class when the last holder lets go.
    void release();

    const wchar_t* name() const { return name_; }
    bool registered() const { return atom_ != 0; }
    int holders() const { return holders_; }

    // The module (DLL or program) this code is part of.
    static HINSTANCE module();

private:
    const wchar_t* prefix_;
    UINT style_;
    WNDPROC procedure_;
    int holders_ = 0;
    ATOM atom_ = 0;
    wchar_t name_[64] = {};
};

} // namespace plugkit

#endif
