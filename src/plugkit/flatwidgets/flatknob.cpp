/*
 * Implements the filmstrip knob. The frame to draw comes from filmstripFrame on the parameter's
 * normalised value. When the knob is not at the strip's frame size, frames are resampled one at a
 * time into resizedFilmstrip_, and a byte per frame in frameCached_ records which frames are
 * there. Mouse drags, the wheel and default resets each open an edit on the parameter and close it
 * later. The dragging_, wheelEditOpen_ and hovered_ flags record which brackets are open, so the
 * destructor can close any that remain.
 */
#include "plugkit/flatwidgets/flatknob.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/flatwidgets/filmstripframe.h"
#include "plugkit/flatwidgets/knobhitarea.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/imageresizer.h"
#include "plugkit/gui/uicontext.h"

namespace plugkit
{

namespace
{

// These are the only parameter kinds setNormalizedFromGUI and resetToDefault know how to set.
bool isKnobParameter(Parameter* p)
{
    return parameterCast<FloatParameter>(p) != nullptr ||
           parameterCast<IntegerParameter>(p) != nullptr;
}

} // namespace

UIFilmstripKnob::UIFilmstripKnob(UIContext* context, Parameter* parameter,
                                 const OwnedImage<RGBA>* filmstrip, int32_t frameCount,
                                 float sensivity)
    : UIElement(context, uiFlagRaw), boundParam_(parameter), filmstrip_(filmstrip),
      frameCount_(frameCount), sensivity_(sensivity)
{
    if (!isKnobParameter(parameter))
        fatalError("a filmstrip knob needs a float or integer parameter");
    if (filmstrip == nullptr || frameCount < 1)
        fatalError("a filmstrip knob needs a filmstrip of at least one frame");
    // One flag byte per frame: 0 means the frame has not yet been resampled into the copy at its
    // current size.
    frameCached_ = static_cast<uint8_t*>(safeMalloc(size_t(frameCount)));
    std::memset(frameCached_, 0, size_t(frameCount));
    boundParam_->addListener(this);
}

UIFilmstripKnob::~UIFilmstripKnob()
{
    boundParam_->removeListener(this);
    // Brackets still open (the editor went away mid-gesture) are closed, or the host would
    // keep refusing automation of this parameter.
    endWheelGesture();
    // Brackets are closed in the reverse of the order a drag over a hovered knob opens them.
    if (dragging_)
    {
        dragging_ = false;
        boundParam_->endParamEdit();
    }
    if (hovered_)
    {
        hovered_ = false;
        boundParam_->endParamHover();
    }
    std::free(frameCached_);
}

void UIFilmstripKnob::reflow()
{
    sizeFilmstripCopy();
}

bool UIFilmstripKnob::showsStripItself() const
{
    const Box p = position();
    // Integer division: a 640-row strip of 64 frames has 10-row frames, so a knob 10 pixels high
    // and as wide as the strip matches it.
    return filmstrip_->width() == p.width() && filmstrip_->height() / frameCount_ == p.height();
}

void UIFilmstripKnob::sizeFilmstripCopy()
{
    const Box p = position();
    const int32_t width = p.width();
    const int32_t height = p.height();
    if (showsStripItself())
    {
        // At the strip's own size a resampled frame would be a copy of the strip's rows: the
        // frames are blended from the strip itself (shared by every knob and editor that
        // shows it), and no copy is kept.
        if (resizedFilmstrip_.width() != 0 || resizedFilmstrip_.height() != 0)
        {
            resizedFilmstrip_.size(0, 0);
            std::memset(frameCached_, 0, size_t(frameCount_));
        }
        return;
    }
    // The copy already has the right size, so the frames cached so far stay valid.
    if (resizedFilmstrip_.width() == width &&
        int64_t(resizedFilmstrip_.height()) == int64_t(height) * frameCount_)
        return;
    // The product is taken in 64 bits so that a tall knob with many frames cannot overflow before
    // the check.
    const int64_t stripHeight = int64_t(height) * frameCount_;
    if (stripHeight > INT32_MAX)
        fatalError("filmstrip copy too tall");
    resizedFilmstrip_.size(width, int32_t(stripHeight));
    // A resized copy holds no valid frames, so every frame has to be resampled again when it is
    // next shown.
    std::memset(frameCached_, 0, size_t(frameCount_));
}

void UIFilmstripKnob::setCurrentImage()
{
    const double v = boundParam_->getNormalized();
    // filmstripFrame maps NaN and out-of-range values to the first or last frame, so the index is
    // always valid.
    currentFrame_ = filmstripFrame(v, frameCount_);
    const OwnedImage<RGBA>& strip = showsStripItself() ? *filmstrip_ : resizedFilmstrip_;
    const int32_t frameHeight = strip.height() / frameCount_;
    // For example, with 40-row frames, frame 3 covers rows 120 to 159.
    frameRect_.min = Vector{0, currentFrame_ * frameHeight};
    frameRect_.max = Vector{strip.width(), frameRect_.min.y + frameHeight};
    cacheImage(currentFrame_);
}

void UIFilmstripKnob::cacheImage(int32_t frame)
{
    // At the strip's own size there is no copy to fill, so nothing is resampled.
    if (frame < 0 || frame >= frameCount_ || frameCached_[frame] != 0 || showsStripItself())
        return;
    const ImageRef<RGBA> strip = filmstrip_->toRef();
    const int32_t sourceHeight = strip.height / frameCount_;
    // The copy's frame height equals the knob's height, as set by sizeFilmstripCopy.
    const int32_t copyHeight = resizedFilmstrip_.height() / frameCount_;
    const ImageRef<RGBA> source =
        strip.crop(Box::fromXYWH(0, frame * sourceHeight, strip.width, sourceHeight));
    const ImageRef<RGBA> destination = resizedFilmstrip_.toRef().crop(
        Box::fromXYWH(0, frame * copyHeight, resizedFilmstrip_.width(), copyHeight));
    context()->globalImageResizer()->resize(source, destination, ResizeRecipe::linear4Channel);
    frameCached_[frame] = 1;
    ++framesResampled_;
}

void UIFilmstripKnob::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    // The copy is sized at reflow; this only matters for a knob drawn before its first one.
    sizeFilmstripCopy();
    setCurrentImage();
    const OwnedImage<RGBA>& strip = showsStripItself() ? *filmstrip_ : resizedFilmstrip_;
    const ImageRef<RGBA> frame = strip.toRef().crop(frameRect_);
    for (const Box& rect : dirtyRects)
        alphaBlendOver(frame, rawMap, rect);
}

