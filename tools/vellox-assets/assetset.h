#pragma once
// Every picture of the editor, drawn and encoded in the order of the layout's picture table.

#include <cstdint>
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

struct EncodedFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// JPEG quality of the background.
inline constexpr int kBackgroundQuality = 92;

// The pictures, encoded; when `images` is given it receives each picture's pixels as well.
std::vector<EncodedFile> generatePictures(plugkit::Font& font, std::map<std::string, Image>* images = nullptr);

// A C++ source that defines kEmbeddedAssets (editor/assets.h) over the given files.
std::string embeddingSource(const std::vector<EncodedFile>& files);

} // namespace vellox::assetgen
