#pragma once
// UIImageSwitch: a two-state switch drawn from two pictures, one for on and one for off,
// bound to a BoolParameter. A click anywhere in its rectangle toggles the parameter (Alt
// sets the default instead) inside an edit that lasts until the button is released; holding
// the button does not toggle again. Every change of the parameter, whoever makes it, redraws
// the switch.
//
// The pictures are given at their own resolution and not owned; the switch keeps copies at
// its own size, remade (straight alpha, sRGB) at every reflow.
//
// [editor thread] unless stated; drawing runs on a worker thread.

#include <cstdint>

#include "plugkit/client/boolparameter.h"
#include "plugkit/client/iparameterlistener.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{

class UIImageSwitch : public UIElement, public IParameterListener
{
public:
    // Neither the parameter nor the pictures are owned; all outlive the switch.
    UIImageSwitch(UIContext* context, BoolParameter* parameter, const OwnedImage<RGBA>* onImage,
                  const OwnedImage<RGBA>* offImage);
    ~UIImageSwitch() override;

    void reflow() override;
    // [worker thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;
    Click onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                       MouseState mouseState) override;
    void onBeginDrag() override;
    // The button was released or the drag cancelled: the edit ends and the next click counts.
    void onStopDrag() override;
    void onMouseDrag(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    void onMouseEnter() override;
    void onMouseExit() override;

    // [any thread] The parameter's current value.
    bool getState() const { return boundParam_->valueAtomic(); }
    // False from a click until the end of the drag it started.
    bool clickArmed() const { return clickArmed_; }
    // Pictures resampled since the switch was made (for tests and diagnostics).
    int64_t picturesResampled() const { return picturesResampled_; }
    BoolParameter* parameter() const { return boundParam_; }

    // IParameterListener [any thread]
    void onParameterChanged(Parameter* sender) override;
    void onBeginParameterEdit(Parameter* sender) override;
    void onEndParameterEdit(Parameter* sender) override;
    void onBeginParameterHover(Parameter* sender) override;
    void onEndParameterHover(Parameter* sender) override;

private:
    BoolParameter* boundParam_;
    const OwnedImage<RGBA>* onImage_;
    const OwnedImage<RGBA>* offImage_;
    OwnedImage<RGBA> resizedOnImage_;
    OwnedImage<RGBA> resizedOffImage_;
    bool clickArmed_ = true;
    int64_t picturesResampled_ = 0;

    // Brackets this switch holds open on its parameter.
    bool editOpen_ = false;
    bool hovered_ = false;
};

} // namespace plugkit
