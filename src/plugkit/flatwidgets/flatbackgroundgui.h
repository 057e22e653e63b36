#pragma once
// FlatBackgroundGUI: the editor base of picture-based editors. It paints one background
// picture, resampled to the editor's size, under everything else: the picture is decoded once
// when the editor is made, resampled once per editor size (on the first draw at that size)
// and then only copied, row by row, into the areas that are redrawn. The picture is opaque,
// so nothing drawn before it shows through.
//
// The product's editor derives from it and lays out its widgets in reflow.
//
// [main thread] unless stated; drawing runs on a worker thread.

#include <cstddef>
#include <cstdint>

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
    // does not decode is a programming error (fatal). The bytes are not kept.
    FlatBackgroundGUI(const SizeConstraints& sizeConstraints, const uint8_t* backgroundFile,
                      size_t backgroundFileSize);
    ~FlatBackgroundGUI() override;

    // Nothing here; the product's editor lays out its widgets.
    void reflow() override;
    // [worker thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;

    // The decoded picture at its own size.
    const OwnedImage<RGBA>& backgroundImage() const { return backgroundImage_; }
    // Times the picture was resampled to a new editor size (for tests and diagnostics).
    int64_t backgroundResamplings() const { return backgroundResamplings_; }

private:
    OwnedImage<RGBA> backgroundImage_;
    OwnedImage<RGBA> resizedBackground_;
    int64_t backgroundResamplings_ = 0;
};

} // namespace plugkit
