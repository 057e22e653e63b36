#include "plugkit/vst3/plugkitview.h"

#include <cstring>

#include "plugkit/client/client.h"
#include "plugkit/client/igraphics.h"
#include "plugkit/core/memory.h"
#include "plugkit/vst3/contentscale.h"
#include "plugkit/vst3/vst3client.h"
#include "plugkit/vst3/vst3runloop.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

namespace
{

bool sameText(const char* a, const char* b)
{
    return a != nullptr && std::strcmp(a, b) == 0;
}

// The parent type whose window this system can show.
#if defined(__APPLE__)
constexpr const char* kNativePlatformType = vst3::kPlatformTypeNSView;
#elif defined(_WIN32)
constexpr const char* kNativePlatformType = vst3::kPlatformTypeHWND;
#elif defined(__linux__)
constexpr const char* kNativePlatformType = vst3::kPlatformTypeX11EmbedWindowID;
#else
constexpr const char* kNativePlatformType = nullptr;
#endif

} // namespace

PlugkitView::PlugkitView(VST3Client* instance) : instance_(instance)
{
    makeMutex(lock_);
}

PlugkitView::~PlugkitView()
{
    if (instance_->frameView() == this)
        instance_->setPlugFrame(nullptr, nullptr); // the frame belongs to this view
    if (instance_->windowView() == this)
    {
        // Released without removed(): nobody else could ever close the window, and its
        // timer would keep drawing into a parent the host is taking down.
        instance_->setWindowView(nullptr);
        if (IGraphics* graphics = instance_->client()->graphics())
            graphics->closeUI();
    }
    // After the window: it has taken its timer and reader out of the host's run loop.
    destroyFree(runLoop_);
}

