/*
 * Implements the image switch. Reflow resamples both pictures to the switch's size, and each draw
 * blends the picture for the parameter's current value. A click opens an edit and sets the
 * parameter. The edit stays open until onStopDrag, and clickArmed_ blocks further clicks until
 * then. Hover and edit brackets are tracked so that the destructor can close any still open.
 */
#include "plugkit/flatwidgets/flatswitch.h"

#include "plugkit/core/fatal.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/imageresizer.h"
#include "plugkit/gui/uicontext.h"

namespace plugkit
{

UIImageSwitch::UIImageSwitch(UIContext* context, BoolParameter* parameter,
                             const OwnedImage<RGBA>* onImage, const OwnedImage<RGBA>* offImage)
    : UIElement(context, uiFlagRaw), boundParam_(parameter), onImage_(onImage),
      offImage_(offImage)
{
    // All three pointers are dereferenced without further checks from here on.
    if (parameter == nullptr || onImage == nullptr || offImage == nullptr)
        fatalError("an image switch needs a bool parameter and two pictures");
    boundParam_->addListener(this);
}

UIImageSwitch::~UIImageSwitch()
{
    boundParam_->removeListener(this);
    // Brackets still open (the editor went away with the button down) are closed, or the
    // host would keep refusing automation of this parameter.
    if (editOpen_)
    {
        editOpen_ = false;
        boundParam_->endParamEdit();
    }
    if (hovered_)
    {
        hovered_ = false;
        boundParam_->endParamHover();
    }
}

void UIImageSwitch::reflow()
{
    const Box p = position();
    ImageResizer* resizer = context()->globalImageResizer();
    // Both pictures are resampled at every reflow, even when the size has not changed, and the
    // counter goes up by 2 each time.
    resizedOnImage_.size(p.width(), p.height());
    resizer->resize(onImage_->toRef(), resizedOnImage_.toRef(), ResizeRecipe::sRGBWithAlpha);
    resizedOffImage_.size(p.width(), p.height());
    resizer->resize(offImage_->toRef(), resizedOffImage_.toRef(), ResizeRecipe::sRGBWithAlpha);
    picturesResampled_ += 2;
}

void UIImageSwitch::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    // getState reads the value atomically, because drawing runs on a worker thread.
    const ImageRef<RGBA> picture = getState() ? resizedOnImage_.toRef() : resizedOffImage_.toRef();
    for (const Box& rect : dirtyRects)
        alphaBlendOver(picture, rawMap, rect);
}

Click UIImageSwitch::onMouseClick(int32_t, int32_t, MouseButton, bool, MouseState mouseState)
{
    // A click during the drag that an earlier click started does not toggle again.
    if (!clickArmed_)
        return clickUnhandled;
    // editOpen_ keeps the edit from being opened twice.
    if (!editOpen_)
    {
        editOpen_ = true;
        boundParam_->beginParamEdit();
    }
    // Alt sets the default value, which may leave the state unchanged.
    if (mouseState.altPressed)
        boundParam_->setFromGUI(boundParam_->defaultValue());
    else
        boundParam_->setFromGUI(!boundParam_->value());
    clickArmed_ = false;
    return clickStartDrag;
}

void UIImageSwitch::onStopDrag()
{
    if (editOpen_)
    {
        editOpen_ = false;
        boundParam_->endParamEdit();
    }
    // The switch is re-armed here, and only here, so each release allows exactly one more toggle.
    clickArmed_ = true;
}

void UIImageSwitch::onBeginDrag() {}
void UIImageSwitch::onMouseDrag(int32_t, int32_t, int32_t, int32_t, MouseState) {}
void UIImageSwitch::onMouseMove(int32_t, int32_t, int32_t, int32_t, MouseState) {}

void UIImageSwitch::onMouseEnter()
{
    if (!hovered_)
    {
        hovered_ = true;
        boundParam_->beginParamHover();
    }
    // Redrawn on enter, and likewise on exit, even though the same picture is drawn in either
    // case.
    setDirtyWhole(layerByFlags);
}

void UIImageSwitch::onMouseExit()
{
    if (hovered_)
    {
        hovered_ = false;
        boundParam_->endParamHover();
    }
    setDirtyWhole(layerByFlags);
}

void UIImageSwitch::onParameterChanged(Parameter*)
{
    setDirtyWhole(layerByFlags);
}

void UIImageSwitch::onBeginParameterEdit(Parameter*) {}
void UIImageSwitch::onEndParameterEdit(Parameter*) {}
void UIImageSwitch::onBeginParameterHover(Parameter*) {}
void UIImageSwitch::onEndParameterHover(Parameter*) {}

} // namespace plugkit
