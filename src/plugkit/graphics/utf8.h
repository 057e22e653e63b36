#pragma once
// UTF-8 decoding for text drawing. Malformed input never stops the decoder: each maximal
// subpart of an ill-formed sequence (the longest prefix of some well-formed sequence, or a
// single byte that starts none) becomes one U+FFFD, the practice the Unicode standard
// recommends. Overlong forms, UTF-16 surrogates (U+D800 to U+DFFF), values above U+10FFFF,
// stray continuation bytes and a sequence cut by the end of the text are all malformed.

#include <cstddef>
#include <string_view>

namespace plugkit
{

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the character that starts at text[pos] (pos < text.size()) and moves pos past the
// bytes it used (at least one).
char32_t decodeUtf8(std::string_view text, size_t& pos);

} // namespace plugkit