Click UIFilmstripKnob::onMouseClick(int32_t x, int32_t y, MouseButton, bool isDoubleClick,
                                    MouseState mouseState)
{
    const Box p = position();
    if (!KnobHitArea::forSize(p.width(), p.height()).contains(x, y))
        return clickUnhandled;
    // Any open wheel edit is closed first, so that the drag's edit does not overlap it.
    endWheelGesture();
    if (isDoubleClick || mouseState.altPressed)
        resetToDefault();
    // The drag starts from the value after any reset.
    drag_.start(float(boundParam_->getNormalized()));
    return clickStartDrag;
}

void UIFilmstripKnob::resetToDefault()
{
    boundParam_->beginParamEdit();
    if (FloatParameter* f = parameterCast<FloatParameter>(boundParam_))
        f->setFromGUI(f->defaultValue());
    else if (IntegerParameter* i = parameterCast<IntegerParameter>(boundParam_))
        i->setFromGUI(i->defaultValue());
    boundParam_->endParamEdit();
}

void UIFilmstripKnob::setNormalizedFromGUI(float normalized)
{
    if (FloatParameter* f = parameterCast<FloatParameter>(boundParam_))
        f->setFromGUINormalized(normalized);
    else if (IntegerParameter* i = parameterCast<IntegerParameter>(boundParam_))
        i->setFromGUINormalized(normalized);
    else
        fatalError("a filmstrip knob needs a float or integer parameter");
}

