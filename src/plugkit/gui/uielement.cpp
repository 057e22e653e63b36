/*
 * Implements the element tree: teardown of owned children, dirty marking routed to the context's
 * two lists, default widget hooks, visibility propagation, id lookup, input dispatch and
 * per-element rendering. Each mouse dispatcher rebuilds the node's z-ordered children, then tries
 * the children ranked above the element, the element itself, and the children below, in that
 * order, settling the context's focused, dragged and hovered slots as hooks answer. getDrawLists
 * gathers visible elements on the editor thread; renderRaw and renderPBR then clip the dirty boxes
 * to each element on worker threads before calling its hooks.
 */
#include "plugkit/gui/uielement.h"

#include <cstring>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/timsort.h"
#include "plugkit/gui/uicontext.h"

namespace plugkit
{

UIElement::UIElement(UIContext* context, uint32_t flags) : flags_(flags), context_(context) {}

UIElement::~UIElement()
{
    destroyChildren();
}

void UIElement::destroyChildren()
{
    for (UIElement* child : children_)
        destroyFree(child);
    // Clearing both lists makes a second call a no-op, so the destructor can run it again after
    // the root has already destroyed its children; zOrderedChildren_ holds the same pointers and
    // would otherwise dangle.
    children_.clearContents();
    zOrderedChildren_.clearContents();
}

// ---- Dirty marking ----

void UIElement::markDirty(const Box* box, UILayer layer)
{
    DirtyList which;
    // Only one list is chosen: layerAll goes to the PBR list alone, and layerByFlags prefers PBR
    // when both flags are set.
    switch (layer)
    {
    case layerByFlags:
        if ((flags_ & uiFlagPBR) != 0)
            which = DirtyList::pbr;
        else if ((flags_ & uiFlagRaw) != 0)
            which = DirtyList::raw;
        else
            return; // draws on no layer
        break;
    case layerRawOnly:
        which = DirtyList::raw;
        break;
    case layerAll:
        which = DirtyList::pbr;
        break;
    default:
        fatalError("invalid UILayer");
    }
    // A null box selects the whole-position mark; setDirty passes the address of its own copy of
    // the box.
    if (box == nullptr)
        context_->markDirtyWhole(this, which);
    else
        context_->markDirty(this, *box, which);
}

void UIElement::setDirtyWhole(UILayer layer)
{
    markDirty(nullptr, layer);
}

void UIElement::setDirty(Box box, UILayer layer)
{
    markDirty(&box, layer);
}

// ---- Default hooks ----

void UIElement::reflow() {}

MouseCursor UIElement::cursorWhenDragged()
{
    return cursorWhenDragged_;
}

void UIElement::setCursorWhenDragged(MouseCursor cursor)
{
    cursorWhenDragged_ = cursor;
}

MouseCursor UIElement::cursorWhenMouseOver()
{
    return cursorWhenMouseOver_;
}

void UIElement::setCursorWhenMouseOver(MouseCursor cursor)
{
    cursorWhenMouseOver_ = cursor;
}

bool UIElement::contains(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < position_.width() && y < position_.height();
}

void UIElement::onMouseEnter() {}
void UIElement::onMouseExit() {}

Click UIElement::onMouseClick(int32_t, int32_t, MouseButton, bool, MouseState)
{
    return clickUnhandled;
}

bool UIElement::onMouseWheel(int32_t, int32_t, int32_t, int32_t, MouseState)
{
    return false;
}

void UIElement::onMouseMove(int32_t, int32_t, int32_t, int32_t, MouseState) {}
void UIElement::onBeginDrag() {}
void UIElement::onStopDrag() {}
void UIElement::onMouseDrag(int32_t, int32_t, int32_t, int32_t, MouseState) {}
void UIElement::onFocusEnter() {}
void UIElement::onFocusExit() {}

bool UIElement::onKeyDown(Key)
{
    return false;
}

bool UIElement::onKeyUp(Key)
{
    return false;
}

void UIElement::onDrawRaw(ImageRef<RGBA>, const Vec<Box>&) {}

void UIElement::onDrawPBR(ImageRef<RGBA> diffuseMap, ImageRef<L16> depthMap,
                          ImageRef<RGBA> materialMap, const Vec<Box>& dirtyRects)
{
    // A checkerboard of 8-pixel squares, so an element that forgot to draw shows up.
    const RGBA light{150, 150, 150, 0};
    const RGBA dark{100, 100, 100, 0};
    const RGBA material{128, 25, 128, 255};
    for (const Box& r : dirtyRects)
    {
        for (int32_t y = r.min.y; y < r.max.y; ++y)
        {
            RGBA* diffuse = diffuseMap.scanline(y);
            L16* depth = depthMap.scanline(y);
            RGBA* mat = materialMap.scanline(y);
            for (int32_t x = r.min.x; x < r.max.x; ++x)
            {
                // Bit 3 of x ^ y flips every 8 pixels on either axis: (3, 3) gives 0 and the light
                // shade, while (9, 3) gives 10, with bit 3 set, so dark. Coordinates are local to
                // the cropped maps, so the pattern starts at the element's corner.
                diffuse[x] = ((x ^ y) & 8) == 0 ? light : dark;
                depth[x] = L16{15000};
                mat[x] = material;
            }
        }
    }
}

void UIElement::onAnimate(double, double) {}

void UIElement::animate(double dt, double time)
{
    if ((flags_ & uiFlagAnimated) != 0)
        onAnimate(dt, time);
    // Children are reached whatever this element's flags, so an animated widget under a
    // non-animated container still ticks.
    for (UIElement* child : children_)
        child->animate(dt, time);
}

// ---- Tree, position, visibility, identity ----

void UIElement::addChild(UIElement* child)
{
    child->parent_ = this;
    children_.pushBack(child);
    // A new child starts with an effective visibility of true, so it is marked dirty here only
    // when the parent is hidden or the child's own flag is off.
    child->recomputeVisibilityStatus(visibilityStatus_);
}

void UIElement::setPosition(Box box)
{
    if (box == position_)
        return;
    // The first mark reads the old position and the second reads the new one, so both the vacated
    // and the newly covered areas are redrawn.
    setDirtyWhole(layerByFlags);
    context_->writePosition(position_, box);
    setDirtyWhole(layerByFlags);
    reflow();
}

void UIElement::setVisible(bool visible)
{
    visibleFlag_ = visible;
    recomputeVisibilityStatus(parent_ != nullptr ? parent_->visibilityStatus_ : true);
}

void UIElement::recomputeVisibilityStatus(bool parentStatus)
{
    const bool status = visibleFlag_ && parentStatus;
    // Returning on no change stops the walk at subtrees already in the right state, so marks are
    // made only where the effective visibility flips.
    if (status == visibilityStatus_)
        return;
    visibilityStatus_ = status;
    // Marked when appearing and when disappearing alike: on hiding, the area must be redrawn with
    // whatever lies beneath.
    setDirtyWhole(layerByFlags);
    for (UIElement* child : children_)
        child->recomputeVisibilityStatus(status);
}

void UIElement::setId(const char* id)
{
    size_t n = id != nullptr ? std::strlen(id) : 0;
    // A longer id keeps its first 63 bytes, so the last byte of id_ stays the terminator; a null
    // id stores an empty one.
    if (n > sizeof(id_) - 1)
        n = sizeof(id_) - 1;
    if (n > 0)
        std::memcpy(id_, id, n);
    id_[n] = '\0';
}

UIElement* UIElement::getElementById(const char* id)
{
    if (id == nullptr)
        return nullptr;
    if (std::strcmp(id_, id) == 0)
        return this;
    for (UIElement* child : children_)
    {
        UIElement* found = child->getElementById(id);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// ---- Dispatch ----

void UIElement::recomputeZOrderedChildren()
{
    zOrderedChildren_.clearContents();
    // Example: children A (z 0), B (z 1) and C (z 0), added in that order, are reversed to C, B,
    // A; the stable descending sort gives B, C, A, so among equal orders the later-added C is
    // tried first.
    for (size_t i = children_.length(); i > 0; --i)
        zOrderedChildren_.pushBack(children_[i - 1]);
    timSort(zOrderedChildren_, context_->sortBuffer(), [](UIElement* a, UIElement* b) {
        // Descending z-order.
        return a->zOrder_ < b->zOrder_ ? 1 : (a->zOrder_ > b->zOrder_ ? -1 : 0);
    });
}

void UIElement::becomeMouseOver()
{
    // onMouseExit runs while the slot still names the old element; onMouseEnter runs after this
    // one is stored.
    UIElement* old = context_->mouseOver();
    if (old == this)
        return;
    if (old != nullptr)
        old->onMouseExit();
    context_->setMouseOver(this);
    onMouseEnter();
}

bool UIElement::mouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                           MouseState mouseState)
{
    recomputeZOrderedChildren();
    const size_t count = zOrderedChildren_.length();
    size_t i = 0;
    // Since the list is sorted descending, this loop stops at the first child ranked below this
    // element: with the parent at z 0 and children at 2, 0 and -1, the first two are tried before
    // the parent's own hook and the -1 child only afterwards.
    for (; i < count && zOrderedChildren_[i]->zOrder_ >= zOrder_; ++i)
        if (zOrderedChildren_[i]->mouseClick(x, y, button, isDoubleClick, mouseState))
            return true;

    // Positions are in root coordinates, so children get x and y unchanged and only the hooks get
    // local ones: position min (100, 40) and a click at (130, 50) give (30, 10).
    const int32_t lx = x - position_.min.x, ly = y - position_.min.y;
    if (visibilityStatus_ && contains(lx, ly))
    {
        const Click click = onMouseClick(lx, ly, button, isDoubleClick, mouseState);
        switch (click)
        {
        case clickStartDrag:
            // The previous dragged element hears onStopDrag before the slot is overwritten.
            context_->stopDrag(); // a drag that never saw its release ends first
            becomeMouseOver();
            context_->setDragged(this);
            onBeginDrag();
            [[fallthrough]];
        case clickHandled:
            if (context_->focused() != this)
            {
                UIElement* old = context_->focused();
                // The slot is updated before onFocusExit runs, so the element losing focus already
                // sees the new one as focused.
                context_->setFocused(this);
                if (old != nullptr)
                    old->onFocusExit();
                onFocusEnter();
            }
            return true;
        case clickHandledKeepFocus:
            return true;
        case clickUnhandled:
            return false;
        default:
            fatalError("invalid Click");
        }
    }

    // Lower children are reached only when this element is hidden or the point lies outside it.
    for (; i < count; ++i)
        if (zOrderedChildren_[i]->mouseClick(x, y, button, isDoubleClick, mouseState))
            return true;
    return false;
}

bool UIElement::mouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                           MouseState mouseState)
{
    recomputeZOrderedChildren();
    const size_t count = zOrderedChildren_.length();
    size_t i = 0;
    for (; i < count && zOrderedChildren_[i]->zOrder_ >= zOrder_; ++i)
        if (zOrderedChildren_[i]->mouseWheel(x, y, wheelDeltaX, wheelDeltaY, mouseState))
            return true;

    const int32_t lx = x - position_.min.x, ly = y - position_.min.y;
    // Unlike a click, a false from onMouseWheel still lets the children below try.
    if (visibilityStatus_ && contains(lx, ly) &&
        onMouseWheel(lx, ly, wheelDeltaX, wheelDeltaY, mouseState))
        return true;

    for (; i < count; ++i)
        if (zOrderedChildren_[i]->mouseWheel(x, y, wheelDeltaX, wheelDeltaY, mouseState))
            return true;
    return false;
}

bool UIElement::mouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState,
                          bool alreadyFoundMouseOver)
{
    recomputeZOrderedChildren();
    bool found = alreadyFoundMouseOver;
    const size_t count = zOrderedChildren_.length();
    size_t i = 0;
    for (; i < count && zOrderedChildren_[i]->zOrder_ >= zOrder_; ++i)
        found = zOrderedChildren_[i]->mouseMove(x, y, dx, dy, mouseState, found) || found;

    const int32_t lx = x - position_.min.x, ly = y - position_.min.y;
    // The dragged element gets onMouseDrag whether or not it is visible or the pointer is inside
    // it.
    if (context_->dragged() == this)
        onMouseDrag(lx, ly, dx, dy, mouseState);
    // No hover is taken while anything is dragged, and found keeps elements below an already
    // hovered one from taking it; higher children ran first, so they win over this one.
    if (context_->dragged() == nullptr && visibilityStatus_ && !found && contains(lx, ly))
    {
        becomeMouseOver();
        onMouseMove(lx, ly, dx, dy, mouseState);
        found = true;
    }

    for (; i < count; ++i)
        found = zOrderedChildren_[i]->mouseMove(x, y, dx, dy, mouseState, found) || found;
    return found;
}

