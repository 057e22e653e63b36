#pragma once
// UIElement: a node of the editor's element tree. Every visible or clickable thing in the
// editor is one; the root is the editor object itself (GUIGraphics). An element has a
// position in the root's coordinates (children do not use coordinates relative to their
// parent), an owned list of children, a z-order, a visibility, flags saying on which drawing
// layers it draws and whether it animates, cursors for hover and drag, and an identifier.
//
// Widgets derive from it and override the virtual hooks. Input arrives through the
// dispatchers (mouseClick, mouseWheel, mouseMove, keyDown, keyUp), which walk the tree and
// keep the context's focused, dragged and hovered slots (UIContext).
//
// Created with mallocNew; the parent owns its children and destroys them with destroyFree.
//
// Threads: input dispatch, animation, reflow and draw-list building run on the editor's
// thread. setDirty / setDirtyWhole may be called from any thread, the audio thread included
// (host automation reaches parameter listeners there): they never wait there (see
// UIContext::markDirty). Drawing hooks run on the renderer's worker threads and must only
// draw.

#include <atomic>
#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class UIContext;

// Element flags (bit values are part of the interface).
constexpr uint32_t uiFlagRaw = 1;          // draws on the raw layer (onDrawRaw)
constexpr uint32_t uiFlagPBR = 2;          // draws on the lighting layer (onDrawPBR)
constexpr uint32_t uiFlagAnimated = 4;     // animate calls onAnimate
constexpr uint32_t uiFlagDrawAloneRaw = 8; // never drawn in parallel with others on the raw layer
constexpr uint32_t uiFlagDrawAlonePBR = 16; // the same on the lighting layer

// Which dirty list a marked area goes to.
enum UILayer : int32_t
{
    layerByFlags = 0, // lighting if the element has uiFlagPBR, else raw if uiFlagRaw, else none
    layerRawOnly = 1, // only the raw layer is redrawn
    layerAll = 2,     // the lighting layer and, through it, the raw layer above it
};

// Result of onMouseClick.
enum Click : int32_t
{
    clickHandled = 0,          // the element takes the keyboard focus; dispatch stops
    clickHandledKeepFocus = 1, // dispatch stops; focus unchanged
    clickStartDrag = 2,        // the element becomes dragged (and hovered), then focused
    clickUnhandled = 3,        // declined: the click is reported unhandled at once
};

class UIElement
{
public:
    // Stores context and flags; every other field takes its default.
    UIElement(UIContext* context, uint32_t flags);
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // ---- Virtual operations, in slot order ----