void UIFilmstripKnob::onMouseDrag(int32_t, int32_t y, int32_t, int32_t dy, MouseState mouseState)
{
    if (disabled_)
        return;
    float n;
    if (mouseState.altPressed)
        n = float(boundParam_->getNormalizedDefault());
    else
        n = drag_.proposed(float(dy), float(position().height()), sensivity_,
                           mouseState.ctrlPressed || mouseState.shiftPressed);
    // follow reports whether the value moved; the parameter is set only then, which holds it at an
    // end until the mouse comes back.
    if (drag_.follow(float(y), n))
        setNormalizedFromGUI(drag_.value());
}

void UIFilmstripKnob::onBeginDrag()
{
    if (!dragging_)
    {
        dragging_ = true;
        // Only one edit is opened per drag, even if onBeginDrag is called again.
        boundParam_->beginParamEdit();
    }
    setDirtyWhole(layerByFlags);
}

void UIFilmstripKnob::onStopDrag()
{
    if (dragging_)
    {
        dragging_ = false;
        boundParam_->endParamEdit();
    }
    clearCrosspoints();
    setDirtyWhole(layerByFlags);
}

bool UIFilmstripKnob::onMouseWheel(int32_t x, int32_t y, int32_t, int32_t wheelDeltaY,
                                   MouseState mouseState)
{
    // The wheel is ignored during a drag, so the two kinds of edit never run at once. Returning
    // false lets the event go to other elements.
    if (disabled_ || dragging_ || wheelDeltaY == 0)
        return false;
    const Box p = position();
    if (!KnobHitArea::forSize(p.width(), p.height()).contains(x, y))
        return false;
    if (!wheelEditOpen_)
    {
        wheelEditOpen_ = true;
        boundParam_->beginParamEdit();
        // The gesture accumulates its own value in wheelValue_ rather than re-reading the
        // parameter for each notch.
        wheelValue_ = float(boundParam_->getNormalized());
    }
    // Each notch restarts the rest count in animate.
    wheelRest_ = 0.0;
    const float k = (mouseState.ctrlPressed || mouseState.shiftPressed) ? 0.1f : 1.0f;
    // One notch at sensitivity 1 moves the value by 0.1; with Ctrl or Shift it moves by 0.01.
    float n = wheelValue_ + float(wheelDeltaY) * kWheelNotch * k * sensivity_;
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    // At an end the clamped value stops changing, so no further set is made.
    if (n != wheelValue_)
    {
        wheelValue_ = n;
        setNormalizedFromGUI(n);
    }
    return true;
}

void UIFilmstripKnob::endWheelGesture()
{
    if (!wheelEditOpen_)
        return;
    wheelEditOpen_ = false;
    boundParam_->endParamEdit();
}

void UIFilmstripKnob::animate(double dt, double time)
{
    if (wheelEditOpen_)
    {
        // The gesture ends once 0.5 s of animation time has accumulated without a notch.
        wheelRest_ += dt;
        if (wheelRest_ >= kWheelGestureRest)
            endWheelGesture();
    }
    UIElement::animate(dt, time);
}

void UIFilmstripKnob::onMouseMove(int32_t, int32_t, int32_t, int32_t, MouseState) {}

void UIFilmstripKnob::onMouseEnter()
{
    if (hovered_)
        return;
    hovered_ = true;
    boundParam_->beginParamHover();
}

void UIFilmstripKnob::onMouseExit()
{
    // Leaving the knob closes the wheel edit even if hover was never opened.
    endWheelGesture();
    if (!hovered_)
        return;
    hovered_ = false;
    boundParam_->endParamHover();
}

void UIFilmstripKnob::onParameterChanged(Parameter*)
{
    // This can run on any thread, so it only marks the knob for redrawing; the frame is chosen at
    // the next draw.
    setDirtyWhole(layerByFlags);
}

void UIFilmstripKnob::onBeginParameterEdit(Parameter*) {}
void UIFilmstripKnob::onEndParameterEdit(Parameter*) {}
void UIFilmstripKnob::onBeginParameterHover(Parameter*) {}
void UIFilmstripKnob::onEndParameterHover(Parameter*) {}

} // namespace plugkit
