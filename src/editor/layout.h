#pragma once
// The editor's layout: every element the editor creates, in creation order (which is also the
// drawing order, and reversed the hit-testing order), with its kind, bound parameter, box on
// the 1200 x 632 reference grid, pictures and text settings; and the pictures themselves with
// their names and sizes. One table serves the editor, which builds and places its elements
// from it, and the picture generator, which places every caption of the background around
// these boxes. Nothing here depends on more than the framework's Box.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"

namespace vellox
{

// The reference grid every box is given on, and the scales the editor is shown at.
inline constexpr int32_t kLayoutWidth = 1200;
inline constexpr int32_t kLayoutHeight = 632;
inline constexpr float kLayoutScales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};

inline constexpr int32_t kFilmstripFrames = 101;
inline constexpr float kKnobSensitivity = 0.25f;
// Text colour of every value label.
inline constexpr plugkit::RGBA kLabelColor{10, 10, 10, 255};
// The resize grip: a square of this many pixels in the bottom-right corner at every scale.
inline constexpr int32_t kGripSize = 30;
inline constexpr plugkit::RGBA kGripIdleColor{250, 250, 250, 96};
inline constexpr plugkit::RGBA kGripHoverColor{70, 70, 70, 96};

enum class PictureId : uint8_t
{
    none,
    background,
    gainRing,
    redRing,
    mixRing,
    centredDisc,
    disc,
    switchOn,
    switchOffDark,
    switchOffLight,
};
inline constexpr size_t kPictureCount = 10; // none included

enum class PictureFormat : uint8_t
{
    jpeg,
    png,
};

// A picture the editor is given: a file embedded under `name`. Filmstrips stack `frames`
// frames of frameWidth x frameHeight vertically, frame 0 at the top.
struct PictureInfo
{
    PictureId id;
    const char* name;
    PictureFormat format;
    int32_t frameWidth;
    int32_t frameHeight;
    int32_t frames;

    constexpr int32_t height() const { return frameHeight * frames; }
};

inline constexpr PictureInfo kPictures[kPictureCount] = {
    {PictureId::none, "", PictureFormat::png, 0, 0, 0},
    {PictureId::background, "new-velloxbck-vizu.jpg", PictureFormat::jpeg, 1200, 632, 1},
    // Open ring filling clockwise from the lower left (input and output gain).
    {PictureId::gainRing, "knob-gain-ring.png", PictureFormat::png, 80, 80, kFilmstripFrames},
    // Dark ring filling in red (amounts, mid frequency, cutoff, resonance).
    {PictureId::redRing, "knob-red-ring.png", PictureFormat::png, 80, 80, kFilmstripFrames},
    // Large ring filling in red, hollow for the label inside it (mix).
    {PictureId::mixRing, "knob-mix-ring.png", PictureFormat::png, 124, 124, kFilmstripFrames},
    // Cap with a pointer and a mark at the top, where the value is 0 (bipolar gains).
    {PictureId::centredDisc, "knob-centred-disc.png", PictureFormat::png, 80, 80,
     kFilmstripFrames},
    // Cap with a pointer (low-pass gain).
    {PictureId::disc, "knob-disc.png", PictureFormat::png, 80, 80, kFilmstripFrames},
    {PictureId::switchOn, "switch-on.png", PictureFormat::png, 32, 32, 1},
    {PictureId::switchOffDark, "switch-off-dark.png", PictureFormat::png, 32, 32, 1},
    {PictureId::switchOffLight, "switch-off-light.png", PictureFormat::png, 32, 32, 1},
};

constexpr const PictureInfo& pictureInfo(PictureId id)
{
    return kPictures[size_t(id)];
}

// The picture embedded under `name`, or null.
constexpr const PictureInfo* findPictureSpec(std::string_view name)
{
    for (const PictureInfo& info : kPictures)
        if (info.id != PictureId::none && name == info.name) return &info;
    return nullptr;
}