vst3::tresult PlugkitView::queryInterface(const vst3::TUID iid, void** obj)
{
    if (obj == nullptr)
        return vst3::kInvalidArgument;
    if (vst3::sameID(iid, vst3::IPlugView::iid) || vst3::sameID(iid, vst3::FUnknown::iid))
    {
        addRef();
        *obj = static_cast<vst3::IPlugView*>(this);
        return vst3::kResultOk;
    }
    if (vst3::sameID(iid, vst3::IPlugViewContentScaleSupport::iid))
    {
        addRef();
        *obj = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
        return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
}

vst3::uint32 PlugkitView::addRef()
{
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 PlugkitView::release()
{
    const vst3::uint32 count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        destroyFree(this);
    return count;
}

IGraphics* PlugkitView::editor()
{
    Client* client = instance_->client();
    if (!client->pluginInfo().hasGUI)
        return nullptr;
    return client->getOrCreateGraphics();
}

vst3::tresult PlugkitView::isPlatformTypeSupported(vst3::FIDString type)
{
    return kNativePlatformType != nullptr && sameText(type, kNativePlatformType)
               ? vst3::kResultOk
               : vst3::kResultFalse;
}

vst3::tresult PlugkitView::attached(void* parent, vst3::FIDString type)
{
    MutexLocker locker(lock_);
    // Hosts may attach without asking isPlatformTypeSupported first. Every window type is
    // accepted here on every system; the editor's window then decides what it can show (a
    // parent that is not a window of its kind gives no window, and so kResultFalse).
    WindowBackend backend;
    if (sameText(type, vst3::kPlatformTypeHWND))
        backend = WindowBackend::HWND;
    else if (sameText(type, vst3::kPlatformTypeNSView))
        backend = WindowBackend::NSView;
    else if (sameText(type, vst3::kPlatformTypeX11EmbedWindowID))
        backend = WindowBackend::X11EmbedWindowID;
    else
        return vst3::kResultFalse;
    // An X11 window lives on the host's run loop, which the host's frame provides.
    VST3RunLoop* runLoop = nullptr;
    if (backend == WindowBackend::X11EmbedWindowID)
    {
        vst3::IPlugFrame* frame = instance_->frameView() == this ? instance_->plugFrame() : nullptr;
        runLoop = VST3RunLoop::fromFrame(frame);
        if (runLoop == nullptr)
            return vst3::kResultFalse;
    }
    IGraphics* graphics = editor();
    // One window per editor: a second one would take over the editor while the first kept a
    // timer drawing it.
    if (graphics == nullptr || instance_->windowView() != nullptr)
    {
        destroyFree(runLoop);
        return vst3::kResultFalse;
    }
    // No native view (the system's window could not be made): the host goes on without the
    // editor.
    void* controlInfo = runLoop != nullptr ? static_cast<IEventLoop*>(runLoop) : nullptr;
    if (graphics->openUI(parent, controlInfo, instance_->client(), backend) == nullptr)
    {
        destroyFree(runLoop);
        return vst3::kResultFalse;
    }
    runLoop_ = runLoop;
    instance_->setWindowView(this);
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::removed()
{
    MutexLocker locker(lock_);
    Client* client = instance_->client();
    if (!client->pluginInfo().hasGUI || client->graphics() == nullptr)
        return vst3::kResultFalse;
    // Another view's window (or none) is not this view's to close.
    if (instance_->windowView() != this)
        return vst3::kResultFalse;
    instance_->setWindowView(nullptr);
    client->graphics()->closeUI();
    // A content-scale size the window had no tick left to ask for: the next window opens at it.
    int width = 0, height = 0;
    if (instance_->takeViewResize(&width, &height))
        client->graphics()->setClosedGUISize(width, height);
    // The window has taken its handlers out of the run loop: it can go.
    destroyFree(runLoop_);
    runLoop_ = nullptr;
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::onWheel(float)
{
    return vst3::kResultFalse;
}

vst3::tresult PlugkitView::onKeyDown(vst3::char16, vst3::int16, vst3::int16)
{
    return vst3::kResultFalse;
}

vst3::tresult PlugkitView::onKeyUp(vst3::char16, vst3::int16, vst3::int16)
{
    return vst3::kResultFalse;
}

vst3::tresult PlugkitView::getSize(vst3::ViewRect* size)
{
    MutexLocker locker(lock_);
    if (size == nullptr)
        return vst3::kInvalidArgument;
    IGraphics* graphics = editor();
    if (graphics == nullptr)
        return vst3::kResultFalse;
    int width = 0, height = 0;
    const DAW daw = instance_->daw();
    if (daw == DAW::Cubase || daw == DAW::Digital)
        graphics->getDesiredGUISize(&width, &height);
    else
        graphics->getGUISize(&width, &height);
    *size = vst3::ViewRect{0, 0, width, height};
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::onSize(vst3::ViewRect* newSize)
{
    MutexLocker locker(lock_);
    if (newSize == nullptr)
        return vst3::kInvalidArgument;
    IGraphics* graphics = editor();
    if (graphics == nullptr)
        return vst3::kResultFalse;
    // In 64 bits: the host's rectangle may hold any coordinates.
    const int64_t width = int64_t(newSize->right) - newSize->left;
    const int64_t height = int64_t(newSize->bottom) - newSize->top;
    if (width <= 0 || height <= 0 || width > kMaxWindowDimension || height > kMaxWindowDimension)
        return vst3::kResultFalse;
    graphics->nativeWindowResize(int(width), int(height));
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::onFocus(vst3::TBool)
{
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::setFrame(vst3::IPlugFrame* frame)
{
    instance_->setPlugFrame(frame, frame != nullptr ? this : nullptr);
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::canResize()
{
    MutexLocker locker(lock_);
    IGraphics* graphics = editor();
    if (graphics == nullptr)
        return vst3::kResultFalse;
    return graphics->isResizeable() ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult PlugkitView::checkSizeConstraint(vst3::ViewRect* rect)
{
    MutexLocker locker(lock_);
    if (rect == nullptr)
        return vst3::kInvalidArgument;
    IGraphics* graphics = editor();
    if (graphics == nullptr)
        return vst3::kResultFalse;
    // In 64 bits, then held in int: the host's rectangle may hold any coordinates.
    auto length = [](int64_t from, int64_t to) {
        const int64_t d = to - from;
        return int(d < 0 ? 0 : (d > INT32_MAX ? INT32_MAX : d));
    };
    int width = length(rect->left, rect->right);
    int height = length(rect->top, rect->bottom);
    if (instance_->daw() == DAW::Reaper)
        graphics->getGUISize(&width, &height);
    else
        graphics->getNearestValidSize(&width, &height);
    auto end = [](int64_t from, int64_t length) {
        const int64_t e = from + length;
        return vst3::int32(e > INT32_MAX ? INT32_MAX : e);
    };
    rect->right = end(rect->left, width);
    rect->bottom = end(rect->top, height);
    return vst3::kResultOk;
}

vst3::tresult PlugkitView::setContentScaleFactor(ScaleFactor factor)
{
    MutexLocker locker(lock_);
    if (!isUsableContentScale(factor))
        return vst3::kInvalidArgument;
    IGraphics* graphics = editor();
    if (graphics == nullptr)
        return vst3::kResultFalse;
    // The same factor again (hosts send it on every open): a size chosen since stays.
    if (!instance_->contentScale().change(factor))
        return vst3::kResultOk;
    int width = 0, height = 0;
    if (!contentScaleSize(graphics, factor, &width, &height))
        return vst3::kResultOk;
    if (instance_->windowView() != nullptr)
        instance_->postViewResize(width, height);
    else
        graphics->setClosedGUISize(width, height);
    return vst3::kResultOk;
}

} // namespace plugkit
