#include "captions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/bargraphleds.h"
#include "plugkit/graphics/font.h"

namespace vellox::assetgen
{

using plugkit::Box;

namespace
{

using E = ElementId;

// Groups of elements that the dividers separate: the panel's columns, left to right, and the
// cells of the tone column, top to bottom.
const std::vector<std::vector<ElementId>>& columns()
{
    static const std::vector<std::vector<ElementId>> list = {
        {E::presetMenu, E::inputMeter, E::outputMeter},
        {E::bassSwitch, E::bassAmountKnob, E::bassAmountLabel, E::trebleSwitch, E::trebleAmountKnob,
         E::trebleAmountLabel, E::vaverivSwitch, E::vudiraziAmountKnob, E::vudiraziAmountLabel},
        {E::equaliserSwitch, E::lowGainKnob, E::midFrequencyKnob, E::midGainKnob, E::highGainKnob,
         E::lowGainLabel, E::midFrequencyLabel, E::midGainLabel, E::highGainLabel},
        {E::filterSwitch, E::cutoffKnob, E::resonanceKnob, E::filterGainKnob, E::cutoffLabel,
         E::resonanceLabel, E::filterGainLabel, E::filterModeMenu},
        {E::inputGainKnob, E::inputGainLabel, E::mixKnob, E::mixLabel, E::outputGainKnob,
         E::outputGainLabel},
    };
    return list;
}

const std::vector<std::vector<ElementId>>& toneCells()
{
    static const std::vector<std::vector<ElementId>> list = {
        {E::bassSwitch, E::bassAmountKnob, E::bassAmountLabel},
        {E::trebleSwitch, E::trebleAmountKnob, E::trebleAmountLabel},
        {E::vaverivSwitch, E::vudiraziAmountKnob, E::vudiraziAmountLabel},
    };
    return list;
}

// The elements on the dark bottom bar; the bar begins a little above the highest of them.
constexpr ElementId kBarElements[] = {E::textureMenu, E::exciterSwitch, E::limiterSwitch};
constexpr int32_t kBarMargin = 7;
// Dividers keep this far from the panel's top and from the bar, at scale 1.
constexpr int32_t kDividerInset = 16;
// Horizontal dividers of the tone column reach this far beyond its elements.
constexpr int32_t kCellLineOverhang = 14;

// How lit an LED must be (of ledIntensity's 0 .. 160) to count as lit beside a mark.
constexpr int32_t kHalfLit = 80;

// The LED a mark stands beside: the topmost one that a steady `db` lights at least half on
// the meter (through the meter's own level and lighting rules). A level lights an LED fully
// from 1/64 of the scale above where that LED starts to light, so the LED at the level's
// onset itself stays dark or faint; the mark belongs one lit LED lower, and below a gap
// between the colour groups.
int32_t markedLed(float db, const LayoutElement& meter)
{
    const float v = meterValue(std::pow(10.0f, db / 20.0f), meter.minDb, meter.maxDb);
    for (int32_t j = 0; j < kLedPositions; ++j)
        if (isLed(j, LedGroups{}) && ledIntensity(v, j) >= kHalfLit) return j;
    return kLedPositions - 1;
}

Box scaledBox(const Box& b, int32_t s)
{
    return Box{{b.min.x * s, b.min.y * s}, {b.max.x * s, b.max.y * s}};
}

Box grow(const Box& b, int32_t d)
{
    return Box{{b.min.x - d, b.min.y - d}, {b.max.x + d, b.max.y + d}};
}

std::string describe(const Box& b)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d)", b.min.x, b.min.y, b.max.x, b.max.y);
    return text;
}

const char* elementName(ElementId id)
{
    static const char* const names[kElementCount] = {
        "input gain knob", "output gain knob", "input gain label", "output gain label",
        "bass amount knob", "bass amount label", "treble amount knob", "treble amount label",
        "exciter switch", "bass switch", "treble switch", "Vudirazi amount knob",
        "Vudirazi amount label", "Vaveriv switch", "equaliser switch", "low gain knob",
        "high gain knob", "mid gain knob", "mid frequency knob", "low gain label",
        "high gain label", "mid gain label", "mid frequency label", "filter switch",
        "filter mode menu", "cutoff knob", "resonance knob", "filter gain knob", "cutoff label",
        "resonance label", "filter gain label", "mix knob", "mix label", "limiter switch",
        "input meter", "output meter", "texture menu", "resize grip", "preset menu"};
    return names[size_t(id)];
}

// The cells of a vertical menu when unfolded: its box down to the end of the last whole cell.
Box unfoldedCells(const LayoutElement& e)
{
    Box b = e.box;
    b.max.y = b.min.y + e.items * ((b.max.y - b.min.y) / e.items);
    return b;
}

