#pragma once
// A picture of the whole editor at scale 1 as the pictures will look in it: the background
// with every knob, switch, label, menu, meter and the grip drawn over it in a plausible
// state. For people to judge the pictures by; the editor itself is not involved.

#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace plugkit
{
class Font;
}

namespace vellox::assetgen
{

// `pictures` maps picture names to decoded-equivalent images (the generator's own).
Image drawPreview(plugkit::Font& font, const std::map<std::string, Image>& pictures);

} // namespace vellox::assetgen
