/*
 * Reference-counts one Win32 window class per loaded module. The first acquire builds the name and
 * registers the class, later acquires only count, and release unregisters it when the count
 * returns to zero.
 */
#if defined(_WIN32)

#include "plugkit/core/modulewindowclass.h"

#include <cwchar>

namespace plugkit
{

ModuleWindowClass::ModuleWindowClass(const wchar_t* prefix, UINT style, WNDPROC procedure)
    : prefix_(prefix), style_(style), procedure_(procedure)
{
}

HINSTANCE ModuleWindowClass::module()
{
    HMODULE module = nullptr;
    // This function's own address lies in this module, so the lookup finds it; the
    // unchanged-refcount flag means no handle needs freeing.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleWindowClass::module), &module);
    return module;
}

bool ModuleWindowClass::acquire()
{
    if (holders_ > 0)
    {
        ++holders_;
        return true;
    }
    // A prefix of 40 characters, an underscore and a pointer in hex fit within the 64-character
    // buffer.
    std::swprintf(name_, sizeof(name_) / sizeof(name_[0]), L"%ls_%p", prefix_, static_cast<void*>(module()));
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style_;
    wc.lpfnWndProc = procedure_;
    wc.hInstance = module();
    wc.hCursor = nullptr;       // windows that show a cursor set it on WM_SETCURSOR
    wc.hbrBackground = nullptr; // nothing erased: the windows paint every pixel themselves
    wc.lpszClassName = name_;
    atom_ = RegisterClassExW(&wc);
    // On failure holders_ stays 0, so the next acquire tries to register again.
    if (atom_ == 0)
        return false;
    holders_ = 1;
    return true;
}

void ModuleWindowClass::release()
{
    if (holders_ == 0 || --holders_ > 0)
        return;
    UnregisterClassW(name_, module());
    atom_ = 0;
}

} // namespace plugkit

#endif
