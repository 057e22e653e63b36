#pragma once
// UIContext: the state shared by the elements of one editor: the focused, dragged and hovered
// elements, the two dirty-rectangle lists, the shared picture resampler, the scratch of the
// z-order sorts and the widgets' user slots. The editor root creates it and forwards what
// depends on the window and the sizes (IUIContextRoot); without a root (a widget tested on
// its own) those answer with zero sizes and refusals.
//
// Dirty marking and the audio thread: host automation notifies parameter listeners on the
// audio thread, and the meters mark themselves there, so marking must never wait. On the
// editor's thread markDirty adds to the list under its lock. On any other thread it only
// tries the locks; when one is busy (or the list would have to grow) it leaves a flag on the
// element instead, which the editor turns into the element's whole area at its next tick
// (applyPendingDirty, before the lists are pulled).

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "plugkit/core/mutex.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageresizer.h"
#include "plugkit/gui/dirtyrectlist.h"
#include "plugkit/gui/iuicontext.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{

// What the context asks of the editor root (GUIGraphics implements it).
class IUIContextRoot
{
public:
    virtual ~IUIContextRoot() = default;
    virtual UIElement* contextRootElement() = 0;
    virtual Vector contextDefaultSize() = 0;
    virtual Vector contextUserSize() = 0;
    virtual Vector contextWindowSize() = 0;
    virtual bool contextRequestResize(int32_t width, int32_t height) = 0;
    virtual void contextRequestScreenshot() = 0;
    virtual void contextNearestValidSize(int32_t* width, int32_t* height) = 0;
    virtual bool contextIsResizable() = 0;
    virtual ThreadPool* contextThreadPool() = 0;
};

// Which dirty list a mark goes to.
enum class DirtyList : int32_t
{
    raw = 0,
    pbr = 1,
};

class UIContext final : public IUIContext
{
public:
    static constexpr int kUserPointerCount = 16;
    static constexpr const char* kRootId = "__ROOT__";

    // The creating thread is taken as the editor's thread until setEditorThread.
    explicit UIContext(IUIContextRoot* root = nullptr);
    UIContext(const UIContext&) = delete;
    UIContext& operator=(const UIContext&) = delete;
    ~UIContext() override;

    // IUIContext
    float getUIScale() override { return 1.0f; }
    float getUserScale() override { return 1.0f; }
    Vector getDefaultUISizeInPixels() override;
    int32_t getDefaultUIWidth() override { return getDefaultUISizeInPixels().x; }
    int32_t getDefaultUIHeight() override { return getDefaultUISizeInPixels().y; }
    Vector getUISizeInPixelsUser() override;
    Vector getUISizeInPixelsLogical() override;
    Vector getUISizeInPixelsPhysical() override;
    bool requestUIResize(int32_t width, int32_t height) override;
    void requestUIScreenshot() override;
    // Values pass through float with +0.5 and truncation (non-negative integers unchanged).
    void getUINearestValidSize(int32_t* width, int32_t* height) override;
    bool isUIResizable() override;
    ImageResizer* globalImageResizer() override { return &resizer_; }
    ThreadPool* globalThreadPool() override;
    IProfiler* profiler() override { return profiler_; }
    // Indices outside 0..15 are programming errors (fatal).
    void setUserPointer(int index, void* pointer) override;
    void* getUserPointer(int index) override;
    UIElement* getRootElement() override;
    UIElement* getElementById(const char* id) override;
    void looseFocus() override;

    // ---- Interaction slots [editor thread] ----

    UIElement* focused() const { return focused_; }
    UIElement* dragged() const { return dragged_; }
    UIElement* mouseOver() const { return mouseOver_; }
    void setFocused(UIElement* e) { focused_ = e; }
    void setDragged(UIElement* e) { dragged_ = e; }
    void setMouseOver(UIElement* e) { mouseOver_ = e; }
    // A dragged element gets onStopDrag, then the slot is cleared.
    void stopDrag();
    // The hovered element gets onMouseExit and the slot is cleared.
    void clearMouseOver();

    // ---- Dirty areas ----

    DirtyRectList& dirtyListRaw() { return dirtyListRaw_; }
    DirtyRectList& dirtyListPBR() { return dirtyListPBR_; }
    DirtyRectList& dirtyList(DirtyList which)
    {
        return which == DirtyList::pbr ? dirtyListPBR_ : dirtyListRaw_;
    }
    // [any thread] Marks `box` (relative to the element's position) on `which`; never waits
    // off the editor's thread (see the file comment).
    void markDirty(UIElement* element, Box box, DirtyList which);
    // [any thread] The same for the element's whole position.
    void markDirtyWhole(UIElement* element, DirtyList which);
    // [editor thread] Turns the flags left by markDirty into dirty areas: each flagged element
    // of the tree under `root` is marked whole on the flagged lists. Cheap when nothing is
    // flagged.
    void applyPendingDirty(UIElement* root);
    // [editor thread] Writes an element's position so that other threads' marking never reads
    // a half-written box.
    void writePosition(Box& field, const Box& value);
    // Held while a position is written (and by other threads while they read one to mark it).
    UncheckedMutex& geometryLock() { return geometryLock_; }

    // The thread the editor runs on (the window's event thread).
    void setEditorThread(pthread_t thread);
    bool isEditorThread() const;

    // Scratch of the stable z-order sorts [editor thread].
    Vec<UIElement*>& sortBuffer() { return sortBuffer_; }

    IUIContextRoot* root() const { return root_; }
    void setRoot(IUIContextRoot* root) { root_ = root; }

private:
    void applyPendingDirtyIn(UIElement* element);
    // relative: `box` is relative to the position; else the whole position is marked.
    void mark(UIElement* element, const Box& box, bool relative, DirtyList which);

    UIElement* focused_ = nullptr;
    UIElement* dragged_ = nullptr;
    UIElement* mouseOver_ = nullptr;
    DirtyRectList dirtyListPBR_;
    DirtyRectList dirtyListRaw_;
    IUIContextRoot* root_ = nullptr;
    ImageResizer resizer_;
    Vec<UIElement*> sortBuffer_;
    void* userPointers_[kUserPointerCount] = {};
    IProfiler* profiler_ = nullptr;

    // Held while the editor writes a position and while another thread reads one to mark it.
    UncheckedMutex geometryLock_;
    std::atomic<pthread_t> editorThread_;
    // Some element carries a flag from markDirty.
    std::atomic<bool> pendingDirty_{false};
};

} // namespace plugkit
