/*
 * Tests the factory preset table and applyFactoryPreset on a VelloxClient. It checks that the
 * table's names are the Presets entries, that lookup matches exact names only, and that each row's
 * plain values land exactly. It also checks how the two setting modes differ: editor edits report
 * one begin, automate, end triple per column to the host, while host sets report nothing, pass
 * over a parameter being edited and still change the columns in order. A fixture owns a client
 * wired to a recording host, and helpers read each parameter's plain value by kind so results
 * compare with the table. A client with unusual parameter classes shows which classes a row can
 * set.
 */
#include "engine/factorypresets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/ihostcommand.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/core/memory.h"

namespace
{

using namespace vellox;
using plugkit::BoolParameter;
using plugkit::EnumParameter;
using plugkit::FloatParameter;
using plugkit::IntegerParameter;
using plugkit::parameterCast;

// Records what the parameters report to the host.
class RecordingHost : public plugkit::IHostCommand
{
public:
    // One host callback; value is only filled for an automate call, the other two store 0.
    struct Call
    {
        char what;  // 'b'egin, 'a'utomate, 'e'nd
        int index;
        float value;
    };
    // Kept in arrival order, so a test can read the calls in fixed-size groups by position.
    std::vector<Call> calls;

    void beginParamEdit(int index) override { calls.push_back({'b', index, 0.0f}); }
    void paramAutomate(int index, float v) override { calls.push_back({'a', index, v}); }
    void endParamEdit(int index) override { calls.push_back({'e', index, 0.0f}); }
    bool requestResize(int, int) override { return false; }
    bool notifyResized() override { return false; }
    plugkit::DAW getDAW() override { return plugkit::DAW(0); }
    plugkit::PluginFormat getPluginFormat() override { return plugkit::PluginFormat(1); }
};

// The plain value of parameter i, as the table writes it (switches 1/0, entries 0-based).
double plainOf(plugkit::Client& client, int i)
{
    // Tries float, then integer, and reads anything else as a switch; the Presets enum comes back
    // through the integer branch, as the check on column 0 in the odd-kinds test relies on.
    plugkit::Parameter* p = client.param(i);
    if (auto* f = parameterCast<FloatParameter>(p))
        return f->value();
    if (auto* n = parameterCast<IntegerParameter>(p))
        return n->value();
    return parameterCast<BoolParameter>(p)->value() ? 1.0 : 0.0;
}

std::vector<double> allPlainOf(VelloxClient& client)
{
    std::vector<double> v;
    // Covers only the table's columns, index 0 being Presets itself, so parameters outside the
    // table never enter these comparisons.
    for (int i = 0; i < kNumPresetColumns; ++i)
        v.push_back(plainOf(client, i));
    return v;
}

// Logs the index of each parameter that reports a change.
struct ChangeOrder : plugkit::IParameterListener
{
    std::vector<int> indices;
    // Appends in call order, letting a test compare the whole sequence against 0, 1, 2 and so on.
    void onParameterChanged(plugkit::Parameter* p) override { indices.push_back(p->index()); }
    void onBeginParameterEdit(plugkit::Parameter*) override {}
    void onEndParameterEdit(plugkit::Parameter*) override {}
    void onBeginParameterHover(plugkit::Parameter*) override {}
    void onEndParameterHover(plugkit::Parameter*) override {}
};

class FactoryPresets : public ::testing::Test
{
protected:
    // The host command is set before any test applies a row, so every report lands in host.calls;
    // the client comes from plugkit's allocator and must go back through destroyFree.
    FactoryPresets() : client(plugkit::mallocNew<VelloxClient>()) { client->setHostCommand(&host); }
    ~FactoryPresets() override { plugkit::destroyFree(client); }

    double plain(int i) { return plainOf(*client, i); }
    std::vector<double> allPlain() { return allPlainOf(*client); }

    RecordingHost host;
    VelloxClient* client;
};

TEST_F(FactoryPresets, NamesAreThePresetsEntriesAndColumnZeroNumbersTheRows)
{
    auto* presets = parameterCast<EnumParameter>(client->param(paramPresets));
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->numEntries(), kNumFactoryPresets);
    for (int e = 0; e < kNumFactoryPresets; ++e)
    {
        EXPECT_STREQ(presets->entryLabel(e), kFactoryPresetNames[e]);
        // Column 0 holds the 1-based row number (INIT's row holds 1), while applying row e sets
        // Presets to e, so that column is not copied as a value.
        EXPECT_EQ(presetvalues_row1[e][0], float(e + 1));
    }
}

TEST_F(FactoryPresets, FindMatchesExactNamesOnly)
{
    // These indices follow the Presets menu order: INIT first, FATDRUM ninth, LOFIVOICE last of
    // 18.
    EXPECT_EQ(findFactoryPreset("INIT"), 0);
    EXPECT_EQ(findFactoryPreset("FATDRUM"), 8);
    EXPECT_EQ(findFactoryPreset("LOFIVOICE"), 17);
    // Case, a trailing space, the empty string and an unlisted name each give -1, as does null
    // below.
    for (const char* wrong : {"fatdrum", "FATDRUM ", "", "Default"})
        EXPECT_EQ(findFactoryPreset(wrong), -1) << '"' << wrong << '"';
    EXPECT_EQ(findFactoryPreset(nullptr), -1);
}

