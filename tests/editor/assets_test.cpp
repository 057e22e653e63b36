#include "editor/assets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/layout.h"
#include "plugkit/flatwidgets/picturedecoder.h"
#include "plugkit/graphics/imageresizer.h"
#include "plugkit/graphics/ownedimage.h"

using namespace vellox;
using plugkit::RGBA;

namespace
{

struct Picture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<RGBA> pixels;

    const RGBA& at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    plugkit::ImageRef<RGBA> ref() const
    {
        return {width, height, int64_t(width) * 4, const_cast<RGBA*>(pixels.data())};
    }
};

// Decoded as the editor decodes it.
Picture decode(const EmbeddedAsset& asset)
{
    plugkit::OwnedImage<RGBA> image;
    Picture p;
    if (!plugkit::decodePicture(asset.data, asset.size, image)) return p;
    p.width = image.width();
    p.height = image.height();
    for (int32_t y = 0; y < p.height; ++y)
        p.pixels.insert(p.pixels.end(), image.scanline(y), image.scanline(y) + p.width);
    return p;
}

const Picture& picture(PictureId id)
{
    static std::vector<Picture> cache(kPictureCount);
    Picture& p = cache[size_t(id)];
    if (p.pixels.empty())
    {
        const EmbeddedAsset* asset = findEmbeddedAsset(pictureInfo(id).name);
        if (asset != nullptr) p = decode(*asset);
    }
    return p;
}

Picture frameOf(PictureId id, int32_t frame)
{
    const PictureInfo& info = pictureInfo(id);
    const Picture& strip = picture(id);
    Picture f;
    f.width = info.frameWidth;
    f.height = info.frameHeight;
    const RGBA* first = &strip.at(0, frame * info.frameHeight);
    f.pixels.assign(first, first + size_t(f.width) * size_t(f.height));
    return f;
}

int saturation(RGBA c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// How much of a pixel shows the ring's fill: the bright, saturated colour that no other part
// of a ring knob has (its track, cap, pointer and shadow are greys and dim browns).
double fillAmount(RGBA c)
{
    const int brightest = std::max({c.r, c.g, c.b});
    return double(c.a) / 255.0 * std::clamp((saturation(c) - 60) / 80.0, 0.0, 1.0) *
           std::clamp((brightest - 100) / 60.0, 0.0, 1.0);
}

constexpr PictureId kRings[] = {PictureId::gainRing, PictureId::redRing, PictureId::mixRing};
constexpr PictureId kFilmstrips[] = {PictureId::gainRing, PictureId::redRing, PictureId::mixRing,
                                     PictureId::centredDisc, PictureId::disc};

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(EmbeddedPictures, HaveTheSizesAndFormatsOfTheTable)
{
    for (const PictureInfo& info : kPictures)
    {
        if (info.id == PictureId::none) continue;
        SCOPED_TRACE(info.name);
        const EmbeddedAsset* asset = findEmbeddedAsset(info.name);
        ASSERT_NE(asset, nullptr);
        const Picture& p = picture(info.id);
        EXPECT_EQ(p.width, info.frameWidth);
        EXPECT_EQ(p.height, info.frameHeight * info.frames);
        const uint8_t* d = asset->data;
        if (info.format == PictureFormat::png)
        {
            ASSERT_GT(asset->size, 26u);
            EXPECT_EQ(d[1], 'P');
            EXPECT_EQ(d[24], 8); // bit depth
            EXPECT_EQ(d[25], 6); // colour type: RGBA
        }
        else
        {
            // Baseline: a start-of-frame 0 segment with three components, no progressive one.
            ASSERT_GT(asset->size, 4u);
            EXPECT_EQ(d[0], 0xFF);
            EXPECT_EQ(d[1], 0xD8);
            int baselineComponents = -1;
            bool progressive = false;
            for (size_t i = 2; i + 9 < asset->size && d[i] == 0xFF && d[i + 1] != 0xDA;)
            {
                const size_t length = size_t(d[i + 2]) << 8 | d[i + 3];
                if (d[i + 1] == 0xC0) baselineComponents = d[i + 9];
                if (d[i + 1] == 0xC2) progressive = true;
                i += 2 + length;
            }
            EXPECT_EQ(baselineComponents, 3);
            EXPECT_FALSE(progressive);
            // The panel is opaque everywhere.
            for (const RGBA& px : p.pixels) ASSERT_EQ(px.a, 255);
        }
    }
}

TEST(EmbeddedPictures, CarryTheEditorsFont)
{
    const EmbeddedAsset* font = findEmbeddedAsset(kFontAssetName);
    ASSERT_NE(font, nullptr);
    const std::vector<uint8_t> file = readFile(VELLOX_FONT_FILE);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::vector<uint8_t>(font->data, font->data + font->size), file);
    EXPECT_EQ(findEmbeddedAsset("no-such-picture.png"), nullptr);
}

