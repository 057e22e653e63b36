// MainThreadWakeup on Windows: a message-only window of our own, made on the main thread,
// whose window procedure runs the callback when the host's message loop delivers the message
// posted to it. The window class is registered once per loaded module under a name unique to
// that module (two copies of the DLL loaded side by side never share it) and unregistered with
// the last window.
#if defined(_WIN32)

#include "plugkit/vst3/mainthreadwakeup.h"

#include <cwchar>
#include <windows.h>

#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

constexpr UINT kWakeupMessage = WM_APP + 0x2A;

HMODULE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

// Windows of this module alive (all on hosts' main threads), and the class they share.
int windowCount = 0;
ATOM windowClass = 0;
wchar_t className[64];

LRESULT CALLBACK wakeupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool acquireClass()
{
    if (windowCount++ > 0) return windowClass != 0;
    // The module's load address makes the name unique among the modules of the process.
    std::swprintf(className, sizeof(className) / sizeof(className[0]), L"PlugkitWakeup_%p",
                  static_cast<void*>(thisModule()));
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = wakeupWindowProc;
    wc.hInstance = thisModule();
    wc.lpszClassName = className;
    windowClass = RegisterClassExW(&wc);
    return windowClass != 0;
}

void releaseClass()
{
    if (--windowCount > 0) return;
    if (windowClass != 0) UnregisterClassW(className, thisModule());
    windowClass = 0;
}

} // namespace

struct MainThreadWakeup::Impl
{
    Callback callback;
    void* context;
    HWND window = nullptr;
    bool posted = false; // a message is on its way
};

namespace
{

LRESULT CALLBACK wakeupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWakeupMessage)
    {
        auto* impl =
            reinterpret_cast<MainThreadWakeup::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (impl != nullptr && impl->posted)
        {
            impl->posted = false;
            impl->callback(impl->context);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

MainThreadWakeup::MainThreadWakeup(Callback callback, void* context)
    : impl_(mallocNew<Impl>(Impl{callback, context}))
{
}

MainThreadWakeup::~MainThreadWakeup()
{
    if (impl_->window != nullptr)
    {
        // A message still queued for it is dropped with the window.
        SetWindowLongPtrW(impl_->window, GWLP_USERDATA, 0);
        DestroyWindow(impl_->window);
        releaseClass();
    }
    destroyFree(impl_);
}

bool MainThreadWakeup::request(vst3::FUnknown* const*, int)
{
    if (impl_->window == nullptr)
    {
        if (!acquireClass())
        {
            releaseClass();
            return false;
        }
        impl_->window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        thisModule(), nullptr);
        if (impl_->window == nullptr)
        {
            releaseClass();
            return false;
        }
        SetWindowLongPtrW(impl_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_));
    }
    if (impl_->posted) return true;
    impl_->posted = PostMessageW(impl_->window, kWakeupMessage, 0, 0) != 0;
    return impl_->posted;
}

void MainThreadWakeup::tidy() {}

void MainThreadWakeup::forget(vst3::FUnknown*) {}

} // namespace plugkit

#endif
