#pragma once
// Font files of the text tests: the editor's font (fetched by scripts/fetch-font.sh) and
// Debian's DejaVu Sans. Each is read once and kept for the whole test program.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugkit/graphics/font.h"

namespace testfonts
{

inline const std::vector<uint8_t>& fileBytes(const char* path)
{
    static std::map<std::string, std::vector<uint8_t>> loaded;
    auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty()) ADD_FAILURE() << "cannot read " << path;
    return loaded.emplace(path, std::move(bytes)).first->second;
}

inline const std::vector<uint8_t>& editorFontBytes()
{
    return fileBytes(VELLOX_FONT_FILE);
}

inline const std::vector<uint8_t>& dejaVuBytes()
{
    return fileBytes(DEJAVU_SANS_FILE);
}

struct FontDeleter
{
    void operator()(plugkit::Font* f) const { plugkit::destroyFree(f); }
};
using FontPtr = std::unique_ptr<plugkit::Font, FontDeleter>;

inline FontPtr makeFont(const std::vector<uint8_t>& bytes)
{
    return FontPtr(plugkit::mallocNew<plugkit::Font>(bytes.data(), bytes.size()));
}

} // namespace testfonts
