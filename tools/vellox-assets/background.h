#pragma once
// The background picture: a warm, lightly textured panel with a dark bar along the bottom,
// the meters' slots with their unlit LEDs, and everything printed on it (captions.h).

#include "image.h"

namespace plugkit
{
class Font;
}

namespace vellox::assetgen
{

struct BackgroundOptions
{
    // Captions, meter marks and dividers; without them only the texture, the bar and the
    // meter slots are drawn (the tests compare the two).
    bool printed = true;
};

// The background at 1200 x 632, opaque. Fatal (stops with a message) when a caption would
// come near an element's box.
Image drawBackground(plugkit::Font& font, const BackgroundOptions& options = {});

} // namespace vellox::assetgen
