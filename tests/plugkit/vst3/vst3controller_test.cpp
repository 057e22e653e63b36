// VST3Client as edit controller: the host's parameter list, texts, conversions, units and
// program list, MIDI mapping.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/factorypresets.h"
#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/client/presetbank.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/vst3/midiccparams.h"
#include "plugkit/vst3/recordingclient.h"

namespace
{

using namespace vst3test;
using vellox::VelloxClient;

// Copies each UTF-16 unit up to the terminating zero, keeping only what fits in a char, so the
// host-side texts can be compared with plain strings; this serves the ASCII titles, units and
// labels checked here.
std::string narrow(const v::char16* text)
{
    std::string s;
    for (; *text != 0; ++text)
        s.push_back(char(*text));
    return s;
}

// Asks the controller for the display text of a normalised value; any result other than kResultOk
// becomes "<refused>", so a test can expect a refusal with the same string comparison it uses for
// texts.
std::string textOf(plugkit::VST3Client* vst, v::ParamID id, double value)
{
    v::String128 text;
    if (vst->getParamStringByValue(id, value, text) != v::kResultOk)
        return "<refused>";
    return narrow(text);
}

// The host sees 25 entries: the bypass switch at index 0, the program-change parameter at index 1,
// then the 23 client parameters from index 2 on, each with an ID equal to its own client index
// (index 2 is ID 0, index 24 is ID 22).
TEST(VST3Controller, TwentyFiveParametersBypassAndProgramFirst)
{
    Instance<VelloxClient> i;
    ASSERT_EQ(25, i.vst->getParameterCount());

    v::ParameterInfo info;
    ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(0, info));
    EXPECT_EQ(998u, info.id);
    EXPECT_EQ("Bypass", narrow(info.title));
    EXPECT_EQ("Byp", narrow(info.shortTitle));
    EXPECT_EQ("", narrow(info.units));
    EXPECT_EQ(1, info.stepCount);
    EXPECT_EQ(0.0, info.defaultNormalizedValue);
    // In the VST3 flag bits, 0x10009 is kIsBypass (0x10000), kIsList (8) and kCanAutomate (1).
    EXPECT_EQ(0x10009, info.flags);
    EXPECT_EQ(0, info.unitId);

    ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(1, info));
    EXPECT_EQ(999u, info.id);
    EXPECT_EQ("Preset", narrow(info.title));
    EXPECT_EQ("Pre", narrow(info.shortTitle));
    EXPECT_EQ(17, info.stepCount); // the 18 factory presets
    EXPECT_EQ(0x8008, info.flags); // program change, list

    ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(2, info));
    EXPECT_EQ(0u, info.id);
    EXPECT_EQ("Presets", narrow(info.title));
    EXPECT_EQ("Presets", narrow(info.shortTitle));
    EXPECT_EQ(17, info.stepCount); // a list of 18 entries
    EXPECT_EQ(0.0, info.defaultNormalizedValue);
    EXPECT_EQ(9, info.flags); // can automate, list

    ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(24, info));
    EXPECT_EQ(22u, info.id);
    EXPECT_EQ("Output gain", narrow(info.title));
    EXPECT_EQ("dB", narrow(info.units));
    EXPECT_DOUBLE_EQ(i.client->param(22)->getNormalizedDefault(), info.defaultNormalizedValue);

    // Indexes past the last entry and negative indexes are both refused.
    EXPECT_EQ(v::kResultFalse, i.vst->getParameterInfo(25, info));
    EXPECT_EQ(v::kResultFalse, i.vst->getParameterInfo(-1, info));
}

