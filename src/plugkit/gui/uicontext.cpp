/*
 * Connects user-interface elements to the editor root: size queries, resize and screenshot
 * requests and the root element go through root_, with empty defaults when root_ is null. It
 * tracks the focused, dragged and hovered elements and routes dirty marking to the PBR or raw
 * list. Editor-thread marks add rectangles directly. Other threads only try the geometry lock and
 * the list; on failure they set a per-element pending bit, which applyPendingDirty later turns
 * into whole-element rectangles.
 */
#include "plugkit/gui/uicontext.h"

#include <cstring>

#include "plugkit/core/fatal.h"

namespace plugkit
{

// The constructing thread counts as the editor thread until setEditorThread replaces it.
UIContext::UIContext(IUIContextRoot* root) : root_(root), editorThread_(pthread_self())
{
    makeMutex(geometryLock_);
}

UIContext::~UIContext() = default;

Vector UIContext::getDefaultUISizeInPixels()
{
    return root_ != nullptr ? root_->contextDefaultSize() : Vector{};
}

Vector UIContext::getUISizeInPixelsUser()
{
    return root_ != nullptr ? root_->contextUserSize() : Vector{};
}

Vector UIContext::getUISizeInPixelsLogical()
{
    return root_ != nullptr ? root_->contextWindowSize() : Vector{};
}

Vector UIContext::getUISizeInPixelsPhysical()
{
    return getUISizeInPixelsLogical();
}

bool UIContext::requestUIResize(int32_t width, int32_t height)
{
    return root_ != nullptr && root_->contextRequestResize(width, height);
}

void UIContext::requestUIScreenshot()
{
    if (root_ != nullptr)
        root_->contextRequestScreenshot();
}

void UIContext::getUINearestValidSize(int32_t* width, int32_t* height)
{
    // Through float, as the sizes of the constraints are computed.
    int32_t w = int32_t(float(*width) + 0.5f);
    // Below 2^24 this returns the same integer; larger values take float's precision, so 16777217
    // becomes 16777216.
    int32_t h = int32_t(float(*height) + 0.5f);
    if (root_ != nullptr)
        root_->contextNearestValidSize(&w, &h);
    *width = w;
    *height = h;
}

bool UIContext::isUIResizable()
{
    return root_ != nullptr && root_->contextIsResizable();
}

ThreadPool* UIContext::globalThreadPool()
{
    return root_ != nullptr ? root_->contextThreadPool() : nullptr;
}

void UIContext::setUserPointer(int index, void* pointer)
{
    if (index < 0 || index >= kUserPointerCount)
        fatalError("user pointer index out of range");
    userPointers_[index] = pointer;
}

void* UIContext::getUserPointer(int index)
{
    if (index < 0 || index >= kUserPointerCount)
        fatalError("user pointer index out of range");
    return userPointers_[index];
}

UIElement* UIContext::getRootElement()
{
    return root_ != nullptr ? root_->contextRootElement() : nullptr;
}

UIElement* UIContext::getElementById(const char* id)
{
    if (id == nullptr)
        return nullptr;
    UIElement* rootElement = getRootElement();
    if (rootElement == nullptr)
        return nullptr;
    if (std::strcmp(id, kRootId) == 0)
        return rootElement;
    return rootElement->getElementById(id);
}

void UIContext::looseFocus()
{
    UIElement* old = focused_;
    if (old == nullptr)
        return;
    // focused_ is cleared before onFocusExit runs, so a handler that calls looseFocus again
    // returns early.
    focused_ = nullptr;
    old->onFocusExit();
}

void UIContext::stopDrag()
{
    UIElement* old = dragged_;
    if (old == nullptr)
        return;
    // Unlike looseFocus, the handler runs while dragged_ still points at the element.
    old->onStopDrag();
    dragged_ = nullptr;
}

void UIContext::clearMouseOver()
{
    UIElement* old = mouseOver_;
    if (old == nullptr)
        return;
    old->onMouseExit();
    mouseOver_ = nullptr;
}

void UIContext::setEditorThread(pthread_t thread)
{
    editorThread_.store(thread, std::memory_order_release);
}

bool UIContext::isEditorThread() const
{
    return pthread_equal(editorThread_.load(std::memory_order_acquire), pthread_self()) != 0;
}

void UIContext::markDirty(UIElement* element, Box box, DirtyList which)
{
    if (box.empty())
        return;
    mark(element, box, true, which);
}

void UIContext::markDirtyWhole(UIElement* element, DirtyList which)
{
    mark(element, Box{}, false, which);
}

void UIContext::mark(UIElement* element, const Box& box, bool relative, DirtyList which)
{
    DirtyRectList& list = dirtyList(which);
    if (isEditorThread())
    {
        const Box position = element->position();
        // A relative box is in element coordinates and is shifted by the element's top-left: box
        // (2,3)-(10,10) at position (100,50) becomes (102,53)-(110,60).
        list.addRect(relative ? box.translate(position.min) : position);
        return;
    }
    // Another thread (the audio thread, a host thread): never wait, never allocate. The
    // position is read under the lock its writer holds.
    bool added = false;
    // tryLock fails while writePosition holds the lock; in that case, or when the list refuses the
    // rectangle, the mark is deferred.
    if (geometryLock_.tryLock())
    {
        const Box position = element->position();
        added = list.tryAddRect(relative ? box.translate(position.min) : position);
        geometryLock_.unlock();
    }
    if (!added)
    {
        element->addPendingDirty(which == DirtyList::pbr ? UIElement::kPendingPBR
                                                         : UIElement::kPendingRaw);
        // The element bit is set before the flag is published with release, which pairs with the
        // acquire exchange in applyPendingDirty.
        pendingDirty_.store(true, std::memory_order_release);
    }
}

void UIContext::applyPendingDirty(UIElement* root)
{
    // The flag is cleared before the walk, so a deferral raised during the walk sets it again for
    // the next call.
    if (root == nullptr || !pendingDirty_.exchange(false, std::memory_order_acq_rel))
        return;
    applyPendingDirtyIn(root);
}

void UIContext::applyPendingDirtyIn(UIElement* element)
{
    // Each set bit adds the element's whole current position to its list, not the box that was
    // first marked.
    const uint32_t bits = element->takePendingDirty();
    if ((bits & UIElement::kPendingPBR) != 0)
        dirtyListPBR_.addRect(element->position());
    if ((bits & UIElement::kPendingRaw) != 0)
        dirtyListRaw_.addRect(element->position());
    for (UIElement* child : element->children())
        applyPendingDirtyIn(child);
}

void UIContext::writePosition(Box& field, const Box& value)
{
    // The write is done under the lock, so a non-editor mark never reads a half-written box.
    MutexLocker locker(geometryLock_);
    field = value;
}

} // namespace plugkit
