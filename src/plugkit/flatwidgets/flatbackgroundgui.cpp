/*
 * Paints the editor's background picture into the areas being redrawn. The constructor decodes the
 * embedded file into the shared picture and stops the program if it fails to decode. Each draw
 * either copies straight from the shared picture, when the editor has its size, or from a
 * per-editor copy. That copy is resampled only when the editor's size differs from the size of the
 * last copy.
 */
#include "plugkit/flatwidgets/flatbackgroundgui.h"

#include "plugkit/core/fatal.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/imageresizer.h"

namespace plugkit
{

FlatBackgroundGUI::FlatBackgroundGUI(const SizeConstraints& sizeConstraints,
                                     const uint8_t* backgroundFile, size_t backgroundFileSize)
    : GUIGraphics(sizeConstraints, uiFlagRaw | uiFlagAnimated)
{
    const PictureFile file{backgroundFile, backgroundFileSize};
    // One picture is held; backgroundImage reads it back as index 0.
    if (!background_.hold(&file, 1))
        fatalError("flatbackgroundgui.cpp: the editor's background picture does not decode");
}

FlatBackgroundGUI::~FlatBackgroundGUI() = default;

void FlatBackgroundGUI::reflow() {}

void FlatBackgroundGUI::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const Box p = position();
    const OwnedImage<RGBA>& picture = backgroundImage();
    // At the picture's own size a resampling would only copy its rows: the shared picture
    // is copied from directly, and no copy of it is kept.
    const bool ownSize = picture.width() == p.width() && picture.height() == p.height();
    // The copy is let go at the picture's own size. A later change of size then makes it differ
    // again, which triggers a fresh resampling.
    if (ownSize)
        resizedBackground_.size(0, 0);
    else if (resizedBackground_.width() != p.width() || resizedBackground_.height() != p.height())
    {
        resizedBackground_.size(p.width(), p.height());
        uiContext()->globalImageResizer()->resize(picture.toRef(), resizedBackground_.toRef(),
                                                  ResizeRecipe::linear4Channel);
        // Counts only real resamplings. Draws at an unchanged size, or at the picture's own size,
        // leave the count unchanged.
        ++backgroundResamplings_;
    }
    // source has the editor's size either way, so each dirty rectangle addresses the same pixels
    // in both source and rawMap.
    const ImageRef<RGBA> source = ownSize ? picture.toRef() : resizedBackground_.toRef();
    for (const Box& rect : dirtyRects)
        copyBox(source, rawMap, rect);
}

} // namespace plugkit