TEST(VST3Controller, ValueTexts)
{
    Instance<VelloxClient> i;
    // The bypass switch reads Yes from 0.5 up and No below it, the same threshold that
    // normalizedParamToPlain and setParamNormalized use for ID 998.
    EXPECT_EQ("Yes", textOf(i.vst, 998, 0.5));
    EXPECT_EQ("No", textOf(i.vst, 998, 0.49));
    EXPECT_EQ("LOFIHIHAT", textOf(i.vst, 999, 0.7)); // trunc(18 x 0.7) = 12
    // A value below range lands on the first entry, and 1.0 lands on the last one: 18 x 1.0 = 18
    // would be past the 18 entries, so it is held at entry 17.
    EXPECT_EQ("INIT", textOf(i.vst, 999, -3.0));
    EXPECT_EQ("LOFIVOICE", textOf(i.vst, 999, 1.0));
    EXPECT_EQ("-inf", textOf(i.vst, 1, 0.0)); // no unit in the text
    EXPECT_EQ("WARM_x4", textOf(i.vst, 2, 2.0 / 3.0));
    EXPECT_EQ("<refused>", textOf(i.vst, 23, 0.0));
    EXPECT_EQ("<refused>", textOf(i.vst, plugkit::kMidiCCParamBase, 0.0)); // no MIDI input
}

// List entries are matched only by their exact, case-sensitive label. A numeric text for parameter
// 4 converts to a normalised value. Bypass, program change and unknown IDs refuse any text.
TEST(VST3Controller, TextToValue)
{
    Instance<VelloxClient> i;
    std::u16string text = u"WARM_x4";
    v::ParamValue value = -1.0;
    EXPECT_EQ(v::kResultOk, i.vst->getParamValueByString(2, text.data(), value));
    EXPECT_DOUBLE_EQ(2.0 / 3.0, value);
    std::u16string lower = u"warm_x4";
    EXPECT_EQ(v::kResultFalse, i.vst->getParamValueByString(2, lower.data(), value));
    std::u16string number = u"50";
    EXPECT_EQ(v::kResultOk, i.vst->getParamValueByString(4, number.data(), value));
    EXPECT_DOUBLE_EQ(0.5, value);
    EXPECT_EQ(v::kResultFalse, i.vst->getParamValueByString(998, number.data(), value));
    EXPECT_EQ(v::kResultFalse, i.vst->getParamValueByString(999, number.data(), value));
    EXPECT_EQ(v::kResultFalse, i.vst->getParamValueByString(400, number.data(), value));
}

TEST(VST3Controller, PlainValuesAreTheNormalisedOnes)
{
    Instance<VelloxClient> i;
    EXPECT_EQ(0.25, i.vst->normalizedParamToPlain(4, 0.25));
    EXPECT_EQ(1.0, i.vst->normalizedParamToPlain(998, 0.5));
    EXPECT_EQ(0.0, i.vst->normalizedParamToPlain(998, 0.49));
    EXPECT_EQ(17.0, i.vst->normalizedParamToPlain(999, 1.0)); // the program's number
    EXPECT_EQ(9.0, i.vst->normalizedParamToPlain(999, 0.5));
    EXPECT_EQ(0.0, i.vst->normalizedParamToPlain(500, 0.7));
    EXPECT_EQ(0.3, i.vst->plainParamToNormalized(4, 0.3));
    EXPECT_EQ(1.0, i.vst->plainParamToNormalized(998, 1.0));
    EXPECT_EQ(0.0, i.vst->plainParamToNormalized(999, 0.0));
    EXPECT_EQ(1.0, i.vst->plainParamToNormalized(999, 17.0));
    EXPECT_EQ(0.0, i.vst->plainParamToNormalized(500, 0.7));
}