TEST_F(FactoryPresets, EveryRowSetsItsValuesExactly)
{
    for (int e = 0; e < kNumFactoryPresets; ++e)
    {
        // With no setting given, the row goes in as editor edits.
        applyFactoryPreset(*client, e);
        EXPECT_EQ(plain(paramPresets), e);
        // Starts at 1 because column 0 is the row number, checked apart above.
        for (int i = 1; i < kNumPresetColumns; ++i)
            EXPECT_EQ(plain(i), double(presetvalues_row1[e][i]))
                << kFactoryPresetNames[e] << ", " << client->param(i)->name();
    }
}

TEST_F(FactoryPresets, InitRestoresEveryDefault)
{
    // BUZZ first, so INIT must move values back from a non-default state.
    applyFactoryPreset(*client, findFactoryPreset("BUZZ"));
    applyFactoryPreset(*client, findFactoryPreset("INIT"));
    // Checks every parameter by its normalized value, not just the table's columns.
    for (int i = 0; i < client->numParams(); ++i)
        EXPECT_EQ(client->param(i)->getNormalized(), client->param(i)->getNormalizedDefault())
            << client->param(i)->name();
}

TEST_F(FactoryPresets, NeighbouringRowsDifferOnlyWhereTheTableSays)
{
    struct Case
    {
        const char* from;
        const char* to;
        int onlyChanged;
    };
    // By the table, HIHAT and LOFIHIHAT differ only in LP Mode, and VUDIRAZI and BUZZ only in
    // Filter on/off.
    for (const Case& c : {Case{"HIHAT", "LOFIHIHAT", paramLPMode},
                          Case{"VUDIRAZI", "BUZZ", paramFilterOn}})
    {
        applyFactoryPreset(*client, findFactoryPreset(c.from));
        std::vector<double> before = allPlain();
        applyFactoryPreset(*client, findFactoryPreset(c.to));
        std::vector<double> after = allPlain();
        for (int i = 1; i < kNumPresetColumns; ++i)
        {
            if (i == c.onlyChanged)
                EXPECT_NE(before[size_t(i)], after[size_t(i)]) << c.to;
            else
                EXPECT_EQ(before[size_t(i)], after[size_t(i)]) << c.to << ", " << client->param(i)->name();
        }
    }
}

TEST_F(FactoryPresets, EachValueReachesTheHostAsOneClosedEdit)
{
    applyFactoryPreset(*client, findFactoryPreset("GUITAR"));
    // Three calls per column, Presets included, and nothing else.
    ASSERT_EQ(host.calls.size(), size_t(3 * kNumPresetColumns));
    for (int i = 0; i < kNumPresetColumns; ++i)
    {
        // The triple for column i starts at 3 * i, so columns are reported in ascending order and
        // each edit closes before the next opens.
        const RecordingHost::Call* c = &host.calls[size_t(3 * i)];
        EXPECT_EQ(c[0].what, 'b');
        EXPECT_EQ(c[1].what, 'a');
        EXPECT_EQ(c[2].what, 'e');
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c[k].index, i);
        // The automated value is the parameter's normalized value after the row is applied,
        // narrowed to float.
        EXPECT_EQ(c[1].value, float(client->param(i)->getNormalized())) << client->param(i)->name();
        EXPECT_FALSE(client->param(i)->isEditing());
    }
}

// A program chosen in the host goes through the same function with host-side sets: the same
// plain values, set in the same order, and nothing reported back to the host.
TEST_F(FactoryPresets, HostSetsLeaveTheMenusValuesInTheMenusOrderAndReportNothing)
{
    VelloxClient* menu = plugkit::mallocNew<VelloxClient>();
    ChangeOrder order;
    // Listens on every parameter of the host-set client only; the second client is the
    // editor-style reference.
    for (int i = 0; i < client->numParams(); ++i)
        client->param(i)->addListener(&order);
    std::vector<int> expectedOrder;
    for (int i = 0; i < kNumPresetColumns; ++i)
        expectedOrder.push_back(i);
    // Every row after every other, so each row is reached from many states.
    for (int from = 0; from < kNumFactoryPresets; ++from)
        for (int to = 0; to < kNumFactoryPresets; ++to)
        {
            // Both clients first reach the same starting row; clearing the log afterwards keeps
            // only the changes made by the second row.
            applyFactoryPreset(*client, from, PresetSetting::HostSets);
            applyFactoryPreset(*menu, from, PresetSetting::EditorEdits);
            order.indices.clear();
            applyFactoryPreset(*client, to, PresetSetting::HostSets);
            applyFactoryPreset(*menu, to, PresetSetting::EditorEdits);
            ASSERT_EQ(allPlain(), allPlainOf(*menu)) << kFactoryPresetNames[from] << " to " << kFactoryPresetNames[to];
            // Each column reports a change in index order even when its value stays the same,
            // since the from and to rows coincide 18 times.
            ASSERT_EQ(order.indices, expectedOrder);
        }
    // Across all 324 row pairs, host sets never reached the host.
    EXPECT_TRUE(host.calls.empty());
    for (int i = 0; i < client->numParams(); ++i)
        client->param(i)->removeListener(&order);
    plugkit::destroyFree(menu);
}

