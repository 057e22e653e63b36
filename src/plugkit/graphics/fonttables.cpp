/*
 * Reads big-endian fields of an sfnt font file, either a single font or a ttcf collection. Every
 * offset is checked against the file or table length before it is dereferenced. fontOffsetForIndex
 * locates a font's table directory, and findFontTable walks that directory's 16-byte records for a
 * tag. readFontCopyrightNotice uses findFontTable to pick the best name ID 0 record and convert it
 * to a heap UTF-8 string.
 */
#include "plugkit/graphics/fonttables.h"

#include <cstring>

#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool inside(size_t fileLength, uint64_t offset, uint64_t length)
{
    // Written as a subtraction so that offset + length cannot overflow: offset 10 with length 5 in
    // a 12-byte file fails because 5 > 2.
    return offset <= fileLength && length <= fileLength - offset;
}

// Appends the code point as UTF-8.
void putUtf8(char32_t c, char*& out)
{
    if (c < 0x80)
        *out++ = static_cast<char>(c);
    else if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 big-endian to UTF-8; an unpaired surrogate becomes U+FFFD.
char* utf16beToUtf8(const uint8_t* s, size_t bytes)
{
    const size_t units = bytes / 2;
    // Each UTF-16 unit yields at most three UTF-8 bytes, and a surrogate pair yields four bytes
    // for two units. So units * 3 + 1 holds the output and its terminator.
    char* result = static_cast<char*>(safeMalloc(units * 3 + 1));
    char* out = result;
    for (size_t i = 0; i < units; ++i)
    {
        char32_t c = be16(s + 2 * i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units)
        {
            const char32_t low = be16(s + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        putUtf8(c, out);
    }
    *out = 0;
    return result;
}

// Macintosh Roman: ASCII is itself; the upper half is taken as the characters the notices
// use (the copyright sign) or U+FFFD.
char* macRomanToUtf8(const uint8_t* s, size_t bytes)
{
    // U+FFFD takes three bytes, the most any input byte produces here.
    char* result = static_cast<char*>(safeMalloc(bytes * 3 + 1));
    char* out = result;
    for (size_t i = 0; i < bytes; ++i)
    {
        char32_t c = s[i];
        if (c >= 0x80) c = c == 0xA9 ? 0xA9 : 0xFFFD;
        putUtf8(c, out);
    }
    *out = 0;
    return result;
}

} // namespace

int64_t fontOffsetForIndex(const uint8_t* file, size_t fileLength, int index)
{
    // Twelve bytes cover the collection header up to its first offset, and a single font's
    // directory header.
    if (file == nullptr || index < 0 || fileLength < 12) return -1;
    if (std::memcmp(file, "ttcf", 4) == 0)
    {
        const uint32_t count = be32(file + 8);
        if (uint32_t(index) >= count || !inside(fileLength, 12 + 4 * uint64_t(index), 4)) return -1;
        // The offset is returned as stored; findFontTable checks it against the file when reading
        // the directory there.
        return be32(file + 12 + 4 * index);
    }
    const uint32_t version = be32(file);
    const bool isFont = version == 0x00010000 || std::memcmp(file, "true", 4) == 0 ||
                        std::memcmp(file, "OTTO", 4) == 0 || std::memcmp(file, "typ1", 4) == 0;
    return isFont && index == 0 ? 0 : -1;
}

bool findFontTable(const uint8_t* file, size_t fileLength, int64_t fontOffset, const char* tag,
                   FontTable* out)
{
    *out = FontTable{};
    if (file == nullptr || fontOffset < 0 || !inside(fileLength, uint64_t(fontOffset), 12))
        return false;
    const uint8_t* directory = file + fontOffset;
    // numTables sits at byte 4 of the 12-byte directory header; each following record holds tag,
    // checksum, offset and length.
    const uint16_t numTables = be16(directory + 4);
    if (!inside(fileLength, uint64_t(fontOffset) + 12, uint64_t(numTables) * 16)) return false;
    for (uint16_t i = 0; i < numTables; ++i)
    {
        const uint8_t* record = directory + 12 + 16 * i;
        if (std::memcmp(record, tag, 4) != 0) continue;
        // Table offsets count from the start of the file, not from fontOffset.
        const uint32_t offset = be32(record + 8);
        const uint32_t length = be32(record + 12);
        // The first record with the tag decides; if it lies outside the file, the search fails
        // rather than trying later records.
        if (!inside(fileLength, offset, length)) return false;
        out->data = file + offset;
        out->length = length;
        return true;
    }
    return false;
}

char* readFontCopyrightNotice(const uint8_t* file, size_t fileLength, int64_t fontOffset)
{
    FontTable name;
    if (!findFontTable(file, fileLength, fontOffset, "name", &name) || name.length < 6)
        return nullptr;
    const uint16_t count = be16(name.data + 2);
    const uint16_t storage = be16(name.data + 4);
    // Each name record is 12 bytes after the 6-byte header; storage is the offset of the string
    // area within the table, and each record's offset is added to it.
    if (!inside(name.length, 6, uint64_t(count) * 12) || storage > name.length) return nullptr;

    // Best record first: Windows Unicode in US English, any Windows Unicode, Macintosh Roman.
    int bestRank = 0;
    const uint8_t* bestText = nullptr;
    size_t bestLength = 0;
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint8_t* r = name.data + 6 + 12 * i;
        const uint16_t platform = be16(r), encoding = be16(r + 2), language = be16(r + 4);
        const uint16_t nameId = be16(r + 6), length = be16(r + 8), offset = be16(r + 10);
        if (nameId != 0 || !inside(name.length, uint64_t(storage) + offset, length)) continue;
        int rank = 0;
        if (platform == 3 && (encoding == 1 || encoding == 10))
            rank = language == 0x0409 ? 3 : 2;
        else if (platform == 0)
            rank = 2;
        else if (platform == 1 && encoding == 0)
            rank = 1;
        // Strictly greater, so among records of equal rank the first in the table wins.
        if (rank > bestRank)
        {
            bestRank = rank;
            bestText = name.data + storage + offset;
            bestLength = length;
        }
    }
    if (bestRank == 0) return nullptr;
    // Ranks 2 and 3 are the Windows and Unicode platforms, whose strings are UTF-16 big-endian;
    // rank 1 is Macintosh Roman.
    return bestRank >= 2 ? utf16beToUtf8(bestText, bestLength)
                         : macRomanToUtf8(bestText, bestLength);
}

} // namespace plugkit