bool UIElement::keyDown(Key key)
{
    // Key dispatch ignores z-order and visibility: pre-order, self before children in insertion
    // order, stopping at the first true.
    if (onKeyDown(key))
        return true;
    for (UIElement* child : children_)
        if (child->keyDown(key))
            return true;
    return false;
}

bool UIElement::keyUp(Key key)
{
    if (onKeyUp(key))
        return true;
    for (UIElement* child : children_)
        if (child->keyUp(key))
            return true;
    return false;
}

// ---- Drawing ----

void UIElement::getDrawLists(Vec<UIElement*>& rawList, Vec<UIElement*>& pbrList)
{
    // A hidden element's children are skipped too; an element with both flags lands in both lists.
    if (!visibilityStatus_)
        return;
    if ((flags_ & uiFlagRaw) != 0)
        rawList.pushBack(this);
    if ((flags_ & uiFlagPBR) != 0)
        pbrList.pushBack(this);
    for (UIElement* child : children_)
        child->getDrawLists(rawList, pbrList);
}

void UIElement::renderPrepareLocalRects(const Vec<Box>& rects, Box clipped)
{
    localRects_.clearContents();
    for (const Box& r : rects)
    {
        // Example: clipped (10, 10)-(50, 30) and a dirty rect (0, 0)-(20, 20) overlap in (10,
        // 10)-(20, 20), which becomes (0, 0)-(10, 10) once moved to local coordinates. localRects_
        // belongs to the element, so workers drawing different elements never share it.
        const Box inter = r.intersection(clipped);
        if (!inter.empty())
            localRects_.pushBack(inter.translate(-clipped.min));
    }
}

void UIElement::renderRaw(const Vec<Box>& rects, ImageRef<RGBA> rawBuffer)
{
    const Box clipped = position_.clip(rawBuffer.width, rawBuffer.height);
    if (clipped.empty())
        return;
    renderPrepareLocalRects(rects, clipped);
    // The hook runs only when some dirty rect overlaps the element, which keeps its list
    // non-empty.
    if (!localRects_.empty())
        onDrawRaw(rawBuffer.crop(clipped), localRects_);
}

void UIElement::renderPBR(const Vec<Box>& rects, ImageRef<RGBA> diffuseMap,
                          ImageRef<L16> depthMap, ImageRef<RGBA> materialMap)
{
    const Box clipped = position_.clip(diffuseMap.width, diffuseMap.height);
    if (clipped.empty())
        return;
    renderPrepareLocalRects(rects, clipped);
    if (!localRects_.empty())
        onDrawPBR(diffuseMap.crop(clipped), depthMap.crop(clipped), materialMap.crop(clipped),
                  localRects_);
}

} // namespace plugkit
