/*
 * Checks decodeUtf8 by decoding whole byte strings one character at a time and comparing the
 * result with the expected code points. Well-formed input of one to four bytes must decode
 * exactly, including the highest value of each length and an embedded zero byte. Ill-formed input
 * must give one replacement character per maximal subpart, and the byte that ends a bad sequence
 * is decoded afresh.
 */
#include "plugkit/graphics/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plugkit;

namespace
{

// decodeUtf8 takes the position by reference and must move it forward. A call that leaves it in
// place or moves it past the end records a failure and stops the loop, so a faulty decoder cannot
// loop forever.
std::vector<char32_t> decodeAll(const std::string& bytes)
{
    std::vector<char32_t> out;
    size_t pos = 0;
    while (pos < bytes.size())
    {
        const size_t before = pos;
        out.push_back(decodeUtf8(bytes, pos));
        if (pos <= before || pos > bytes.size())
        {
            ADD_FAILURE() << "decoder did not advance within the text";
            break;
        }
    }
    return out;
}

constexpr char32_t R = kReplacementCharacter;

} // namespace

TEST(Utf8, WellFormedSequencesOfEveryLength)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8\x7F\xDF\xBF\xEF\xBF\xBF"
                             "\xF4\x8F\xBF\xBF";
    EXPECT_EQ(decodeAll(text),
              (std::vector<char32_t>{U'A', 0xE9, 0x20AC, 0x1F3B8, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF}));
    // The explicit length of 2 keeps the leading zero byte, where a plain string literal would
    // end.
    EXPECT_EQ(decodeAll(std::string("\0x", 2)), (std::vector<char32_t>{0, U'x'}));
}

// Each maximal subpart of an ill-formed sequence is one U+FFFD; the byte that breaks a
// sequence starts the next character.
TEST(Utf8, MalformedInputDecodesByMaximalSubparts)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // The overlong, surrogate and above-U+10FFFF cases give one replacement per byte, because
    // their second byte is already outside the range that lead byte allows; E0 needs A0..BF, ED
    // needs 80..9F, F0 needs 90..BF and F4 needs 80..8F. In the standard example, F1 80 80, then
    // E1 80, then C2 each form one subpart, and each stray 80 or BF is its own.
    const Case cases[] = {
        {"stray continuation byte",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"two stray continuation bytes", "\x80\xBF", {R, R}},
        {"C0 and C1 never start a sequence", "\xC0\xAF\xC1\xBF", {R, R, R, R}},
        {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        {"surrogate U+D800", "\xED\xA0\x80", {R, R, R}},
        {"surrogate U+DFFF", "\xED\xBF\xBF", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 to FF never start a sequence", "\xF5\x80\xFF", {R, R, R}},
        {"two-byte sequence cut by the end", "x\xC3", {U'x', R}},
        {"three-byte sequence cut by the end", "\xE2\x82", {R}},
        {"four-byte sequence cut by the end", "\xF0\x9F\x8E", {R}},
        {"sequence cut by an ASCII byte",
         "\xE2\x82"
         "A",
         {R, U'A'}},
        {"sequence cut by a new lead byte", "\xF0\x9F\xC3\xA9", {R, 0xE9}},
        {"lone lead bytes in a row", "\xC3\xE2\xF0", {R, R, R}},
        // The Unicode standard's own example: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        {"standard example",
         "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}
