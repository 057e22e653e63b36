// The pictures vellox-shot takes, drawn in this program through the tool's own code: sizes at
// the six scales, what a knob's turn changes, an opened and closed preset menu, the meters,
// events at other scales, and the settings.

#include "shot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/gui.h"
#include "editor/layout.h"
#include "engine/main.h"
#include "errors.h"
#include "plugininstance.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"

namespace vellox::shot
{
namespace
{

using plugkit::Box;

Box scaled(ElementId id, float s)
{
    return scaleLayoutBox(layoutElement(id).box, s);
}

// The bounding box of the pixels where two pictures of one size differ (empty if none).
Box difference(const Picture& a, const Picture& b)
{
    Box d{};
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            if (!(a.at(x, y) == b.at(x, y)))
                d = d.expand(Box{{x, y}, {x + 1, y + 1}});
    return d;
}

// Every differing pixel lies in one of the boxes.
bool differsOnlyIn(const Picture& a, const Picture& b, std::initializer_list<Box> boxes)
{
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
        {
            if (a.at(x, y) == b.at(x, y))
                continue;
            bool inside = false;
            for (const Box& box : boxes)
                inside |= box.contains(x, y);
            if (!inside)
                return false;
        }
    return true;
}

TEST(ShotPictures, SizesAtTheSixScales)
{
    const plugkit::Vector sizes[] = {{780, 411}, {900, 474}, {1020, 537},
                                     {1200, 632}, {1500, 790}, {1800, 948}};
    EditorShot shot;
    for (size_t i = 0; i < 6; ++i)
    {
        shot.open(kLayoutScales[i]);
        const Picture p = shot.picture();
        EXPECT_EQ(p.width, sizes[i].x);
        EXPECT_EQ(p.height, sizes[i].y);
        EXPECT_EQ(pictureFileName(p), std::to_string(sizes[i].x) + "x" + std::to_string(sizes[i].y) + ".png");
    }
}

// Each knob turned from 0 to 1 changes pixels only in its own box and its label's.
TEST(ShotPictures, AKnobTurnChangesOnlyItsBoxAndItsLabel)
{
    for (float s : {1.0f, 0.65f})
    {
        SCOPED_TRACE(s);
        EditorShot shot;
        shot.open(s);
        for (const LayoutElement& knob : kLayout)
        {
            if (knob.kind != ElementKind::filmstripKnob)
                continue;
            SCOPED_TRACE(knob.parameter);
            const LayoutElement* label = nullptr;
            for (const LayoutElement& l : kLayout)
                if (l.kind == ElementKind::paramLabel && l.parameter == knob.parameter)
                    label = &l;
            ASSERT_NE(label, nullptr);

            shot.plugin().setParameter(plugkit::vst3::ParamID(knob.parameter), 0.0);
            shot.frame();
            const Picture at0 = shot.picture();
            shot.plugin().setParameter(plugkit::vst3::ParamID(knob.parameter), 1.0);
            shot.frame();
            const Picture at1 = shot.picture();

            const Box knobBox = scaled(knob.id, s), labelBox = scaled(label->id, s);
            EXPECT_TRUE(differsOnlyIn(at0, at1, {knobBox, labelBox}));
            const Box changed = difference(at0, at1);
            EXPECT_TRUE(changed.intersects(knobBox));
            EXPECT_TRUE(changed.intersects(labelBox));

            plugkit::Parameter* p = shot.client().param(knob.parameter);
            shot.plugin().setParameter(plugkit::vst3::ParamID(knob.parameter), p->getNormalizedDefault());
            shot.frame();
        }
    }
}

TEST(ShotPictures, ThePresetMenuOpenedAndClosedRestoresThePicture)
{
    EditorShot shot;
    shot.open(1.0f);
    const Picture before = shot.picture();

    shot.run(parseShotEvent("press 60 30"));
    shot.run(parseShotEvent("release 60 30"));
    shot.run(parseShotEvent("move 60 150"));
    const Picture open = shot.picture();
    EXPECT_FALSE(open == before);
    EXPECT_TRUE(differsOnlyIn(before, open, {scaled(ElementId::presetMenu, 1.0f)}));

    // A click on the bare background folds it without a choice.
    shot.run(parseShotEvent("press 640 20"));
    shot.run(parseShotEvent("release 640 20"));
    EXPECT_TRUE(shot.picture() == before);
    EXPECT_EQ(static_cast<plugkit::IntegerParameter*>(shot.client().param(paramPresets))->value(), 0);
}

TEST(ShotPictures, AMeterBlockLightsItsMeterOnly)
{
    ShotOptions quiet;
    const Picture dark = takePicture(quiet, 1.0f);
    ShotOptions input = quiet;
    input.meterIn = 0.0;
    const Picture lit = takePicture(input, 1.0f);
    EXPECT_FALSE(lit == dark);
    EXPECT_TRUE(differsOnlyIn(dark, lit, {scaled(ElementId::inputMeter, 1.0f)}));
    ShotOptions output = quiet;
    output.meterOut = -12.0;
    EXPECT_TRUE(differsOnlyIn(dark, takePicture(output, 1.0f), {scaled(ElementId::outputMeter, 1.0f)}));
}

// A drag of 40 pixels at scale 1 on the mix knob is the same turn at every scale: the
// events' positions and movements are mapped to the scale, and the whole movement counts.
TEST(ShotPictures, EventsAreMappedToTheScale)
{
    for (float s : {1.0f, 0.65f, 1.5f})
    {
        SCOPED_TRACE(s);
        EditorShot shot;
        shot.open(s);
        auto* mix = static_cast<plugkit::FloatParameter*>(shot.client().param(paramMix));
        const double before = mix->value();
        shot.run(parseShotEvent("press 1077 312"));
        shot.run(parseShotEvent("drag 0 -40"));
        shot.run(parseShotEvent("release 1077 272"));
        const Box knob = scaled(ElementId::mixKnob, s);
        const int32_t moved = scaleLayoutCoordinate(312, s) - scaleLayoutCoordinate(272, s);
        const double expected = 100.0 * 0.25 * double(moved) / double(knob.height());
        EXPECT_NEAR(mix->value() - before, expected, 1e-3);
        EXPECT_NEAR(mix->value() - before, 8.06, 0.3);

        // A double click resets it.
        shot.run(parseShotEvent("dblclick 1077 312"));
        EXPECT_EQ(mix->value(), 80.0);
    }
}

TEST(ShotPictures, PresetAndSettingsAsVelloxRenderReadsThem)
{
    EditorShot shot;
    shot.applySettings("GUITAR", {"Mix=60", "Texture Levels=AIR_x8", "Input gain=-6 dB"});
    VelloxClient& c = shot.client();
    EXPECT_EQ(static_cast<plugkit::IntegerParameter*>(c.param(paramPresets))->value(), 3);
    EXPECT_NEAR(static_cast<plugkit::FloatParameter*>(c.param(paramMidFreq))->value(), 4000.0, 0.5);
    EXPECT_NEAR(static_cast<plugkit::FloatParameter*>(c.param(paramMix))->value(), 60.0, 1e-6);
    EXPECT_EQ(static_cast<plugkit::IntegerParameter*>(c.param(paramTextureLevels))->value(), 3);
    EXPECT_NEAR(static_cast<plugkit::FloatParameter*>(c.param(paramInputGain))->value(), -6.0, 1e-3);

    EXPECT_THROW(shot.applySettings("GUITARS", {}), render::RenderError);
    EXPECT_THROW(shot.applySettings("", {"Mixx=60"}), render::RenderError);
    EXPECT_THROW(shot.applySettings("", {"Mix=160"}), render::RenderError);

    // "Presets=" is the preset, every value of its row, not only the menu's label.
    EditorShot byName, bySet;
    byName.applySettings("GUITAR", {});
    bySet.applySettings("", {"Presets=GUITAR"});
    for (int i = 0; i < byName.client().numParams(); ++i)
        EXPECT_EQ(bySet.client().param(i)->getNormalized(), byName.client().param(i)->getNormalized())
            << byName.client().param(i)->name();
}

} // namespace
} // namespace vellox::shot
