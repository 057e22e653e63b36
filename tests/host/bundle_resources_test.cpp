// The bundle carries the licence of the font embedded in its module, and the font's own
// copyright notice, in its resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugkit/graphics/fonttables.h"

namespace
{

std::string readFile(const std::string& path)
{
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kResources = std::string(VELLOX_BUNDLE_PATH) + "/Contents/Resources/";

} // namespace

TEST(BundleResources, CarryTheFontsLicenceAsFetched)
{
    // Must be byte-identical to the licence file named by VELLOX_FONT_LICENSE.
    const std::string licence = readFile(kResources + "BigShouldersDisplay-OFL.txt");
    EXPECT_EQ(licence, readFile(VELLOX_FONT_LICENSE));
    EXPECT_NE(licence.find("SIL OPEN FONT LICENSE"), std::string::npos);
}

TEST(BundleResources, CarryTheFontsCopyrightNotice)
{
    const std::string font = readFile(VELLOX_FONT_FILE);
    ASSERT_FALSE(font.empty());
    // The caller owns the returned string and releases it with std::free.
    char* notice = plugkit::readFontCopyrightNotice(reinterpret_cast<const uint8_t*>(font.data()), font.size());
    ASSERT_NE(notice, nullptr);
    // The resource file holds the notice followed by one newline.
    const std::string expected = std::string(notice) + "\n";
    std::free(notice);
    EXPECT_NE(expected.find("Copyright"), std::string::npos);
    EXPECT_EQ(readFile(kResources + "BigShouldersDisplay-COPYRIGHT.txt"), expected);
}