// Frame 0 shows no fill, the last frame fills every pixel of the band, and in between the fill
// grows with every frame, clockwise from the lower left: what each step of ten frames adds
// lies at the angle the value has reached.
TEST(RingFilmstrips, FillClockwiseFromEmptyToFull)
{
    constexpr double kPi = 3.14159265358979;
    for (const PictureId id : kRings)
    {
        const PictureInfo& info = pictureInfo(id);
        SCOPED_TRACE(info.name);
        const double half = info.frameWidth / 2.0;

        std::vector<double> amount(size_t(info.frames));
        for (int32_t f = 0; f < info.frames; ++f)
        {
            const Picture frame = frameOf(id, f);
            for (const RGBA& c : frame.pixels) amount[size_t(f)] += fillAmount(c);
        }
        EXPECT_LT(amount[0], 0.5);
        for (int32_t f = 1; f < info.frames; ++f)
            EXPECT_GT(amount[size_t(f)], amount[size_t(f) - 1]) << "frame " << f;

        // Every pixel of the band that shows the dark track in frame 0 shows the fill in the
        // last one.
        const Picture empty = frameOf(id, 0), full = frameOf(id, info.frames - 1);
        int trackPixels = 0;
        for (int32_t y = 0; y < empty.height; ++y)
            for (int32_t x = 0; x < empty.width; ++x)
            {
                const RGBA c = empty.at(x, y);
                const double d = std::hypot(x + 0.5 - half, y + 0.5 - half);
                if (c.a < 255 || saturation(c) >= 40 || std::max({c.r, c.g, c.b}) >= 110 || d < 0.75 * half)
                    continue;
                ++trackPixels;
                EXPECT_GE(saturation(full.at(x, y)), 120) << "(" << x << ", " << y << ")";
            }
        EXPECT_GT(trackPixels, info.frameWidth * 4);

        for (int32_t f = 0; f + 10 < info.frames; f += 10)
        {
            const Picture before = frameOf(id, f), after = frameOf(id, f + 10);
            double sx = 0, sy = 0, sw = 0;
            for (int32_t y = 0; y < before.height; ++y)
                for (int32_t x = 0; x < before.width; ++x)
                {
                    const double w = fillAmount(after.at(x, y)) - fillAmount(before.at(x, y));
                    sx += w * (x + 0.5 - half);
                    sy += w * (y + 0.5 - half);
                    sw += w;
                }
            ASSERT_GT(sw, 0.0);
            // y grows downward: angles turn clockwise on screen; 135 degrees is the lower left.
            const double expected = (135.0 + 270.0 * (f + 5) / 100.0) * kPi / 180.0;
            double difference = std::atan2(sy, sx) - expected;
            difference = std::remainder(difference, 2.0 * kPi);
            EXPECT_LT(std::fabs(difference), 6.0 * kPi / 180.0) << "frames " << f << " to " << f + 10;
        }
    }
}