// The stored bypass value is snapped to 0 or 1 rather than kept as sent, and setting it does not
// disturb parameter 6. ID 23 and ID -1 are refused, and reading an unknown ID gives 0.
TEST(VST3Controller, SetAndGetNormalised)
{
    Instance<VelloxClient> i;
    EXPECT_EQ(v::kResultOk, i.vst->setParamNormalized(6, 0.75));
    EXPECT_DOUBLE_EQ(0.75, i.vst->getParamNormalized(6));
    EXPECT_EQ(v::kResultOk, i.vst->setParamNormalized(998, 0.6));
    EXPECT_EQ(1.0, i.vst->getParamNormalized(998));
    EXPECT_EQ(v::kResultOk, i.vst->setParamNormalized(998, 0.2));
    EXPECT_EQ(0.0, i.vst->getParamNormalized(998));
    EXPECT_DOUBLE_EQ(0.75, i.vst->getParamNormalized(6));
    EXPECT_EQ(v::kResultFalse, i.vst->setParamNormalized(23, 0.5));
    EXPECT_EQ(v::kResultFalse, i.vst->setParamNormalized(v::ParamID(-1), 0.5));
    EXPECT_EQ(0.0, i.vst->getParamNormalized(23));
}

// Switches and lists reach the host as such; everything else stays continuous.
TEST(VST3Controller, SwitchesAndListsDeclareTheirSteps)
{
    Instance<VelloxClient> i;
    // One discrete parameter: its client index, its step count as the host sees it, and whether it
    // is flagged as a list.
    struct Case
    {
        int index;
        int steps;
        bool list;
    };
    const Case discrete[] = {
        {0, 17, true}, // Presets
        {2, 3, true},  // Texture Levels
        {3, 1, false}, {5, 1, false}, {7, 1, false}, {9, 1, false}, {10, 1, false}, {15, 1, false},
        {16, 1, true}, // LP Mode
        {20, 1, false},
    };
    // Any index missing from the discrete table is expected to be continuous: 0 steps, not a list,
    // and not discrete on the client side. Every parameter must be automatable.
    for (int index = 0; index < 23; ++index)
    {
        Case expected{index, 0, false};
        for (const Case& c : discrete)
            if (c.index == index)
                expected = c;
        v::ParameterInfo info;
        // The host index is the client index plus 2, skipping bypass and program change.
        ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(index + 2, info));
        SCOPED_TRACE(i.client->param(index)->name());
        EXPECT_EQ(expected.steps, info.stepCount);
        EXPECT_EQ(expected.list, (info.flags & v::ParameterInfo::kIsList) != 0);
        EXPECT_EQ(expected.steps > 0, i.client->param(index)->isDiscrete());
        EXPECT_NE(0, info.flags & v::ParameterInfo::kCanAutomate);
    }
}

// A project or automation lane saved before keeps its meaning: at each step position k / steps
// (also rounded to single precision, as some hosts send it) the parameter's own mapping
// selects the entry that the host's rule for discrete values gives, and shows its text.
TEST(VST3Controller, EveryStepSelectsTheEntryOfTheHostsRule)
{
    Instance<VelloxClient> i;
    for (int index = 0; index < 23; ++index)
    {
        v::ParameterInfo info;
        ASSERT_EQ(v::kResultOk, i.vst->getParameterInfo(index + 2, info));
        const int steps = info.stepCount;
        if (steps == 0)
            continue;
        plugkit::Parameter* p = i.client->param(index);
        SCOPED_TRACE(p->name());
        for (int k = 0; k <= steps; ++k)
            for (double position : {double(k) / steps, double(float(k) / float(steps))})
            {
                // The host's rule for discrete values is floor(position x (steps + 1)), capped at
                // steps. For 3 steps at position 2/3 this gives floor(2.67) = 2, and at 1.0 it
                // gives floor(4) = 4, capped to 3. The float-rounded position, which can fall just
                // below or above k / steps, must still give step k.
                const int hostStep = std::min(steps, int(std::floor(position * (steps + 1))));
                ASSERT_EQ(v::kResultOk, i.vst->setParamNormalized(v::ParamID(index), position));
                int ours = -1;
                std::string entry;
                if (auto* e = plugkit::parameterCast<plugkit::EnumParameter>(p))
                {
                    ours = e->value();
                    entry = e->entryLabel(hostStep);
                }
                else
                {
                    // Any discrete parameter that is not an enum is expected to be a
                    // BoolParameter; its texts are lowercase "yes" and "no", unlike the bypass
                    // switch's "Yes".
                    ours = plugkit::parameterCast<plugkit::BoolParameter>(p)->value() ? 1 : 0;
                    entry = hostStep == 1 ? "yes" : "no";
                }
                EXPECT_EQ(hostStep, ours) << "step " << k << " at " << position;
                EXPECT_EQ(entry, textOf(i.vst, v::ParamID(index), position)) << "step " << k;
            }
    }
}

