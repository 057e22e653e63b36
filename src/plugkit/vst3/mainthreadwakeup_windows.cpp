// MainThreadWakeup on Windows: a message-only window of our own, made on the main thread,
// whose window procedure runs the callback when the host's message loop delivers the message
// posted to it. The window class is registered once per loaded module under a name unique to
// that module (two copies of the DLL loaded side by side never share it) and unregistered with
// the last window.
#if defined(_WIN32)

#include "plugkit/vst3/mainthreadwakeup.h"

#include <windows.h>

#include "plugkit/core/memory.h"
#include "plugkit/core/modulewindowclass.h"

namespace plugkit
{

namespace
{

constexpr UINT kWakeupMessage = WM_APP + 0x2A;

LRESULT CALLBACK wakeupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The class the module's wakeup windows share (all made on hosts' main threads).
ModuleWindowClass wakeupClass(L"PlugkitWakeup", 0, wakeupWindowProc);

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
        wakeupClass.release();
    }
    destroyFree(impl_);
}

bool MainThreadWakeup::request(vst3::FUnknown* const*, int)
{
    if (impl_->window == nullptr)
    {
        if (!wakeupClass.acquire())
            return false;
        impl_->window = CreateWindowExW(0, wakeupClass.name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, ModuleWindowClass::module(), nullptr);
        if (impl_->window == nullptr)
        {
            wakeupClass.release();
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
