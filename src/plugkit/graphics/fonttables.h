#pragma once
// Bounds-checked reading of a TrueType file's table directory and of the few table fields
// that the text code and the bundle need directly (the rest is the rasteriser's business).

#include <cstddef>
#include <cstdint>

namespace plugkit
{

struct FontTable
{
    const uint8_t* data = nullptr;
    size_t length = 0;
};

// Byte offset of font `index` in a font file (0 for a single font; a collection lists its
// fonts' offsets), or -1 when the file has no such font.
int64_t fontOffsetForIndex(const uint8_t* file, size_t fileLength, int index);

// Finds the table with the four-character tag in the font whose table directory starts at
// fontOffset. False when the directory or the table lies (partly) outside the file.
bool findFontTable(const uint8_t* file, size_t fileLength, int64_t fontOffset, const char* tag,
                   FontTable* out);

// The font's copyright notice (name ID 0 of the `name` table) as UTF-8: a Windows Unicode
// record (English, United States, preferred) or a Macintosh Roman one. Returned as a
// zero-terminated string on the C heap (free() it), or null when the font has none.
char* readFontCopyrightNotice(const uint8_t* file, size_t fileLength, int64_t fontOffset = 0);

} // namespace plugkit
