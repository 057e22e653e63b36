#include "plugkit/flatwidgets/flatbackgroundgui.h"

#include "plugkit/core/fatal.h"
#include "plugkit/flatwidgets/picturedecoder.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/imageresizer.h"

namespace plugkit
{

FlatBackgroundGUI::FlatBackgroundGUI(const SizeConstraints& sizeConstraints,
                                     const uint8_t* backgroundFile, size_t backgroundFileSize)
    : GUIGraphics(sizeConstraints, uiFlagRaw | uiFlagAnimated)
{
    if (!decodePicture(backgroundFile, backgroundFileSize, backgroundImage_))
        fatalError("the editor's background picture does not decode");
}

FlatBackgroundGUI::~FlatBackgroundGUI() = default;

void FlatBackgroundGUI::reflow() {}

void FlatBackgroundGUI::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const Box p = position();
    if (resizedBackground_.width() != p.width() || resizedBackground_.height() != p.height())
    {
        resizedBackground_.size(p.width(), p.height());
        uiContext()->globalImageResizer()->resize(backgroundImage_.toRef(),
                                                  resizedBackground_.toRef(),
                                                  ResizeRecipe::linear4Channel);
        ++backgroundResamplings_;
    }
    for (const Box& rect : dirtyRects)
        copyBox(resizedBackground_.toRef(), rawMap, rect);
}

} // namespace plugkit
