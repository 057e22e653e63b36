#pragma once
// FlatBackgroundGUI: the editor base of picture-based editors. It paints one background
// picture, resampled to the editor's size, under everything else: the picture is decoded when
// the first editor of the process that shows it is made and shared by every editor that shows
// it (SharedPictures), resampled once per editor size (on the first draw at that size; at the
// picture's own size it is used as it is) and then only copied, row by row, into the areas
// that are redrawn. The picture is opaque, so nothing drawn before it shows through.
//
// The product's editor derives from it and lays out its widgets in reflow.
//
// [main thread] unless stated; drawing runs on a worker thread.

#include <cstddef>
#include <cstdint>

#include "plugkit/flatwidgets/sharedpictures.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/gui/sizeconstraints.h"

namespace plugkit
{

class FlatBackgroundGUI : public GUIGraphics
{
public:
    // `backgroundFile` holds one JPEG or PNG file. It is part of the program: a file that
    // does not decode is a programming error (fatal). The bytes must live as long as the
    // program (they name the shared picture).
    FlatBackgroundGUI(const SizeConstraints& sizeConstraints, const uint8_t* backgroundFile,
                      size_t backgroundFileSize);
    ~FlatBackgroundGUI() override;

    // Nothing here; the product's editor lays out its widgets.
    void reflow() override;
    // [worker thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;

    // The decoded picture at its own size, shared with the process's other editors.
    const OwnedImage<RGBA>& backgroundImage() const { return background_.picture(0); }
    // Times the picture was resampled to a new editor size (for tests and diagnostics).
    int64_t backgroundResamplings() const { return backgroundResamplings_; }

private:
    SharedPictures background_;
    OwnedImage<RGBA> resizedBackground_;
    int64_t backgroundResamplings_ = 0;
};

} // namespace plugkit
