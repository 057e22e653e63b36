#pragma once
// UIFilmstripKnob: a knob drawn from a filmstrip, a tall picture holding every position of
// the knob as one frame (frame 0 at the top). It shows the frame of its parameter's value,
// follows the mouse while dragged, resets to the default on a double click or an Alt click,
// and turns with the mouse wheel.
//
// The filmstrip is given at its own resolution and not owned. The knob keeps a copy at its
// own size, frame by frame: a frame is resampled the first time it is shown after a size
// change, never the whole strip at once.
//
// Mouse: only clicks inside the circle inscribed in the knob's centred square count. A drag
// moves the value by (pixels / knob height) x sensitivity, up raising it; Ctrl or Shift make
// it ten times finer; Alt holds it at the default. Past either end the value stays there until
// the mouse comes back to where the end was reached (knobdrag.h). A wheel notch moves the
// value as far as a drag of a tenth of the knob's height; the notches of one gesture form one
// edit, which ends when the wheel has rested for kWheelGestureRest seconds of animation time,
// when the mouse leaves the knob or clicks it.
//
// Every change of the parameter, whoever makes it, redraws the knob.
//
// [editor thread] unless stated; drawing runs on a worker thread.

#include <cstdint>

#include "plugkit/client/iparameterlistener.h"
#include "plugkit/client/parameter.h"
#include "plugkit/flatwidgets/knobdrag.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{

class UIFilmstripKnob : public UIElement, public IParameterListener
{
public:
    // Seconds of animation time without a wheel notch that end a wheel edit.
    static constexpr double kWheelGestureRest = 0.5;
    // A notch moves the value like a drag of this fraction of the knob's height.
    static constexpr float kWheelNotch = 0.1f;

    // `parameter` is a float or integer parameter (anything else is a programming error);
    // `filmstrip` holds `frameCount` (at least 1) frames stacked vertically, each
    // filmstrip height / frameCount rows high. Neither is owned; both outlive the knob.
    UIFilmstripKnob(UIContext* context, Parameter* parameter, const OwnedImage<RGBA>* filmstrip,
                    int32_t frameCount, float sensivity);
    ~UIFilmstripKnob() override;

    void reflow() override;
    // [worker thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;
    Click onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                       MouseState mouseState) override;
    bool onMouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                      MouseState mouseState) override;
    void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    // Counts down the rest of a wheel edit; the knob has no animation of its own.
    void animate(double dt, double time) override;

    float sensivity() const { return sensivity_; }
    void sensivity(float value) { sensivity_ = value; }
    // From now on drags and the wheel change nothing.
    void disable() { disabled_ = true; }
    void clearCrosspoints() { drag_.clearCrosspoints(); }

    // [worker thread] Chooses the frame of the parameter's current value and makes sure it
    // is resampled.
    void setCurrentImage();
    // [worker thread] Resamples frame `frame` into the knob's copy unless it is there already
    // (nothing at the strip's own size).
    void cacheImage(int32_t frame);
    // Whether the knob has the size of the strip's frames: it then blends them from the strip
    // itself and keeps no copy (nothing is resampled).
    bool showsStripItself() const;

    int32_t frameCount() const { return frameCount_; }
    // The frame chosen at the last draw.
    int32_t currentFrame() const { return currentFrame_; }
    // Frames resampled since the knob was made (for tests and diagnostics).
    int64_t framesResampled() const { return framesResampled_; }
    Parameter* parameter() const { return boundParam_; }

    // IParameterListener [any thread]
    void onParameterChanged(Parameter* sender) override;
    void onBeginParameterEdit(Parameter* sender) override;
    void onEndParameterEdit(Parameter* sender) override;
    void onBeginParameterHover(Parameter* sender) override;
    void onEndParameterHover(Parameter* sender) override;

private:
    // Re-sizes the knob's copy of the strip when the knob's size changed, forgetting every
    // cached frame (lets the copy go at the strip's own size).
    void sizeFilmstripCopy();
    // Sets the parameter from a normalised value (float or integer kind).
    void setNormalizedFromGUI(float normalized);
    void resetToDefault();
    void endWheelGesture();

    Parameter* boundParam_;
    const OwnedImage<RGBA>* filmstrip_;
    OwnedImage<RGBA> resizedFilmstrip_;
    int32_t frameCount_;
    int32_t currentFrame_ = 0;
    Box frameRect_{};
    float sensivity_;
    KnobDrag drag_;
    bool disabled_ = false;
    uint8_t* frameCached_ = nullptr; // frameCount_ flags
    int64_t framesResampled_ = 0;

    // Edit and hover brackets this knob holds open on its parameter.
    bool dragging_ = false;
    bool hovered_ = false;
    bool wheelEditOpen_ = false;
    float wheelValue_ = 0.0f;
    double wheelRest_ = 0.0;
};

} // namespace plugkit
