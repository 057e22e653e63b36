/*
 * Builds a Font over a caller-owned font file and manages its glyph bitmap cache. The constructor
 * checks the table directory before handing the file to stb_truetype. It then reads the vertical
 * metrics that scaleForSize divides by, and only after that creates the mutex. measureText runs
 * the header's layout template from (0, 0). requestGlyph rasterises into heap buffers that stay in
 * the B-tree cache until the destructor frees them.
 */
#include "plugkit/graphics/font.h"

#include <cstdlib>
#include <cstring>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/fonttables.h"

namespace plugkit
{

namespace
{

int16_t readBigEndian16(const uint8_t* p)
{
    // Reads a signed big-endian 16-bit field, the form in which hhea stores its metrics.
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// The tables the rasteriser reads without bounds checks must at least lie inside the file.
bool hasRequiredTables(const uint8_t* data, size_t length, int64_t offset)
{
    FontTable table;
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp"})
        if (!findFontTable(data, length, offset, tag, &table)) return false;
    const bool trueTypeOutlines = findFontTable(data, length, offset, "glyf", &table) &&
                                  findFontTable(data, length, offset, "loca", &table);
    return trueTypeOutlines || findFontTable(data, length, offset, "CFF ", &table);
}

} // namespace

Font::Font(const uint8_t* data, size_t length) : fontData_(data), fontDataLength_(length)
{
    const int64_t offset = fontOffsetForIndex(data, length, 0);
    // The int cast for stbtt_InitFont needs the offset to fit; a collection's offset is read from
    // the file and may be any 32-bit value.
    if (offset < 0 || offset > INT32_MAX || !hasRequiredTables(data, length, offset) ||
        stbtt_InitFont(&fontInfo_, data, int(offset)) == 0)
        fatalError("Font: the font file cannot be parsed");

    FontTable hhea;
    if (!findFontTable(data, length, offset, "hhea", &hhea) || hhea.length < 36)
        fatalError("Font: the font file has no usable hhea table");
    // Ascender, descender and line gap lie at bytes 4, 6 and 8 of hhea.
    ascent_ = readBigEndian16(hhea.data + 4);
    descent_ = readBigEndian16(hhea.data + 6);
    lineGap_ = readBigEndian16(hhea.data + 8);
    // scaleForSize divides by this difference, so a zero or negative height would give an infinite
    // or negative scale.
    if (ascent_ - descent_ <= 0) fatalError("Font: the font's ascent is not above its descent");

    makeMutex(mutex_);
}

Font::~Font()
{
    // Each cached bitmap owns its pixel buffer; images handed out by requestGlyph or cachedGlyph
    // dangle after this.
    glyphCache_.forEach([](const GlyphKey&, const GlyphBitmap& bitmap)
                        { std::free(bitmap.pixels); });
}

ImageRef<L8> Font::imageOf(const GlyphBitmap& bitmap)
{
    ImageRef<L8> image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.pitch = bitmap.width;
    image.pixels = reinterpret_cast<L8*>(bitmap.pixels);
    return image;
}

Box Font::measureText(std::string_view text, float fontSizePx, float letterSpacing) const
{
    // The first glyph box replaces the initial empty box; each later one widens it to the
    // bounding box of both, also when it is the empty box of a space (so a trailing space
    // counts up to its pen position).
    Box area;
    iterateCharacterPositions(text, fontSizePx, letterSpacing, 0.0f, 0.0f,
                              [&](int index, uint32_t, const Box& box, float, float, float)
                              {
                                  if (index == 0)
                                  {
                                      area = box;
                                      return;
                                  }
                                  area.min.x = std::min(area.min.x, box.min.x);
                                  area.min.y = std::min(area.min.y, box.min.y);
                                  area.max.x = std::max(area.max.x, box.max.x);
                                  area.max.y = std::max(area.max.y, box.max.y);
                              });
    return area;
}

ImageRef<L8> Font::requestGlyph(const GlyphKey& key, int32_t width, int32_t height)
{
    // A hit returns the stored bitmap whatever width and height are passed, so requests for the
    // same key must give the same size.
    if (const GlyphBitmap* cached = glyphCache_.lookup(key)) return imageOf(*cached);
    // Empty sizes return an empty image and are not cached.
    if (width <= 0 || height <= 0) return ImageRef<L8>{};

    GlyphBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    const size_t bytes = size_t(width) * size_t(height);
    bitmap.pixels = static_cast<uint8_t*>(safeMalloc(bytes));
    // A glyph without contours leaves its bitmap untouched: it stays empty.
    std::memset(bitmap.pixels, 0, bytes);
    const int glyph = stbtt_FindGlyphIndex(&fontInfo_, int(key.codepoint));
    // Written with stride width, which is why imageOf gives a pitch equal to width; the key's
    // scale applies on both axes.
    stbtt_MakeGlyphBitmapSubpixel(&fontInfo_, bitmap.pixels, width, height, width, key.scale,
                                  key.scale, key.xShift, key.yShift, glyph);
    glyphCache_.insert(key, bitmap);
    return imageOf(bitmap);
}

ImageRef<L8> Font::cachedGlyph(const GlyphKey& key) const
{
    const GlyphBitmap* cached = glyphCache_.lookup(key);
    return cached != nullptr ? imageOf(*cached) : ImageRef<L8>{};
}

} // namespace plugkit