// Choosing a program through the controller applies the factory row as the editor's preset
// menu does, and tells the host to read every value again, on this (the main) thread, but not
// from inside the call: the host may hold locks there (Ardour 7 does, and would wait forever).
// With no run loop at hand, the host's next parameter query is the moment.
TEST(VST3Controller, ChoosingAProgramAppliesTheFactoryRowAndTellsTheHost)
{
    Instance<VelloxClient> i;
    ComponentHandler handler;
    i.vst->setComponentHandler(&handler);
    // A separate client with the factory row applied the way the editor's preset menu applies it;
    // its values are the reference. It is made with mallocNew and released with destroyFree below.
    VelloxClient* menu = plugkit::mallocNew<VelloxClient>();
    const int glue = vellox::findFactoryPreset("GLUE");
    vellox::applyFactoryPreset(*menu, glue, vellox::PresetSetting::EditorEdits);

    // The second round sends the same program value again and checks that the row is still
    // reapplied over the fresh tweak.
    for (int round = 0; round < 2; ++round)
    {
        // A tweak of its own first: choosing the program again applies the row again.
        i.vst->setParamNormalized(vellox::paramMix, 0.1);
        handler.calls.clear();
        // Entry glue of the 18 programs sits at position glue / 17 on the program-change
        // parameter.
        EXPECT_EQ(v::kResultOk, i.vst->setParamNormalized(999, glue / 17.0));
        EXPECT_TRUE(handler.calls.empty()) << "nothing from inside the host's call";
        for (int p = 0; p < 23; ++p)
            EXPECT_EQ(menu->param(p)->getNormalized(), i.vst->getParamNormalized(v::ParamID(p)))
                << i.client->param(p)->name();
        // This stands for the host's next parameter query. Only now does the pending restart reach
        // the handler, as the single flag 4.
        mainThreadMoment(i.vst);
        EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls) << "only kParamValuesChanged";
        EXPECT_DOUBLE_EQ(glue / 17.0, i.vst->getParamNormalized(999));
    }
    EXPECT_EQ(0, i.client->presetBank()->currentPresetIndex()) << "the bank keeps its one preset";
    plugkit::destroyFree(menu);

    // Without a component handler, choosing a program still succeeds and the selection is kept.
    Instance<VelloxClient> noHandler;
    EXPECT_EQ(v::kResultOk, noHandler.vst->setParamNormalized(999, 1.0));
    EXPECT_EQ(1.0, noHandler.vst->getParamNormalized(999));
}

// "Presets" set alone is one value among others: nothing else moves and the host hears
// nothing; the program the host shows selected follows it.
TEST(VST3Controller, SettingPresetsAloneChangesNothingElse)
{
    Instance<VelloxClient> i;
    ComponentHandler handler;
    i.vst->setComponentHandler(&handler);
    std::vector<double> before;
    for (int p = 0; p < 23; ++p)
        before.push_back(i.vst->getParamNormalized(v::ParamID(p)));
    const int bass = vellox::findFactoryPreset("BASS");
    EXPECT_EQ(v::kResultOk, i.vst->setParamNormalized(vellox::paramPresets, bass / 17.0));
    // Index 0 is Presets itself, so only the other 22 parameters must keep their earlier values.
    for (int p = 1; p < 23; ++p)
        EXPECT_EQ(before[size_t(p)], i.vst->getParamNormalized(v::ParamID(p))) << i.client->param(p)->name();
    // Presets and the program-change parameter read the same position, so the host's selected
    // program follows Presets.
    EXPECT_DOUBLE_EQ(bass / 17.0, i.vst->getParamNormalized(0));
    EXPECT_DOUBLE_EQ(bass / 17.0, i.vst->getParamNormalized(999));
    EXPECT_TRUE(handler.calls.empty());
}

