#pragma once
// Everything the background prints around the editor's elements: section titles, knob
// names, the bottom bar's titles, the product title, the meters' scale marks, and the
// engraved lines that divide the panel into columns and cells. Each is placed from the
// element boxes of the layout (captions beside their element, marks at the levels where the
// meter's LEDs light, dividers half way between neighbouring groups), and checkCaptions
// proves that nothing printed comes near an element's box.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/layout.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"

namespace plugkit
{
class Font;
}

namespace vellox::assetgen
{

// Printed ink keeps this many pixels (at scale 1) away from every element box: the
// reduction from the drawing scale spreads an edge by less than that.
inline constexpr int32_t kCaptionClearance = 3;

enum class CaptionStyle : uint8_t
{
    sectionTitle,
    knobName,
    barTitle,
    meterName,
    productTitle,
    productSubtitle,
    meterMark,
};

struct CaptionStyleInfo
{
    float size;          // font size at scale 1
    float letterSpacing; // at scale 1
    plugkit::RGBA colour;
    bool onDarkBar;      // printed light on the bottom bar (no engraving highlight)
    bool heavy = false;  // printed twice, a drawing pixel apart, for a heavier stroke
};
const CaptionStyleInfo& captionStyle(CaptionStyle style);

enum class Side : uint8_t
{
    above,
    below,
    left,
    right,
};

// Where along the anchor's side the caption sits: aligned with its start (left or top), its
// centre, or its end.
enum class Along : uint8_t
{
    start,
    centre,
    end,
};

struct CaptionRule
{
    const char* text;
    CaptionStyle style;
    ElementId anchor;
    Side side;
    int32_t gap; // pixels at scale 1 between the anchor's box and the caption's ink
    Along along = Along::centre;
};

// The captions of the panel, in drawing order.
const std::vector<CaptionRule>& captionRules();

// A text placed at the drawing scale: the pen starts at (penX, baseline); `ink` is the box
// its glyphs cover there.
struct PlacedText
{
    std::string text;
    CaptionStyle style;
    int32_t penX;
    int32_t baseline;
    plugkit::Box ink;
    // Meter marks lie under the preset menu's unfolded list (which covers the meters too).
    bool underPresetList = false;
};

// An engraved line at the drawing scale: a dark line of `width` pixels with a light one below
// (horizontal) or to its right (vertical).
struct EngravedLine
{
    float x0, y0, x1, y1;
    float width;
};

struct CaptionLayout
{
    int32_t scale = 1; // drawing scale the positions are given at
    std::vector<PlacedText> texts;
    std::vector<EngravedLine> lines;
    int32_t barTop = 0; // first row of the dark bottom bar, at scale 1
};

// Places every caption, mark and line for drawing at `scale` times the reference grid.
CaptionLayout layoutCaptions(plugkit::Font& font, int32_t scale);

// The same with other caption rules (the checker's tests place a caption where it must not be).
CaptionLayout layoutCaptions(plugkit::Font& font, int32_t scale, const std::vector<CaptionRule>& rules);

// Problems, one line each: printed ink (grown by kCaptionClearance) meeting an element box,
// texts meeting each other, anything outside the panel. Empty when all is clear.
std::vector<std::string> checkCaptions(const CaptionLayout& layout);

// A box at the drawing scale taken to scale 1, grown to whole pixels.
plugkit::Box toReferenceGrid(const plugkit::Box& box, int32_t scale);

// The levels marked beside a meter whose scale ends at maxDb.
std::vector<float> meterMarkLevels(float maxDb);

} // namespace vellox::assetgen
