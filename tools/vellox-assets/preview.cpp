/*
 * Starts from a copy of the background and draws each kShown element over it by its layout kind: a
 * filmstrip frame, an on or off switch picture, or label text. Fixed menu cells, two LED meters
 * and the grip's stripes come after that. Pictures are found by name in the given map through
 * at(), so the map must hold the background and every picture those elements name. The last step
 * makes every pixel opaque.
 */
#include "preview.h"

#include <algorithm>
#include <cmath>

#include "editor/layout.h"
#include "editor/bargraphleds.h"
#include "painting.h"
#include "plugkit/canvas/canvas.h"
#include "plugkit/graphics/aafillrect.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/filltext.h"

namespace vellox::assetgen
{

using plugkit::RGBA;

namespace
{

// A state to show: normalised knob values, switch states and label texts.
struct Shown
{
    ElementId id;
    float value;       // knobs: normalised; switches: 0 or 1
    const char* text;  // labels
};

// The layout kind of each entry decides which field is read. Entries of any other kind are passed
// over.
constexpr Shown kShown[] = {
    {ElementId::inputGainKnob, 0.62f, nullptr},  {ElementId::outputGainKnob, 0.58f, nullptr},
    {ElementId::inputGainLabel, 0, "-4.0 dB"},   {ElementId::outputGainLabel, 0, "0.0 dB"},
    {ElementId::bassAmountKnob, 0.2f, nullptr},  {ElementId::bassAmountLabel, 0, "20 %"},
    {ElementId::trebleAmountKnob, 0.45f, nullptr}, {ElementId::trebleAmountLabel, 0, "45 %"},
    {ElementId::exciterSwitch, 0, nullptr},      {ElementId::bassSwitch, 1, nullptr},
    {ElementId::trebleSwitch, 1, nullptr},       {ElementId::vudiraziAmountKnob, 0.15f, nullptr},
    {ElementId::vudiraziAmountLabel, 0, "15 %"}, {ElementId::vaverivSwitch, 0, nullptr},
    {ElementId::equaliserSwitch, 1, nullptr},    {ElementId::lowGainKnob, 0.5f, nullptr},
    {ElementId::highGainKnob, 0.66f, nullptr},   {ElementId::midGainKnob, 0.4f, nullptr},
    {ElementId::midFrequencyKnob, 0.61f, nullptr}, {ElementId::lowGainLabel, 0, "0.00 db"},
    {ElementId::highGainLabel, 0, "4.00 db"},    {ElementId::midGainLabel, 0, "-2.40 db"},
    {ElementId::midFrequencyLabel, 0, "2200 hz"}, {ElementId::filterSwitch, 0, nullptr},
    {ElementId::cutoffKnob, 1.0f, nullptr},      {ElementId::resonanceKnob, 0.66f, nullptr},
    {ElementId::filterGainKnob, 0.8f, nullptr},  {ElementId::cutoffLabel, 0, "12050 hz"},
    {ElementId::resonanceLabel, 0, "2.00 "},     {ElementId::filterGainLabel, 0, "32.0 dB"},
    {ElementId::mixKnob, 0.8f, nullptr},         {ElementId::mixLabel, 0, "80 %"},
    {ElementId::limiterSwitch, 1, nullptr},
};

void blendPicture(Image& target, const Image& picture, int32_t frameHeight, int32_t frame, plugkit::Box box)
{
    // The source is the frame's horizontal strip. With frameHeight 80, frame 3 is rows 240 to 320.
    const plugkit::Box source{{0, frame * frameHeight}, {picture.width, frame * frameHeight + frameHeight}};
    const plugkit::ImageRef<RGBA> src = picture.ref().crop(source);
    const plugkit::ImageRef<RGBA> dst = target.ref().crop(box);
    // The blend covers the box's size from the origin of both crops, so a frame must be at least
    // as large as the element's box.
    plugkit::alphaBlendOver(src, dst, plugkit::Box{{0, 0}, {box.width(), box.height()}});
}

void menuCell(Image& target, plugkit::Font& font, const LayoutElement& e, plugkit::Box cell, RGBA ground,
              RGBA text, const char* item)
{
    // The ground's colour is drawn opaque, and its alpha becomes the fill's opacity instead.
    plugkit::aaFillRectFloat(target.ref(), float(cell.min.x), float(cell.min.y), float(cell.max.x),
                             float(cell.max.y), RGBA{ground.r, ground.g, ground.b, 255}, float(ground.a) / 255.0f);
    plugkit::fillText(target.ref(), font, item, e.textSize, e.letterSpacing, text,
                      float(cell.min.x + cell.max.x) / 2.0f, float(cell.min.y + cell.max.y) / 2.0f,
                      plugkit::hAlignCenter, plugkit::vAlignCenter);
}

} // namespace

Image drawPreview(plugkit::Font& font, const std::map<std::string, Image>& pictures)
{
    Image out = pictures.at(pictureInfo(PictureId::background).name);
    for (const Shown& shown : kShown)
    {
        const LayoutElement& e = layoutElement(shown.id);
        if (e.kind == ElementKind::filmstripKnob)
        {
            const PictureInfo& info = pictureInfo(e.picture);
            // The value maps linearly onto the frames. For a strip of 101 frames, 0.62 gives frame
            // 62.
            const int32_t frame = int32_t(std::lround(shown.value * float(info.frames - 1)));
            blendPicture(out, pictures.at(info.name), info.frameHeight, frame, e.box);
        }
        else if (e.kind == ElementKind::imageSwitch)
        {
            // Values above 0.5 show the on picture, and all others show the off picture, always
            // frame 0.
            const PictureInfo& info = pictureInfo(shown.value > 0.5f ? e.picture : e.offPicture);
            blendPicture(out, pictures.at(info.name), info.frameHeight, 0, e.box);
        }
        else if (e.kind == ElementKind::paramLabel)
        {
            // The text is drawn into the cropped box, so its centre is given relative to the box.
            plugkit::fillText(out.ref().crop(e.box), font, shown.text, e.textSize, e.letterSpacing, kLabelColor,
                              float(e.box.width()) / 2.0f, float(e.box.height()) / 2.0f, plugkit::hAlignCenter,
                              plugkit::vAlignCenter);
        }
    }

    // Menus as they look folded (preset, texture) and always unfolded (filter mode).
    const LayoutElement& preset = layoutElement(ElementId::presetMenu);
    // The preset menu shows a cell 28 pixels tall at the top of its box. The texture menu shows a
    // cell 75 pixels wide, and the filter mode is split at 60 pixels into CLEAN and DIRTY.
    menuCell(out, font, preset, plugkit::Box{preset.box.min, {preset.box.max.x, preset.box.min.y + 28}},
             RGBA{13, 10, 7, 240}, RGBA{230, 230, 230, 230}, "INIT");
    const LayoutElement& texture = layoutElement(ElementId::textureMenu);
    menuCell(out, font, texture, plugkit::Box{texture.box.min, {texture.box.min.x + 75, texture.box.max.y}},
             RGBA{13, 10, 7, 200}, RGBA{210, 210, 210, 230}, "WARM_x4");
    const LayoutElement& mode = layoutElement(ElementId::filterModeMenu);
    menuCell(out, font, mode, plugkit::Box{mode.box.min, {mode.box.min.x + 60, mode.box.max.y}},
             RGBA{184, 179, 169, 150}, RGBA{1, 1, 1, 240}, "CLEAN");
    menuCell(out, font, mode, plugkit::Box{{mode.box.min.x + 60, mode.box.min.y}, mode.box.max},
             RGBA{255, 255, 255, 240}, RGBA{1, 1, 1, 240}, "DIRTY");

    // Meters at a level of -3 dB (input) and -9 dB (output), lit as the meter lights them.
    plugkit::Canvas canvas;
    // The groups and colours are computed once and shared by both meters.
    const LedGroups groups;
    RGBA colours[kLedPositions];
    fillLedColors(colours, groups);
    for (const auto& [id, db] : {std::pair{ElementId::inputMeter, -3.0f}, std::pair{ElementId::outputMeter, -9.0f}})
    {
        const LayoutElement& m = layoutElement(id);
        const float w = float(m.box.width()), h = float(m.box.height());
        // -3 dB is an amplitude of about 0.708 and -9 dB about 0.355. meterValue places that
        // amplitude between the meter's minDb and maxDb.
        const float v = meterValue(std::pow(10.0f, db / 20.0f), m.minDb, m.maxDb);
        const float radius = float(ledRadiusFor(m.box.width(), m.box.height()));
        // The canvas is bound to the meter's crop, so the LED centres are relative to the box.
        canvas.initialize(out.ref().crop(m.box));
        for (int32_t j = 0; j < kLedPositions; ++j)
        {
            // Only the positions isLed accepts are lit, each with two LEDs side by side.
            if (!isLed(j, groups)) continue;
            canvas.fillStyle(ledFillColor(colours[j], ledIntensity(v, j)));
            for (int32_t col = 0; col < 2; ++col) canvas.fillCircle(ledCenterX(w, col), ledCenterY(w, h, j), radius);
        }
    }

    // The grip's three stripes.
    const plugkit::Box grip = gripBox(kLayoutWidth, kLayoutHeight);
    // Each stripe lies between two diagonals, in grip coordinates with g = kGripSize. The first
    // lies between x + y = g and x + y = 6g/5, and the second between 7g/5 and 8g/5. The third is
    // the corner triangle from 9g/5 to the corner at (g, g). All three are filled together.
    canvas.initialize(out.ref().crop(grip));
    canvas.fillStyle(kGripIdleColor);
    const float g = float(kGripSize);
    canvas.beginPath();
    canvas.moveTo(g, 0); canvas.lineTo(0, g); canvas.lineTo(g / 5, g); canvas.lineTo(g, g / 5); canvas.closePath();
    canvas.moveTo(g, 2 * g / 5); canvas.lineTo(2 * g / 5, g); canvas.lineTo(3 * g / 5, g); canvas.lineTo(g, 3 * g / 5); canvas.closePath();
    canvas.moveTo(g, 4 * g / 5); canvas.lineTo(4 * g / 5, g); canvas.lineTo(g, g); canvas.closePath();
    canvas.fill();
    // Alpha is forced to 255 so the preview is opaque whatever the background and blends left in
    // it.
    for (RGBA& p : out.pixels) p.a = 255;
    return out;
}

} // namespace vellox::assetgen