enum class ElementKind : uint8_t
{
    filmstripKnob,
    paramLabel,
    imageSwitch,
    fixedHorizontalMenu,
    horizontalFloatMenu,
    downVerticalPresetMenu,
    bargraph,
    windowResizer,
};

enum class ElementId : uint8_t
{
    inputGainKnob,
    outputGainKnob,
    inputGainLabel,
    outputGainLabel,
    bassAmountKnob,
    bassAmountLabel,
    trebleAmountKnob,
    trebleAmountLabel,
    exciterSwitch,
    bassSwitch,
    trebleSwitch,
    vudiraziAmountKnob,
    vudiraziAmountLabel,
    vaverivSwitch,
    equaliserSwitch,
    lowGainKnob,
    highGainKnob,
    midGainKnob,
    midFrequencyKnob,
    lowGainLabel,
    highGainLabel,
    midGainLabel,
    midFrequencyLabel,
    filterSwitch,
    filterModeMenu,
    cutoffKnob,
    resonanceKnob,
    filterGainKnob,
    cutoffLabel,
    resonanceLabel,
    filterGainLabel,
    mixKnob,
    mixLabel,
    limiterSwitch,
    inputMeter,
    outputMeter,
    textureMenu,
    resizeGrip,
    presetMenu,
};
inline constexpr size_t kElementCount = 39;

inline constexpr int32_t kNoParameter = -1;

struct LayoutElement
{
    ElementId id;
    ElementKind kind;
    // Index in the effect's parameter table, or kNoParameter.
    int32_t parameter = kNoParameter;
    // On the reference grid, right and bottom exclusive. The grip's is its box at the
    // default size; at any other size it keeps kGripSize pixels in the corner.
    plugkit::Box box;
    // A knob's filmstrip; a switch's picture when on.
    PictureId picture = PictureId::none;
    // A switch's picture when off.
    PictureId offPicture = PictureId::none;
    // Labels: keep the decimals of the value text.
    bool showDecimals = false;
    // Labels and menus: text size and extra letter spacing at scale 1; both scale with the
    // editor and are not rounded.
    float textSize = 0.0f;
    float letterSpacing = 0.0f;
    // Meters: the ends of the scale in dB.
    float minDb = 0.0f;
    float maxDb = 0.0f;
    // Menus: the number of cells (the values of the parameter).
    int32_t items = 0;
};

namespace layoutdetail
{

constexpr plugkit::Box box(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return plugkit::Box{{left, top}, {right, bottom}};
}

constexpr LayoutElement knob(ElementId id, int32_t parameter, PictureId filmstrip,
                             plugkit::Box box)
{
    return LayoutElement{.id = id, .kind = ElementKind::filmstripKnob, .parameter = parameter,
                         .box = box, .picture = filmstrip};
}

constexpr LayoutElement label(ElementId id, int32_t parameter, bool showDecimals,
                              plugkit::Box box)
{
    return LayoutElement{.id = id, .kind = ElementKind::paramLabel, .parameter = parameter,
                         .box = box, .showDecimals = showDecimals, .textSize = 32.0f,
                         .letterSpacing = 2.0f};
}

constexpr LayoutElement powerSwitch(ElementId id, int32_t parameter, PictureId offPicture,
                                    plugkit::Box box)
{
    return LayoutElement{.id = id, .kind = ElementKind::imageSwitch, .parameter = parameter,
                         .box = box, .picture = PictureId::switchOn, .offPicture = offPicture};
}

constexpr LayoutElement meter(ElementId id, float maxDb, plugkit::Box box)
{
    return LayoutElement{.id = id, .kind = ElementKind::bargraph, .box = box,
                         .minDb = -119.0f, .maxDb = maxDb};
}

} // namespace layoutdetail