TEST(VST3Controller, ProgramChangeOverSeveralPresets)
{
    RecordingOptions options;
    options.twoPresets = true;
    // A recording client with two presets has one program step, with the switch between its two
    // names at 0.5. Its plain value is the program number 1, and selecting it loads the second
    // preset, under which parameter 0 reads 0.9.
    Instance<RecordingClient> i(u"Host", options);
    v::ParameterInfo info;
    i.vst->getParameterInfo(1, info);
    EXPECT_EQ(1, info.stepCount);
    EXPECT_EQ("Default", textOf(i.vst, 999, 0.49));
    EXPECT_EQ("Second", textOf(i.vst, 999, 0.5));
    EXPECT_EQ("Second", textOf(i.vst, 999, 1.0));
    EXPECT_EQ(1.0, i.vst->normalizedParamToPlain(999, 0.7));
    EXPECT_EQ(1.0, i.vst->plainParamToNormalized(999, 1.0));
    i.vst->setParamNormalized(999, 1.0);
    EXPECT_EQ(1.0, i.vst->getParamNormalized(999));
    EXPECT_NEAR(0.9, i.vst->getParamNormalized(0), 1e-6);
}

TEST(VST3Controller, OneRootUnitWithTheFactoryPresetList)
{
    Instance<VelloxClient> i;
    // There is a single root unit, ID 0 with no parent (-1). Its program list has ID 999, the same
    // number as the program-change parameter.
    EXPECT_EQ(1, i.vst->getUnitCount());
    v::UnitInfo unit;
    ASSERT_EQ(v::kResultOk, i.vst->getUnitInfo(0, unit));
    EXPECT_EQ(0, unit.id);
    EXPECT_EQ(-1, unit.parentUnitId);
    EXPECT_EQ("Root Unit", narrow(unit.name));
    EXPECT_EQ(999, unit.programListId);
    EXPECT_EQ(v::kResultFalse, i.vst->getUnitInfo(1, unit));

    EXPECT_EQ(1, i.vst->getProgramListCount());
    v::ProgramListInfo list;
    ASSERT_EQ(v::kResultOk, i.vst->getProgramListInfo(0, list));
    EXPECT_EQ(999, list.id);
    EXPECT_EQ("Factory Presets", narrow(list.name));
    EXPECT_EQ(18, list.programCount);

    // The programs are the entries of "Presets", in order; the program-change parameter's
    // text at each step is the same name.
    auto* presets = plugkit::parameterCast<plugkit::EnumParameter>(i.client->param(0));
    ASSERT_NE(nullptr, presets);
    v::String128 name;
    // Program k's name and the program-change parameter's text at k / 17 are both entry k of
    // Presets. Truncating 18 x k / 17 = k + k / 17 gives k for every k below 17.
    for (int k = 0; k < 18; ++k)
    {
        ASSERT_EQ(v::kResultOk, i.vst->getProgramName(999, k, name));
        EXPECT_EQ(presets->entryLabel(k), narrow(name));
        EXPECT_EQ(presets->entryLabel(k), textOf(i.vst, 999, k / 17.0));
    }
    // List ID 998 does not exist, and program indexes 18 and -1 fall outside the 18 programs.
    EXPECT_EQ(v::kResultFalse, i.vst->getProgramName(998, 0, name));
    EXPECT_EQ(v::kResultFalse, i.vst->getProgramName(999, 18, name));
    EXPECT_EQ(v::kResultFalse, i.vst->getProgramName(999, -1, name));

    // The list carries only names: program info and program data are not implemented, and there
    // are no pitch names. Only unit 0 can be selected. Bus lookups report the root unit; byBus
    // starts at 7 to show that the call writes it.
    EXPECT_EQ(v::kNotImplemented, i.vst->getProgramInfo(999, 0, "x", name));
    EXPECT_EQ(v::kNotImplemented, i.vst->setUnitProgramData(999, 0, nullptr));
    EXPECT_EQ(v::kResultFalse, i.vst->hasProgramPitchNames(999, 0));
    EXPECT_EQ(v::kResultFalse, i.vst->getProgramPitchName(999, 0, 60, name));
    EXPECT_EQ(0, i.vst->getSelectedUnit());
    EXPECT_EQ(v::kResultOk, i.vst->selectUnit(0));
    EXPECT_EQ(v::kResultFalse, i.vst->selectUnit(1));
    v::UnitID byBus = 7;
    EXPECT_EQ(v::kResultOk, i.vst->getUnitByBus(v::kAudio, v::kInput, 0, 0, byBus));
    EXPECT_EQ(0, byBus);
}