// The box of a line's ink (its dark and light strokes) at the drawing scale.
Box lineInk(const EngravedLine& l)
{
    const float w = l.width;
    const bool horizontal = l.y0 == l.y1;
    const float x0 = std::min(l.x0, l.x1), x1 = std::max(l.x0, l.x1);
    const float y0 = std::min(l.y0, l.y1), y1 = std::max(l.y0, l.y1);
    // The light stroke lies one width beyond the dark one (below or to the right).
    return Box{{int32_t(std::floor(x0 - (horizontal ? 0.0f : w / 2.0f))),
                int32_t(std::floor(y0 - (horizontal ? w / 2.0f : 0.0f)))},
               {int32_t(std::ceil(x1 + (horizontal ? 0.0f : 1.5f * w))),
                int32_t(std::ceil(y1 + (horizontal ? 1.5f * w : 0.0f)))}};
}

} // namespace

const CaptionStyleInfo& captionStyle(CaptionStyle style)
{
    static const CaptionStyleInfo styles[] = {
        {25.0f, 3.0f, {46, 36, 30, 255}, false, true}, // sectionTitle
        {18.0f, 1.8f, {62, 50, 42, 255}, false},    // knobName
        {18.0f, 2.4f, {214, 204, 188, 255}, true},  // barTitle
        {16.0f, 1.6f, {170, 160, 146, 255}, true},  // meterName
        {46.0f, 8.0f, {46, 36, 30, 255}, false, true}, // productTitle
        {16.0f, 3.8f, {164, 40, 32, 255}, false, true}, // productSubtitle
        {14.0f, 0.6f, {82, 68, 58, 255}, false},    // meterMark
    };
    return styles[size_t(style)];
}

const std::vector<CaptionRule>& captionRules()
{
    static const std::vector<CaptionRule> rules = {
        {"PRESET", CaptionStyle::knobName, E::presetMenu, Side::above, 4, Along::start},

        {"BASS", CaptionStyle::sectionTitle, E::bassSwitch, Side::left, 12},
        {"AMOUNT", CaptionStyle::knobName, E::bassAmountKnob, Side::below, 5},
        {"TREBLE", CaptionStyle::sectionTitle, E::trebleSwitch, Side::left, 12},
        {"AMOUNT", CaptionStyle::knobName, E::trebleAmountKnob, Side::below, 5},
        {"VUDIRAZI", CaptionStyle::sectionTitle, E::vaverivSwitch, Side::left, 12},
        {"AMOUNT", CaptionStyle::knobName, E::vudiraziAmountKnob, Side::below, 5},

        {"EQUALISER", CaptionStyle::sectionTitle, E::equaliserSwitch, Side::left, 12},
        {"LOW", CaptionStyle::knobName, E::lowGainKnob, Side::left, 8},
        {"FREQ", CaptionStyle::knobName, E::midFrequencyKnob, Side::left, 8},
        {"MID", CaptionStyle::knobName, E::midGainKnob, Side::left, 8},
        {"HIGH", CaptionStyle::knobName, E::highGainKnob, Side::left, 8},

        {"FILTER", CaptionStyle::sectionTitle, E::filterSwitch, Side::left, 12},
        {"CUTOFF", CaptionStyle::knobName, E::cutoffKnob, Side::left, 8},
        {"RESONANCE", CaptionStyle::knobName, E::resonanceKnob, Side::left, 8},
        {"GAIN", CaptionStyle::knobName, E::filterGainKnob, Side::left, 8},
        {"MODE", CaptionStyle::knobName, E::filterModeMenu, Side::left, 8},

        {"VELLOX", CaptionStyle::productTitle, E::inputGainKnob, Side::above, 38, Along::end},
        {"TUBE SATURATION", CaptionStyle::productSubtitle, E::inputGainKnob, Side::above, 20,
         Along::end},
        {"INPUT", CaptionStyle::knobName, E::inputGainKnob, Side::below, 6},
        {"MIX", CaptionStyle::knobName, E::mixKnob, Side::above, 7},
        {"OUTPUT", CaptionStyle::knobName, E::outputGainKnob, Side::below, 6},

        {"IN", CaptionStyle::meterName, E::inputMeter, Side::below, 16},
        {"OUT", CaptionStyle::meterName, E::outputMeter, Side::below, 16},
        {"TEXTURE", CaptionStyle::barTitle, E::textureMenu, Side::left, 14},
        {"EXCITER", CaptionStyle::barTitle, E::exciterSwitch, Side::left, 12},
        {"LIMITER", CaptionStyle::barTitle, E::limiterSwitch, Side::left, 12},
    };
    return rules;
}

