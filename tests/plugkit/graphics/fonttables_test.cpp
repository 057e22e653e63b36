#include "plugkit/graphics/fonttables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontfile.h"

using namespace plugkit;

namespace
{

std::string copyrightOf(const std::vector<uint8_t>& file)
{
    char* notice = readFontCopyrightNotice(file.data(), file.size());
    std::string result = notice != nullptr ? notice : "<none>";
    std::free(notice);
    return result;
}

// Writes the low 16 bits big-endian, high byte first: 0x1234 appends 0x12 then 0x34.
void put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

void put32(std::vector<uint8_t>& v, uint32_t x)
{
    put16(v, x >> 16);
    put16(v, x & 0xFFFF);
}

struct NameRecord
{
    uint16_t platform, encoding, language, nameId;
    std::vector<uint8_t> text;
};

// A font file that holds nothing but a `name` table with the given records.
std::vector<uint8_t> fontWithNames(const std::vector<NameRecord>& records)
{
    std::vector<uint8_t> name;
    put16(name, 0);
    put16(name, uint32_t(records.size()));
    // The string storage starts after the 6-byte table header and the 12 bytes of each record (six
    // 16-bit fields), so with one record it begins at 18.
    put16(name, uint32_t(6 + 12 * records.size()));
    std::vector<uint8_t> storage;
    for (const NameRecord& r : records)
    {
        put16(name, r.platform);
        put16(name, r.encoding);
        put16(name, r.language);
        put16(name, r.nameId);
        put16(name, uint32_t(r.text.size()));
        put16(name, uint32_t(storage.size()));
        storage.insert(storage.end(), r.text.begin(), r.text.end());
    }
    name.insert(name.end(), storage.begin(), storage.end());

    std::vector<uint8_t> file;
    // A 12-byte header declaring one table, then its 16-byte directory entry; the table is placed
    // at 28 = 12 + 16, right after the directory.
    put32(file, 0x00010000);
    put16(file, 1);
    put16(file, 16);
    put16(file, 0);
    put16(file, 0);
    file.insert(file.end(), {'n', 'a', 'm', 'e'});
    put32(file, 0);
    put32(file, 28);
    put32(file, uint32_t(name.size()));
    file.insert(file.end(), name.begin(), name.end());
    return file;
}

std::vector<uint8_t> utf16be(const std::u16string& s)
{
    std::vector<uint8_t> v;
    for (char16_t c : s)
        put16(v, c);
    return v;
}

} // namespace

TEST(FontTables, CopyrightNoticesOfTheFontsInUse)
{
    EXPECT_EQ(copyrightOf(testfonts::editorFontBytes()),
              "Copyright 2019 The Big Shoulders Project Authors "
              "(https://github.com/xotypeco/big_shoulders)");
    // rfind from position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(copyrightOf(testfonts::dejaVuBytes()).rfind("Copyright (c) 2003 by Bitstream", 0),
              0u);
}

TEST(FontTables, CopyrightRecordChoiceAndTextConversion)
{
    const std::vector<uint8_t> mac = {'(', 0xA9, ')', ' ', 'M', 0x8A};
    // Name ID 1 (the family) is never taken; Windows US English beats other Windows
    // languages, which beat Macintosh Roman; a surrogate pair becomes one character and an
    // unpaired surrogate U+FFFD.
    EXPECT_EQ(
        copyrightOf(fontWithNames({{1, 0, 0, 0, mac},
                                   {3, 1, 0x0407, 0, utf16be(u"Deutsch")},
                                   {3, 1, 0x0409, 1, utf16be(u"Family")},
                                   {3, 1, 0x0409, 0, utf16be(u"\u00A9 2019 \U0001F3B8\xD800!")}})),
        "\xC2\xA9 2019 \xF0\x9F\x8E\xB8\xEF\xBF\xBD!");
    EXPECT_EQ(copyrightOf(fontWithNames({{1, 0, 0, 0, mac}})), "(\xC2\xA9) M\xEF\xBF\xBD");
    EXPECT_EQ(copyrightOf(fontWithNames({{3, 1, 0x0409, 1, utf16be(u"Family")}})), "<none>");
}

TEST(FontTables, TruncatedOrInconsistentFilesAreRefused)
{
    // One record with two text bytes: 12 + 16 + 6 + 12 + 2 = 48 bytes, the table filling 28..47.
    const std::vector<uint8_t> good = fontWithNames({{3, 1, 0x0409, 0, utf16be(u"C")}});
    ASSERT_EQ(copyrightOf(good), "C");

    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
    cases.push_back({"directory cut", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
    cases.push_back({"name table cut", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    std::vector<uint8_t> manyTables = good;
    // Byte 4 is the high byte of numTables, so at 16 bytes per entry the directory runs far past
    // the 48-byte file.
    manyTables[4] = 0xFF; // numTables 65280: the directory runs past the end
    cases.push_back({"too many tables", manyTables});
    std::vector<uint8_t> tableOutside = good;
    // Byte 27 is the low byte of the entry's length (bytes 24..27), turning 20 into 240 while only
    // 20 bytes follow offset 28.
    tableOutside[27] = 0xF0; // the table's length runs past the end
    cases.push_back({"table past the end", tableOutside});
    std::vector<uint8_t> textOutside = good;
    // The record starts at 34, after the table header, and its length field is bytes 42..43, so
    // the text length goes from 2 to 240.
    textOutside[28 + 6 + 9] = 0xF0; // the record's text length runs past the table
    cases.push_back({"text past the table", textOutside});

    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(copyrightOf(bytes), "<none>") << name;
}

TEST(FontTables, FontOffsetsOfSingleFontsAndCollections)
{
    const std::vector<uint8_t>& font = testfonts::editorFontBytes();
    EXPECT_EQ(fontOffsetForIndex(font.data(), font.size(), 0), 0);
    EXPECT_EQ(fontOffsetForIndex(font.data(), font.size(), 1), -1);

    std::vector<uint8_t> collection = {'t', 't', 'c', 'f'};
    put32(collection, 0x00010000);
    put32(collection, 2);
    put32(collection, 100);
    put32(collection, 200);
    // The offset comes back as stored: 200 lies beyond this 20-byte buffer.
    EXPECT_EQ(fontOffsetForIndex(collection.data(), collection.size(), 1), 200);
    EXPECT_EQ(fontOffsetForIndex(collection.data(), collection.size(), 2), -1);
    // 16 bytes hold the 12-byte header and font 0's offset only; font 1's offset at 16..19 is cut.
    EXPECT_EQ(fontOffsetForIndex(collection.data(), 16, 1), -1); // offset list cut
}