TEST_F(FactoryPresets, HostSetsPassOverAParameterTheEditorIsEditing)
{
    auto* mix = parameterCast<FloatParameter>(client->param(paramMix));
    // The mix enters an edit and takes 42 from the GUI; the host-set row must then leave it alone
    // while Presets and LP Cutoff, 3700 in the GUITAR row, still change.
    mix->beginParamEdit();
    mix->setFromGUI(42.0);
    applyFactoryPreset(*client, findFactoryPreset("GUITAR"), PresetSetting::HostSets);
    EXPECT_EQ(mix->value(), 42.0);
    EXPECT_EQ(plain(paramPresets), findFactoryPreset("GUITAR"));
    EXPECT_EQ(plain(paramLPCutoff), 3700.0);
    // Ends the edit only after the checks, so the mix is not still editing when the fixture frees
    // the client.
    mix->endParamEdit();
}

TEST_F(FactoryPresets, HostChangesOfPresetsMoveNoOtherParameter)
{
    // Only the editor's menu applies rows; the host setting "Presets" changes that value alone.
    std::vector<double> before = allPlain();
    // Normalized 5/17 over the 0 to 17 range of Presets is entry 5.
    client->param(paramPresets)->setFromHost(5.0 / 17.0);  // "BASS"
    std::vector<double> after = allPlain();
    EXPECT_EQ(after[paramPresets], 5.0);
    for (int i = 1; i < kNumPresetColumns; ++i)
        EXPECT_EQ(before[size_t(i)], after[size_t(i)]) << client->param(i)->name();
}

// A client whose parameters 1 to 3 are of kinds the table was not written for: a subclass
// of a float kind, another float kind and a plain integer. Only the exact classes take a
// value; the others keep theirs and see no edit.
class OddKindsClient : public plugkit::Client
{
public:
    // buildClient creates the parameters through the overrides below, so they exist once
    // construction returns.
    OddKindsClient() { buildClient(); }
    plugkit::PluginInfo buildPluginInfo() override { return plugkit::PluginInfo{}; }
    plugkit::Vec<plugkit::LegalIO> buildLegalIO() override
    {
        plugkit::Vec<plugkit::LegalIO> io;
        io.pushBack(plugkit::LegalIO{2, 2});
        return io;
    }
    plugkit::Vec<plugkit::Parameter*> buildParameters() override
    {
        using namespace plugkit;
        Vec<Parameter*> p;
        // Presets stays at index 0 so the row's preset column still applies.
        p.pushBack(mallocNew<EnumParameter>(0, "Presets", kFactoryPresetNames, kNumFactoryPresets, 0));
        // Parameters 1 to 3 keep their defaults 9, 25 and 7 whatever the row says; parameter 4, a
        // plain linear float, takes the row's column 4.
        p.pushBack(mallocNew<LogFloatParameterEx>(1, "LogEx", "", 0.0, 99.0, 9.0, 2.0, 1.0));
        p.pushBack(mallocNew<PowFloatParameter>(2, "Pow", "", 0.0, 100.0, 25.0, 2.0));
        p.pushBack(mallocNew<IntegerParameter>(3, "Int", "", 0, 100, 7));
        p.pushBack(mallocNew<LinearFloatParameter>(4, "Linear", "%", 0.0, 100.0, 50.0));
        return p;
    }
    void reset(double, int, int, int) override {}
    void processAudio(const float* const*, float* const*, int, plugkit::TimeInfo) override {}
};

TEST(FactoryPresetKinds, OnlyTheExactClassesTakeAValue)
{
    for (PresetSetting how : {PresetSetting::EditorEdits, PresetSetting::HostSets})
    {
        OddKindsClient* client = plugkit::mallocNew<OddKindsClient>();
        RecordingHost host;
        client->setHostCommand(&host);
        const int guitar = findFactoryPreset("GUITAR");
        applyFactoryPreset(*client, guitar, how);
        EXPECT_EQ(plainOf(*client, 0), guitar);
        EXPECT_EQ(parameterCast<FloatParameter>(client->param(1))->value(), 9.0);
        EXPECT_EQ(parameterCast<FloatParameter>(client->param(2))->value(), 25.0);
        EXPECT_EQ(parameterCast<IntegerParameter>(client->param(3))->value(), 7);
        EXPECT_EQ(plainOf(*client, 4), double(presetvalues_row1[guitar][4]));
        std::vector<int> edited;
        for (const RecordingHost::Call& c : host.calls)
            if (c.what == 'b')
                edited.push_back(c.index);
        // Editor edits open an edit only on the two parameters that took values; host sets open
        // none.
        EXPECT_EQ(edited, (how == PresetSetting::EditorEdits ? std::vector<int>{0, 4} : std::vector<int>{}));
        plugkit::destroyFree(client);
    }
}

} // namespace