TEST(VST3Controller, MidiControllerAssignments)
{
    Instance<VelloxClient> i;
    v::ParamID id = 0;
    // An assignment ID is a fixed base plus channel x 130 plus controller number. For channel 15
    // and controller 129 that adds 15 x 130 + 129 = 2079. Channels run 0 to 15 and controllers 0
    // to 129; anything outside is refused, while bus index 3 is accepted.
    EXPECT_EQ(v::kResultOk, i.vst->getMidiControllerAssignment(0, 0, 7, id));
    EXPECT_EQ(0x6D636D07u, id);
    EXPECT_EQ(v::kResultOk, i.vst->getMidiControllerAssignment(3, 15, 129, id));
    EXPECT_EQ(0x6D636D00u + 15 * 130 + 129, id);
    EXPECT_EQ(v::kResultFalse, i.vst->getMidiControllerAssignment(0, 16, 7, id));
    EXPECT_EQ(v::kResultFalse, i.vst->getMidiControllerAssignment(0, 0, 130, id));
    EXPECT_EQ(v::kResultFalse, i.vst->getMidiControllerAssignment(0, -1, 7, id));
}

TEST(VST3Controller, EditController2)
{
    Instance<VelloxClient> i;
    // Only linear knob mode is accepted; circular mode and the raw mode value 1 are refused. Help
    // and about-box requests are both refused.
    EXPECT_EQ(v::kResultOk, i.vst->setKnobMode(v::kLinearMode));
    EXPECT_EQ(v::kResultFalse, i.vst->setKnobMode(v::kCircularMode));
    EXPECT_EQ(v::kResultFalse, i.vst->setKnobMode(1));
    EXPECT_EQ(v::kResultFalse, i.vst->openHelp(0));
    EXPECT_EQ(v::kResultFalse, i.vst->openAboutBox(1));
}

TEST(VST3Controller, KeepsOneReferenceToTheComponentHandler)
{
    // Each handler starts with the test's own reference. Setting the same handler twice adds only
    // one reference, giving 2. Switching to another handler releases the first, back to 1, and
    // retains the second. Destroying the instance releases the handler it holds.
    ComponentHandler first, second;
    {
        Instance<VelloxClient> i;
        EXPECT_EQ(v::kResultOk, i.vst->setComponentHandler(&first));
        EXPECT_EQ(v::kResultOk, i.vst->setComponentHandler(&first));
        EXPECT_EQ(2, first.refs);
        EXPECT_EQ(v::kResultOk, i.vst->setComponentHandler(&second));
        EXPECT_EQ(1, first.refs);
        EXPECT_EQ(2, second.refs);
    }
    EXPECT_EQ(1, second.refs); // released with the instance
}

} // namespace
