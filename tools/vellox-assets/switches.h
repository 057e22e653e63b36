#pragma once
// The switch pictures: a power symbol (a circle open at the top, crossed by a bar) in one
// colour on a transparent ground. The on picture glows a little around the red symbol.

#include "editor/layout.h"
#include "image.h"

namespace vellox::assetgen
{

// One of switchOn, switchOffDark, switchOffLight, at its size, with transparent pixels
// carrying their nearest opaque colour.
Image drawSwitch(PictureId id);

} // namespace vellox::assetgen
