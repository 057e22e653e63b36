#pragma once
// fillText: draws a UTF-8 string with a Font into an RGBA image, aligned around an anchor.

#include <cstdint>
#include <string_view>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

class Font;

enum HorizontalAlignment : int32_t
{
    hAlignLeft = 0,   // x is the pen start of the first glyph
    hAlignCenter = 1, // x is the horizontal centre of the measured text box
};

enum VerticalAlignment : int32_t
{
    vAlignBaseline = 0, // y is the baseline
    vAlignCenter = 1,   // y is the vertical centre of the measured text box
    vAlignTop = 2,      // y is the top of the measured text box
};

// Where the layout starts so that a text whose measured box (laid out from (0, 0)) is `area`
// sits at the anchor pixel (ix, iy) as the alignments ask. Halves truncate toward zero.
// Horizontal values other than hAlignCenter align left.
Vector alignedTextOrigin(const Box& area, int32_t ix, int32_t iy, HorizontalAlignment hAlign,
                         VerticalAlignment vAlign);

// [any thread] Draws `text` at (x, y) in the font's pixel size. Each pixel of a glyph's box
// inside the surface becomes (text * m + destination * (255 - m) + 128) >> 8 per colour
// component, m being the glyph's coverage (0 to 255), and takes the text colour's alpha.
// Holds the font's mutex for the whole call. A position or size that is not finite, or that
// lies beyond the font's limits, draws nothing.
void fillText(ImageRef<RGBA> surface, Font& font, std::string_view text, float fontSizePx,
              float letterSpacing, RGBA textColor, float x, float y,
              HorizontalAlignment hAlign = hAlignLeft, VerticalAlignment vAlign = vAlignBaseline);

// [any thread] The pixels fillText with the same arguments may change, before clipping to
// the surface: the union of the placed glyph boxes (empty when it draws nothing). Takes no
// lock.
Box textInkBounds(const Font& font, std::string_view text, float fontSizePx, float letterSpacing,
                  float x, float y, HorizontalAlignment hAlign = hAlignLeft,
                  VerticalAlignment vAlign = vAlignBaseline);

} // namespace plugkit