// The editor resamples knob frames without alpha weighting, so fully transparent pixels lend
// their colour to the edges; each carries the colour of the nearest opaque pixel.
TEST(Filmstrips, TransparentPixelsCarryTheColourOfTheirNearestOpaquePixel)
{
    struct Case
    {
        PictureId id;
        int32_t frame;
    };
    std::vector<Case> cases;
    for (const PictureId id : kFilmstrips)
        for (const int32_t f : {0, 37, 100}) cases.push_back({id, f});
    for (const PictureId id : {PictureId::switchOn, PictureId::switchOffDark, PictureId::switchOffLight})
        cases.push_back({id, 0});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(pictureInfo(c.id).name) + " frame " + std::to_string(c.frame));
        const Picture p = frameOf(c.id, c.frame);
        struct Opaque
        {
            int32_t x, y;
            RGBA colour;
        };
        std::vector<Opaque> opaque;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                if (p.at(x, y).a == 255) opaque.push_back({x, y, p.at(x, y)});
        ASSERT_FALSE(opaque.empty());
        int mismatches = 0;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
            {
                const RGBA t = p.at(x, y);
                if (t.a != 0) continue;
                int64_t best = INT64_MAX;
                for (const Opaque& o : opaque)
                    best = std::min(best, int64_t(o.x - x) * (o.x - x) + int64_t(o.y - y) * (o.y - y));
                bool matches = false;
                for (const Opaque& o : opaque)
                    if (int64_t(o.x - x) * (o.x - x) + int64_t(o.y - y) * (o.y - y) == best &&
                        o.colour.r == t.r && o.colour.g == t.g && o.colour.b == t.b)
                        matches = true;
                if (!matches && ++mismatches <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") carries " << int(t.r) << ", " << int(t.g)
                                  << ", " << int(t.b);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// What the transparent colours are for: the full ring resampled as the knob does it, at
// every scale but 1, keeps the fill's colour out to its faintest edge pixel (transparent
// black there would give a dark fringe).
TEST(RingFilmstrips, KeepTheirColourAtTheEdgesAtEveryScale)
{
    const plugkit::ImageResizer resizer;
    for (const PictureId id : kRings)
    {
        const PictureInfo& info = pictureInfo(id);
        const Picture full = frameOf(id, info.frames - 1);
        int fillSaturation = 0;
        for (const RGBA& c : full.pixels)
            if (c.a == 255) fillSaturation = std::max(fillSaturation, saturation(c));
        for (const float s : kLayoutScales)
        {
            if (s == 1.0f) continue;
            SCOPED_TRACE(std::string(info.name) + " at " + std::to_string(s));
            Picture out;
            out.width = out.height = int32_t(std::lround(info.frameWidth * s));
            out.pixels.resize(size_t(out.width) * size_t(out.height));
            resizer.resize(full.ref(), out.ref(), plugkit::ResizeRecipe::linear4Channel);
            const double half = out.width / 2.0;
            int checked = 0;
            for (int32_t y = 0; y < out.height; ++y)
                for (int32_t x = 0; x < out.width; ++x)
                {
                    const RGBA c = out.at(x, y);
                    if (c.a == 0 || std::hypot(x + 0.5 - half, y + 0.5 - half) < 0.8 * half) continue;
                    ++checked;
                    EXPECT_GE(saturation(c), fillSaturation * 8 / 10)
                        << "(" << x << ", " << y << ") alpha " << int(c.a);
                }
            EXPECT_GT(checked, 0);
        }
    }
}

// The build drew the embedded pictures; drawing them again gives the same bytes. (The generator
// is a program of the build machine, which a Windows test cannot start.)
#if !defined(_WIN32)
TEST(EmbeddedPictures, RegeneratingGivesIdenticalBytes)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vellox-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    const std::string command = std::string("'") + VELLOX_ASSETS_EXE + "' --font '" + VELLOX_FONT_FILE +
                                "' '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const PictureInfo& info : kPictures)
    {
        if (info.id == PictureId::none) continue;
        const EmbeddedAsset* asset = findEmbeddedAsset(info.name);
        ASSERT_NE(asset, nullptr);
        EXPECT_TRUE(readFile(dir + "/" + info.name) ==
                    std::vector<uint8_t>(asset->data, asset->data + asset->size))
            << info.name;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
#endif
