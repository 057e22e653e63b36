#include "plugkit/graphics/utf8.h"

#include <cstdint>

namespace plugkit
{

char32_t decodeUtf8(std::string_view text, size_t& pos)
{
    const uint8_t lead = static_cast<uint8_t>(text[pos]);
    ++pos;
    if (lead < 0x80) return lead;

    // The lead byte fixes the length and the range of the second byte; every later byte is
    // a plain continuation byte (0x80 to 0xBF). The narrowed second-byte ranges exclude the
    // overlong forms (E0, F0), the surrogates (ED) and the values above U+10FFFF (F4).
    int length;
    uint8_t secondMin = 0x80, secondMax = 0xBF;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    }
    else
    {
        // A continuation byte, C0, C1 or F5 to FF: starts no well-formed sequence.
        return kReplacementCharacter;
    }

    for (int i = 1; i < length; ++i)
    {
        if (pos >= text.size()) return kReplacementCharacter;
        const uint8_t b = static_cast<uint8_t>(text[pos]);
        const uint8_t lo = i == 1 ? secondMin : 0x80;
        const uint8_t hi = i == 1 ? secondMax : 0xBF;
        // The byte that breaks the sequence is not consumed: it starts the next character.
        if (b < lo || b > hi) return kReplacementCharacter;
        value = (value << 6) | (b & 0x3Fu);
        ++pos;
    }
    return value;
}

} // namespace plugkit
