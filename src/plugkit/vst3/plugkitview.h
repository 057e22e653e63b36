#pragma once
// PlugkitView: the IPlugView that places the client's editor (IGraphics) in the host's window.
// The editor object is created on the first call that needs it and belongs to the client; a
// view only opens and closes its window. When the product has no editor object (createGraphics
// gives null), every call that needs one returns kResultFalse, so hosts fall back to their
// generic editor.
//
// One window per editor: the view whose attach opened it is the only one that removes it (or,
// released without removed, closes it). Host sizes (onSize) of 0 or less or above 16384 pixels
// a side are refused.
//
// On Linux the window lives on the host's run loop: attached with "X11EmbedWindowID" asks the
// frame given in setFrame for it (IRunLoop) and refuses without one; the window gets it as
// openUI's control information (an IEventLoop), and removed takes the window's handlers out
// of the run loop before they are destroyed.
//
// [main thread] One lock keeps the calls of a view from overlapping.

#include <atomic>

#include "plugkit/core/mutex.h"
#include "plugkit/vst3/abi/iplugview.h"

namespace plugkit
{

class IGraphics;
class VST3Client;
class VST3RunLoop;

class PlugkitView final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport
{
public:
    // The instance is not counted; the host releases views before the instance.
    explicit PlugkitView(VST3Client* instance);
    ~PlugkitView();
    PlugkitView(const PlugkitView&) = delete;
    PlugkitView& operator=(const PlugkitView&) = delete;

    vst3::tresult PLUGKIT_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGKIT_VST3_CALL addRef() override;
    vst3::uint32 PLUGKIT_VST3_CALL release() override;

    // The system's own parent type: "NSView" on macOS, "HWND" on Windows, "X11EmbedWindowID"
    // on Linux.
    vst3::tresult PLUGKIT_VST3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGKIT_VST3_CALL attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGKIT_VST3_CALL removed() override;
    // Input reaches the native window directly: not handled here.
    vst3::tresult PLUGKIT_VST3_CALL onWheel(float distance) override;
    vst3::tresult PLUGKIT_VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGKIT_VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGKIT_VST3_CALL getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGKIT_VST3_CALL onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGKIT_VST3_CALL onFocus(vst3::TBool state) override;
    vst3::tresult PLUGKIT_VST3_CALL setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult PLUGKIT_VST3_CALL canResize() override;
    vst3::tresult PLUGKIT_VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

    // IPlugViewContentScaleSupport (see contentscale.h): a new factor above 1 picks the
    // editor's size. Before attached it is the size getSize reports and the window opens at;
    // while the window is open the size is asked of the host's frame at the editor's next
    // tick, as the grip does (never from inside this call). kInvalidArgument for a factor
    // that is not finite or not above 0.
    vst3::tresult PLUGKIT_VST3_CALL setContentScaleFactor(ScaleFactor factor) override;

private:
    // The client's editor object, created if needed; null when the product has none.
    IGraphics* editor();

    std::atomic<vst3::uint32> refCount_{1};
    VST3Client* instance_;
    UncheckedMutex lock_;
    // The host's run loop of this view's open X11 window (null otherwise).
    VST3RunLoop* runLoop_ = nullptr;
};

} // namespace plugkit