// In creation order; kLayout[i].id == ElementId(i). Parameter numbers are those of the
// effect's parameter table (the comment gives each one's name).
inline constexpr LayoutElement kLayout[kElementCount] = {
    // clang-format off
    layoutdetail::knob(ElementId::inputGainKnob, 1 /* Input gain */, PictureId::gainRing, layoutdetail::box(1065, 100, 1145, 180)),
    layoutdetail::knob(ElementId::outputGainKnob, 22 /* Output gain */, PictureId::gainRing, layoutdetail::box(1065, 430, 1145, 510)),
    layoutdetail::label(ElementId::inputGainLabel, 1, true, layoutdetail::box(970, 100, 1080, 210)),
    layoutdetail::label(ElementId::outputGainLabel, 22, true, layoutdetail::box(970, 420, 1080, 530)),
    layoutdetail::knob(ElementId::bassAmountKnob, 6 /* Bass amount */, PictureId::redRing, layoutdetail::box(175, 80, 255, 160)),
    layoutdetail::label(ElementId::bassAmountLabel, 6, false, layoutdetail::box(240, 80, 350, 190)),
    layoutdetail::knob(ElementId::trebleAmountKnob, 4 /* Treble amount */, PictureId::redRing, layoutdetail::box(175, 260, 255, 340)),
    layoutdetail::label(ElementId::trebleAmountLabel, 4, false, layoutdetail::box(240, 270, 350, 380)),
    layoutdetail::powerSwitch(ElementId::exciterSwitch, 9 /* Exciter */, PictureId::switchOffLight, layoutdetail::box(765, 593, 797, 625)),
    layoutdetail::powerSwitch(ElementId::bassSwitch, 5 /* Bass onoff */, PictureId::switchOffDark, layoutdetail::box(312, 35, 344, 67)),
    layoutdetail::powerSwitch(ElementId::trebleSwitch, 3 /* Treble on/off */, PictureId::switchOffDark, layoutdetail::box(312, 215, 344, 247)),
    layoutdetail::knob(ElementId::vudiraziAmountKnob, 8 /* Vudirazi amount */, PictureId::redRing, layoutdetail::box(175, 450, 255, 530)),
    layoutdetail::label(ElementId::vudiraziAmountLabel, 8, false, layoutdetail::box(240, 455, 350, 565)),
    layoutdetail::powerSwitch(ElementId::vaverivSwitch, 7 /* Vaveriv on/off */, PictureId::switchOffDark, layoutdetail::box(312, 410, 344, 442)),
    layoutdetail::powerSwitch(ElementId::equaliserSwitch, 10 /* EQ. on/off */, PictureId::switchOffDark, layoutdetail::box(565, 70, 597, 102)),
    layoutdetail::knob(ElementId::lowGainKnob, 11 /* Low Gain */, PictureId::centredDisc, layoutdetail::box(495, 130, 575, 210)),
    layoutdetail::knob(ElementId::highGainKnob, 14 /* High Gain */, PictureId::centredDisc, layoutdetail::box(495, 420, 575, 500)),
    layoutdetail::knob(ElementId::midGainKnob, 13 /* Mid. Gain */, PictureId::centredDisc, layoutdetail::box(495, 325, 575, 405)),
    layoutdetail::knob(ElementId::midFrequencyKnob, 12 /* Mid. Freq. */, PictureId::redRing, layoutdetail::box(495, 235, 575, 315)),
    layoutdetail::label(ElementId::lowGainLabel, 11, true, layoutdetail::box(575, 130, 665, 210)),
    layoutdetail::label(ElementId::highGainLabel, 14, true, layoutdetail::box(575, 420, 665, 500)),
    layoutdetail::label(ElementId::midGainLabel, 13, true, layoutdetail::box(575, 325, 665, 405)),
    layoutdetail::label(ElementId::midFrequencyLabel, 12, false, layoutdetail::box(580, 235, 660, 315)),
    layoutdetail::powerSwitch(ElementId::filterSwitch, 15 /* Filter on/off */, PictureId::switchOffDark, layoutdetail::box(850, 70, 882, 102)),
    LayoutElement{.id = ElementId::filterModeMenu, .kind = ElementKind::fixedHorizontalMenu, .parameter = 16 /* LP Mode */,
                  .box = layoutdetail::box(780, 420, 900, 455), .textSize = 24.0f, .letterSpacing = 1.0f, .items = 2},
    layoutdetail::knob(ElementId::cutoffKnob, 17 /* LP Cutoff */, PictureId::redRing, layoutdetail::box(770, 115, 850, 195)),
    layoutdetail::knob(ElementId::resonanceKnob, 18 /* LP Resonance */, PictureId::redRing, layoutdetail::box(770, 210, 850, 290)),
    layoutdetail::knob(ElementId::filterGainKnob, 19 /* LP Gain */, PictureId::disc, layoutdetail::box(770, 315, 850, 395)),
    layoutdetail::label(ElementId::cutoffLabel, 17, false, layoutdetail::box(860, 135, 945, 167)),
    layoutdetail::label(ElementId::resonanceLabel, 18, true, layoutdetail::box(840, 230, 920, 262)),
    layoutdetail::label(ElementId::filterGainLabel, 19, true, layoutdetail::box(845, 330, 925, 362)),
    layoutdetail::knob(ElementId::mixKnob, 21 /* Mix */, PictureId::mixRing, layoutdetail::box(1015, 250, 1139, 374)),
    layoutdetail::label(ElementId::mixLabel, 21, false, layoutdetail::box(1025, 260, 1135, 370)),
    layoutdetail::powerSwitch(ElementId::limiterSwitch, 20 /* Limiter on/off */, PictureId::switchOffLight, layoutdetail::box(1102, 593, 1134, 625)),
    layoutdetail::meter(ElementId::inputMeter, 6.0f, layoutdetail::box(18, 45, 38, 585)),
    layoutdetail::meter(ElementId::outputMeter, 12.0f, layoutdetail::box(75, 45, 95, 585)),
    LayoutElement{.id = ElementId::textureMenu, .kind = ElementKind::horizontalFloatMenu, .parameter = 2 /* Texture Levels */,
                  .box = layoutdetail::box(357, 595, 657, 625), .textSize = 24.0f, .letterSpacing = 0.0f, .items = 4},
    LayoutElement{.id = ElementId::resizeGrip, .kind = ElementKind::windowResizer,
                  .box = layoutdetail::box(kLayoutWidth - kGripSize, kLayoutHeight - kGripSize, kLayoutWidth, kLayoutHeight)},
    LayoutElement{.id = ElementId::presetMenu, .kind = ElementKind::downVerticalPresetMenu, .parameter = 0 /* Presets */,
                  .box = layoutdetail::box(16, 20, 106, 540), .textSize = 20.0f, .letterSpacing = 2.0f, .items = 18},
    // clang-format on
};