    // Marks the whole position dirty on `layer`. [any thread] An override runs on the
    // marking thread too (the audio thread included): it may only touch atomics besides
    // calling the base.
    virtual void setDirtyWhole(UILayer layer = layerByFlags);
    // Marks `box`, relative to the position, dirty on `layer`; not clipped to the element;
    // an empty box marks nothing. [any thread]
    virtual void setDirty(Box box, UILayer layer = layerByFlags);
    // Lays out children or caches after a position change. Default: nothing.
    virtual void reflow();
    virtual MouseCursor cursorWhenDragged();
    virtual void setCursorWhenDragged(MouseCursor cursor);
    virtual MouseCursor cursorWhenMouseOver();
    virtual void setCursorWhenMouseOver(MouseCursor cursor);
    // Local coordinates: true when 0 <= x < width and 0 <= y < height.
    virtual bool contains(int32_t x, int32_t y);
    virtual void onMouseEnter();
    virtual void onMouseExit();
    // Mouse hooks receive coordinates relative to the position.
    virtual Click onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                               MouseState mouseState);
    virtual bool onMouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                              MouseState mouseState);
    virtual void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState);
    virtual void onBeginDrag();
    virtual void onStopDrag();
    virtual void onMouseDrag(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState);
    virtual void onFocusEnter();
    virtual void onFocusExit();
    virtual bool onKeyDown(Key key);
    virtual bool onKeyUp(Key key);
    // [worker thread] rawMap is cropped to the element (pixel (0, 0) is its top-left corner);
    // dirtyRects is a non-empty list of disjoint boxes in the same local coordinates. Draw
    // every pixel of every dirty rectangle and nothing outside them.
    virtual void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects);
    // [worker thread] The three lighting maps cropped alike. Default: a test pattern.
    virtual void onDrawPBR(ImageRef<RGBA> diffuseMap, ImageRef<L16> depthMap,
                           ImageRef<RGBA> materialMap, const Vec<Box>& dirtyRects);
    // dt and time in seconds.
    virtual void onAnimate(double dt, double time);
    // onAnimate if animated, then every child in insertion order, whatever its visibility.
    virtual void animate(double dt, double time);

    // Destroys every child, in insertion order.
    virtual ~UIElement();

    // ---- Tree ----

    // Takes ownership of `child` and sets its visibility from this element's.
    void addChild(UIElement* child);
    UIElement* parent() const { return parent_; }
    const Vec<UIElement*>& children() const { return children_; }
    UIContext* context() const { return context_; }

    // ---- Position ----

    Box position() const { return position_; }
    // Nothing when equal; otherwise the old area and the new one are marked dirty (by flags)
    // and reflow() runs.
    void setPosition(Box box);

    // ---- Flags, order, visibility, identity ----

    uint32_t flags() const { return flags_; }
    bool hasFlags(uint32_t f) const { return (flags_ & f) == f; }
    int32_t zOrder() const { return zOrder_; }
    // Orders are recomputed before every dispatch and every frame: nothing else to do.
    void setZOrder(int32_t z) { zOrder_ = z; }
    bool isVisible() const { return visibleFlag_; }
    // Changes the element's own visibility and recomputes the subtree's effective one.
    void setVisible(bool visible);
    // Effective visibility: own flag and the parent's effective visibility.
    bool visibilityStatus() const { return visibilityStatus_; }
    void recomputeVisibilityStatus(bool parentStatus);

    const char* id() const { return id_; }
    // At most 63 bytes are kept.
    void setId(const char* id);
    // Depth first, self first, then children in insertion order; null if none matches.
    UIElement* getElementById(const char* id);

    // ---- Dispatch (root coordinates); each returns whether the event was consumed ----

    bool mouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                    MouseState mouseState);
    bool mouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                    MouseState mouseState);
    // Returns whether the hovered element was found in this subtree.
    bool mouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState,
                   bool alreadyFoundMouseOver);
    bool keyDown(Key key);
    bool keyUp(Key key);

    // ---- Drawing ----

    // Pre-order traversal: appends every element with an effective visibility to `rawList`
    // (if it has uiFlagRaw) and `pbrList` (if it has uiFlagPBR); invisible subtrees are
    // skipped. The caller sorts the lists by z-order.
    void getDrawLists(Vec<UIElement*>& rawList, Vec<UIElement*>& pbrList);
    // [worker thread] Draws into the parts of `rects` (target coordinates) that the element
    // covers, with the element's position clipped to the target.
    void renderRaw(const Vec<Box>& rects, ImageRef<RGBA> rawBuffer);
    void renderPBR(const Vec<Box>& rects, ImageRef<RGBA> diffuseMap, ImageRef<L16> depthMap,
                   ImageRef<RGBA> materialMap);

    // ---- Marking from other threads ----

    // Bits of the layers marked dirty from a thread that could not reach the dirty list
    // without waiting; the editor turns them into dirty areas at its next tick.
    static constexpr uint32_t kPendingRaw = 1;
    static constexpr uint32_t kPendingPBR = 2;
    void addPendingDirty(uint32_t bits)
    {
        pendingDirty_.fetch_or(bits, std::memory_order_release);
    }
    uint32_t takePendingDirty() { return pendingDirty_.exchange(0, std::memory_order_acquire); }

protected:
    // Destroys the children now (the root does it before its own resources go).
    void destroyChildren();

private:
    // Marks `box` (relative to the position; null for the whole position) on the list chosen
    // by `layer`.
    void markDirty(const Box* box, UILayer layer);
    // zOrderedChildren: children in reverse insertion order, stably sorted by descending
    // zOrder, so the highest and then the latest-added is tested first.
    void recomputeZOrderedChildren();
    // Makes this element the hovered one, with exit / enter calls.
    void becomeMouseOver();
    void renderPrepareLocalRects(const Vec<Box>& rects, Box clipped);

    UIElement* parent_ = nullptr;
    Box position_{};
    Vec<UIElement*> children_;
    uint32_t flags_;
    int32_t zOrder_ = 0;
    UIContext* context_;
    bool visibleFlag_ = true;
    bool visibilityStatus_ = true;
    Vec<Box> localRects_;
    Vec<UIElement*> zOrderedChildren_;
    MouseCursor cursorWhenDragged_ = MouseCursor::arrow;
    MouseCursor cursorWhenMouseOver_ = MouseCursor::arrow;
    char id_[64] = {};
    std::atomic<uint32_t> pendingDirty_{0};
};

} // namespace plugkit