std::vector<float> meterMarkLevels(float maxDb)
{
    // Not the top of the scale: that LED sits right under the folded preset menu.
    std::vector<float> levels;
    for (const float db : {6.0f, 0.0f, -6.0f, -12.0f, -24.0f, -48.0f, -72.0f, -96.0f})
        if (db < maxDb) levels.push_back(db);
    return levels;
}

Box toReferenceGrid(const Box& box, int32_t scale)
{
    auto down = [scale](int32_t v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    auto up = [scale](int32_t v) { return v >= 0 ? (v + scale - 1) / scale : -((-v) / scale); };
    return Box{{down(box.min.x), down(box.min.y)}, {up(box.max.x), up(box.max.y)}};
}

CaptionLayout layoutCaptions(plugkit::Font& font, int32_t scale)
{
    return layoutCaptions(font, scale, captionRules());
}

CaptionLayout layoutCaptions(plugkit::Font& font, int32_t scale, const std::vector<CaptionRule>& rules)
{
    CaptionLayout out;
    out.scale = scale;
    const float s = float(scale);

    auto place = [&](const std::string& text, CaptionStyle style, const Box& anchor, Side side,
                     int32_t gap, Along along) {
        const CaptionStyleInfo& info = captionStyle(style);
        Box m = font.measureText(text, info.size * s, info.letterSpacing * s);
        if (info.heavy) m.max.x += 1;
        const Box a = scaledBox(anchor, scale);
        const int32_t g = gap * scale;
        auto alongX = [&]() {
            switch (along)
            {
            case Along::start: return a.min.x - m.min.x;
            case Along::end: return a.max.x - m.max.x;
            default: return (a.min.x + a.max.x) / 2 - (m.min.x + m.max.x) / 2;
            }
        };
        auto alongY = [&]() {
            switch (along)
            {
            case Along::start: return a.min.y - m.min.y;
            case Along::end: return a.max.y - m.max.y;
            default: return (a.min.y + a.max.y) / 2 - (m.min.y + m.max.y) / 2;
            }
        };
        PlacedText t{text, style, 0, 0, {}};
        switch (side)
        {
        case Side::above: t.penX = alongX(); t.baseline = a.min.y - g - m.max.y; break;
        case Side::below: t.penX = alongX(); t.baseline = a.max.y + g - m.min.y; break;
        case Side::left: t.penX = a.min.x - g - m.max.x; t.baseline = alongY(); break;
        case Side::right: t.penX = a.max.x + g - m.min.x; t.baseline = alongY(); break;
        }
        t.ink = m.translate(plugkit::Vector{t.penX, t.baseline});
        // Panel texts carry a light copy one pixel lower (the engraving).
        if (!info.onDarkBar) t.ink.max.y += scale;
        return t;
    };

    for (const CaptionRule& rule : rules)
        out.texts.push_back(place(rule.text, rule.style, layoutElement(rule.anchor).box, rule.side,
                                  rule.gap, rule.along));

    // Meter marks: the level beside the LED it lights at the top of the column, centred on
    // its height, to the right of the input meter and to the left of the output meter. Both
    // columns of marks lie between the meters, under the preset menu's unfolded list; right
    // of the output meter they would reach past the list's right edge.
    for (const ElementId id : {E::inputMeter, E::outputMeter})
    {
        const LayoutElement& meter = layoutElement(id);
        const float w = float(meter.box.width()), h = float(meter.box.height());
        for (const float db : meterMarkLevels(meter.maxDb))
        {
            const float y = (float(meter.box.min.y) + ledCenterY(w, h, markedLed(db, meter))) * s;
            char text[16];
            std::snprintf(text, sizeof text, db > 0.0f ? "+%d" : "%d", int(std::lround(db)));
            const CaptionStyleInfo& info = captionStyle(CaptionStyle::meterMark);
            const Box m = font.measureText(text, info.size * s, info.letterSpacing * s);
            const int32_t penX = id == E::inputMeter
                                     ? (meter.box.max.x + kCaptionClearance + 1) * scale - m.min.x
                                     : (meter.box.min.x - kCaptionClearance - 1) * scale - m.max.x;
            PlacedText t{text, CaptionStyle::meterMark, penX,
                         int32_t(std::lround(y)) - (m.min.y + m.max.y) / 2, {}, true};
            t.ink = m.translate(plugkit::Vector{t.penX, t.baseline});
            t.ink.max.y += scale;
            out.texts.push_back(t);
        }
    }

    // The bottom bar.
    int32_t barTop = kLayoutHeight;
    for (const ElementId id : kBarElements) barTop = std::min(barTop, layoutElement(id).box.min.y);
    out.barTop = barTop - kBarMargin;

    // Extent of a group: its element boxes and the captions anchored to them, and, for the
    // column holding the meters, their marks.
    auto extent = [&](const std::vector<ElementId>& group) {
        Box e;
        for (const ElementId id : group)
        {
            e = e.expand(scaledBox(layoutElement(id).box, scale));
            for (size_t i = 0; i < rules.size(); ++i)
                if (rules[i].anchor == id && rules[i].style != CaptionStyle::productTitle &&
                    rules[i].style != CaptionStyle::productSubtitle && rules[i].style != CaptionStyle::meterName)
                    e = e.expand(out.texts[i].ink);
            if (id == E::inputMeter || id == E::outputMeter)
                for (size_t i = rules.size(); i < out.texts.size(); ++i) e = e.expand(out.texts[i].ink);
        }
        return e;
    };

    const float lineWidth = s;
    const auto& cols = columns();
    for (size_t c = 0; c + 1 < cols.size(); ++c)
    {
        const float x = float(extent(cols[c]).max.x + extent(cols[c + 1]).min.x) / 2.0f;
        const float xr = std::round(x / s) * s; // on a whole pixel of the reference grid
        out.lines.push_back(EngravedLine{xr, float(kDividerInset * scale), xr,
                                         float((out.barTop - kDividerInset) * scale), lineWidth});
    }
    const Box tone = extent(cols[1]);
    const auto& cells = toneCells();
    for (size_t c = 0; c + 1 < cells.size(); ++c)
    {
        const float y = float(extent(cells[c]).max.y + extent(cells[c + 1]).min.y) / 2.0f;
        const float yr = std::round(y / s) * s;
        out.lines.push_back(EngravedLine{float(tone.min.x - kCellLineOverhang * scale), yr,
                                         float(tone.max.x + kCellLineOverhang * scale), yr, lineWidth});
    }
    return out;
}

std::vector<std::string> checkCaptions(const CaptionLayout& layout)
{
    std::vector<std::string> problems;
    const int32_t s = layout.scale;
    const Box panel{{0, 0}, {kLayoutWidth, kLayoutHeight}};

    struct Ink
    {
        std::string what;
        Box box; // scale 1
        bool underPresetList;
        bool onBar; // meant for the dark bottom bar
    };
    std::vector<Ink> inks;
    for (const PlacedText& t : layout.texts)
        inks.push_back({"\"" + t.text + "\"", toReferenceGrid(t.ink, s), t.underPresetList,
                        captionStyle(t.style).onDarkBar});
    for (const EngravedLine& l : layout.lines)
        inks.push_back({"a divider", toReferenceGrid(lineInk(l), s), false, false});

    for (const Ink& ink : inks)
    {
        if (!panel.contains(grow(ink.box, kCaptionClearance)))
            problems.push_back(ink.what + " " + describe(ink.box) + " leaves the panel");
        for (const LayoutElement& e : kLayout)
        {
            // The preset menu's list unfolds over the meters and their marks by design; its
            // folded first row stays clear of them too.
            const Box box = ink.underPresetList && e.id == E::presetMenu ? foldedBox(e) : e.box;
            if (grow(ink.box, kCaptionClearance).intersects(box))
                problems.push_back(ink.what + " " + describe(ink.box) + " comes within " +
                                   std::to_string(kCaptionClearance) + " pixels of the " +
                                   elementName(e.id) + " " + describe(box));
        }
        // What lies under the list is hidden by it when it unfolds: nothing may reach past its
        // cells (grown by a pixel for the spread of the reduction).
        if (ink.underPresetList && !unfoldedCells(layoutElement(E::presetMenu)).contains(grow(ink.box, 1)))
            problems.push_back(ink.what + " " + describe(ink.box) + " reaches past the preset menu's unfolded list " +
                               describe(unfoldedCells(layoutElement(E::presetMenu))));
        const bool onBar = ink.box.min.y >= layout.barTop;
        const bool onPanel = ink.box.max.y <= layout.barTop;
        if (ink.onBar ? !onBar : !onPanel)
            problems.push_back(ink.what + " " + describe(ink.box) + (ink.onBar ? " is meant for" : " is not meant for") +
                               " the bottom bar (from row " + std::to_string(layout.barTop) + ")");
    }
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j)
            if (grow(inks[i].box, 1).intersects(inks[j].box))
                problems.push_back(inks[i].what + " " + describe(inks[i].box) + " touches " +
                                   inks[j].what + " " + describe(inks[j].box));
    return problems;
}

} // namespace vellox::assetgen