constexpr const LayoutElement& layoutElement(ElementId id)
{
    return kLayout[size_t(id)];
}

// What an element covers at rest: a folding menu only its first cell (which shows the current
// value; the rest of its box is its list, open only while a choice is made), anything else
// its whole box.
constexpr plugkit::Box foldedBox(const LayoutElement& e)
{
    plugkit::Box b = e.box;
    if (e.kind == ElementKind::downVerticalPresetMenu && e.items > 0)
        b.max.y = b.min.y + (b.max.y - b.min.y) / e.items;
    if (e.kind == ElementKind::horizontalFloatMenu && e.items > 0)
        b.max.x = b.min.x + (b.max.x - b.min.x) / e.items;
    return b;
}

// A reference-grid coordinate at scale s: truncate(roundf(c x s)), halves away from zero.
inline int32_t scaleLayoutCoordinate(int32_t c, float s)
{
    return int32_t(std::roundf(float(c) * s));
}

inline plugkit::Box scaleLayoutBox(const plugkit::Box& box, float s)
{
    return plugkit::Box{{scaleLayoutCoordinate(box.min.x, s), scaleLayoutCoordinate(box.min.y, s)},
                        {scaleLayoutCoordinate(box.max.x, s), scaleLayoutCoordinate(box.max.y, s)}};
}

// The grip's box in an editor of width x height pixels: unscaled, in the corner.
constexpr plugkit::Box gripBox(int32_t width, int32_t height)
{
    return plugkit::Box{{width - kGripSize, height - kGripSize}, {width, height}};
}

} // namespace vellox
