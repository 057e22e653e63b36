/*
 * Provides a test element that logs its input hooks and answers them from public fields. record is
 * the only path into the shared log, and it does nothing when the log pointer is null. reflow and
 * onDrawRaw are not logged; they count into reflows and rawDraws, and onDrawRaw also keeps a copy
 * of its rectangles. addRecording creates an element with mallocNew in the parent's context, sets
 * its z order, adds it to the parent and then positions it.
 */
#pragma once
// RecordingElement: an element that writes every hook call into a shared log ("name.hook")
// and answers clicks, wheels and keys as told.

#include <string>
#include <vector>

#include "plugkit/core/memory.h"
#include "plugkit/gui/uicontext.h"
#include "plugkit/gui/uielement.h"

namespace guitest
{

using namespace plugkit;

using Log = std::vector<std::string>;

class RecordingElement : public UIElement
{
public:
    RecordingElement(UIContext* context, Log* log, std::string name, uint32_t flags = uiFlagRaw)
        : UIElement(context, flags), log_(log), name_(std::move(name))
    {
    }

    // onMouseClick returns this, so a test sets it beforehand to decide how a click is treated.
    Click clickAnswer = clickHandled;
    bool wheelAnswer = true;
    // Both onKeyDown and onKeyUp return this one value.
    bool keyAnswer = false;
    int reflows = 0;
    int rawDraws = 0;
    std::vector<Box> lastRawRects;
    // Stays {-1, -1} until a click arrives; lastDrag works the same way for drags.
    Vector lastClick{-1, -1};
    Vector lastDrag{-1, -1};

    void reflow() override { ++reflows; }
    void onMouseEnter() override { record("enter"); }
    void onMouseExit() override { record("exit"); }
    Click onMouseClick(int32_t x, int32_t y, MouseButton, bool, MouseState) override
    {
        record("click");
        lastClick = {x, y};
        return clickAnswer;
    }
    bool onMouseWheel(int32_t, int32_t, int32_t, int32_t, MouseState) override
    {
        record("wheel");
        return wheelAnswer;
    }
    void onMouseMove(int32_t, int32_t, int32_t, int32_t, MouseState) override { record("move"); }
    void onBeginDrag() override { record("beginDrag"); }
    void onStopDrag() override { record("stopDrag"); }
    void onMouseDrag(int32_t x, int32_t y, int32_t, int32_t, MouseState) override
    {
        record("drag");
        lastDrag = {x, y};
    }
    void onFocusEnter() override { record("focusEnter"); }
    void onFocusExit() override { record("focusExit"); }
    bool onKeyDown(Key) override
    {
        record("keyDown");
        return keyAnswer;
    }
    bool onKeyUp(Key) override
    {
        record("keyUp");
        return keyAnswer;
    }
    void onAnimate(double, double) override { record("animate"); }
    // Counts the call and stores the rectangles but writes nothing into the raw image.
    void onDrawRaw(ImageRef<RGBA>, const Vec<Box>& rects) override
    {
        ++rawDraws;
        lastRawRects.assign(rects.begin(), rects.end());
    }

    const std::string& name() const { return name_; }

private:
    // With a null log, elements can be made without anyone reading their hooks.
    void record(const char* hook)
    {
        if (log_ != nullptr)
            log_->push_back(name_ + "." + hook);
    }

    Log* log_;
    std::string name_;
};

// Adds a new RecordingElement at `box` under `parent` and returns it.
inline RecordingElement* addRecording(UIElement* parent, Log* log, const char* name, Box box,
                                      uint32_t flags = uiFlagRaw, int32_t z = 0)
{
    // The context is taken from the parent, and the z order is set before the element is added.
    auto* e = mallocNew<RecordingElement>(parent->context(), log, name, flags);
    e->setZOrder(z);
    parent->addChild(e);
    e->setPosition(box);
    return e;
}

} // namespace guitest
