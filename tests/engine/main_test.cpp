/*
 * Tests VelloxClient's fixed description, its stereo-only layout and its 23-parameter table with
 * names, kinds, ranges, defaults and default text. It also tests that the gain parameters reach
 * exact silence, and it tests the state chunk. The chunk is a header, a preset index, a value
 * count, that many little-endian floats holding normalized values, and a trailing integer. Chunks
 * must round-trip byte for byte, value lists that are shorter or longer than the table must be
 * handled, and malformed input must be rejected. Helpers write and load chunks and snapshot values
 * normalized or as the engine reads them, while Chunk assembles test chunks field by field. The
 * one-preset bank is checked last.
 */
#include "engine/main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/client/preset.h"
#include "plugkit/client/presetbank.h"
#include "engine/version.h"

using namespace plugkit;
using namespace vellox;

namespace
{

// Gain parameters bottom out here; EXPECT_EQ compares infinities exactly.
const double kInf = std::numeric_limits<double>::infinity();

std::vector<uint8_t> chunkOf(Client& c)
{
    // writeStateChunk fills a plugkit Vec; copying into std::vector lets tests compare chunks with
    // ==.
    Vec<uint8_t> v;
    c.presetBank()->writeStateChunk(v);
    return std::vector<uint8_t>(v.begin(), v.end());
}

bool load(Client& c, const std::vector<uint8_t>& bytes)
{
    // The flag starts true, so a load counts as successful only if loadStateChunk sets it to
    // false.
    bool error = true;
    c.presetBank()->loadStateChunk(bytes.data(), bytes.size(), &error);
    return !error;
}

std::vector<double> normalizedValues(Client& c)
{
    std::vector<double> v;
    for (int i = 0; i < c.numParams(); ++i)
        v.push_back(c.param(i)->getNormalized());
    return v;
}

// Every value as the engine reads it: floats in single precision, the others as they are.
std::vector<float> engineValues(Client& c)
{
    // valueAtomic is the value the audio side reads; floats are narrowed to single precision, so
    // differences smaller than a float can hold do not count.
    std::vector<float> v;
    for (int i = 0; i < c.numParams(); ++i)
    {
        Parameter* p = c.param(i);
        if (auto* f = parameterCast<FloatParameter>(p))
            v.push_back(float(f->valueAtomic()));
        else if (auto* n = parameterCast<IntegerParameter>(p))
            v.push_back(float(n->valueAtomic()));
        else
            v.push_back(parameterCast<BoolParameter>(p)->valueAtomic() ? 1.0f : 0.0f);
    }
    return v;
}

struct Chunk
{
    std::vector<uint8_t> bytes;
    Chunk& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Chunk& i32(int32_t v)
    {
        // Writes the lowest byte first: 0x00010200 becomes 00 02 01 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Chunk& f32(float f)
    {
        int32_t v;
        // Copies the float's bit pattern unchanged into the integer that i32 writes.
        std::memcpy(&v, &f, 4);
        return i32(v);
    }
    Chunk& header(int32_t major)
    {
        // The magic bytes, the major layout version, a zero word and the packed plug-in version,
        // matching offsets 0, 4, 8 and 12 of a written chunk.
        return raw({0x0B, 0x20, 0xBA, 0x92}).i32(major).i32(0).i32(0x00010200);
    }
};

int32_t readLE(const std::vector<uint8_t>& b, size_t at)
{
    // Inverse of Chunk::i32: reassembles four little-endian bytes starting at `at`.
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
}

} // namespace

TEST(VelloxClient, PluginInformation)
{
    VelloxClient c;
    const PluginInfo& info = c.pluginInfo();
    EXPECT_STREQ(info.vendorName, "Plenwick");
    EXPECT_STREQ(info.vendorUniqueID, "Plen");
    EXPECT_STREQ(info.vendorSupportEmail, "support@plenwick.com");
    EXPECT_STREQ(info.pluginName, "Vellox-Vizu");
    EXPECT_STREQ(info.pluginHomepage, "https://plenwick.com");
    EXPECT_STREQ(info.pluginUniqueID, "VLXD");
    // The project's version, whatever it is now.
    EXPECT_EQ(info.publicVersion.major, kVelloxVersion.major);
    EXPECT_EQ(info.publicVersion.minor, kVelloxVersion.minor);
    EXPECT_EQ(info.publicVersion.patch, kVelloxVersion.patch);
    char text[64];
    std::snprintf(text, sizeof(text), "%d.%d.%d", int(info.publicVersion.major),
                  int(info.publicVersion.minor), int(info.publicVersion.patch));
    EXPECT_STREQ(text, kVelloxVersionText);
    EXPECT_TRUE(info.hasGUI);
    EXPECT_FALSE(info.isSynth);
    EXPECT_FALSE(info.receivesMIDI);
    EXPECT_FALSE(info.sendsMIDI);
    EXPECT_EQ(info.category, PluginCategory::EffectDynamics);
    EXPECT_STREQ(info.vstBundleIdentifier, "plenwick.vst.Vellox-Vizu");
    EXPECT_STREQ(info.auBundleIdentifier, "plenwick.audiounit.Vellox-Vizu");
    EXPECT_STREQ(info.aaxBundleIdentifier, "plenwick.aax.Vellox-Vizu");
    EXPECT_STREQ(info.bundleIdentifier, "plenwick.Vellox-Vizu");
    EXPECT_STREQ(info.factoryBundleIdentifier, "plenwick.Vellox-Vizu.factory");

    // No latency at any of these rates.
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        EXPECT_EQ(c.latencySamples(rate), 0);
    // Exact compare: the tail length is exactly the float 0.8f.
    EXPECT_EQ(c.tailSizeInSeconds(), 0.8f);
    EXPECT_EQ(c.maxFramesInProcess(), 512);
    EXPECT_EQ(c.maxFramesInProcessLimit(), 512);
    EXPECT_EQ(c.createGraphics(), nullptr); // no editor factory installed in this program
}

TEST(VelloxClient, OnlyStereoInAndOutIsLegal)
{
    VelloxClient c;
    EXPECT_TRUE(c.isLegalIO(2, 2));
    EXPECT_FALSE(c.isLegalIO(1, 2));
    EXPECT_FALSE(c.isLegalIO(1, 1));
    EXPECT_FALSE(c.isLegalIO(2, 1));
    EXPECT_FALSE(c.isLegalIO(0, 2));
    EXPECT_EQ(c.maxInputs(), 2);
    EXPECT_EQ(c.maxOutputs(), 2);
}

TEST(VelloxClient, ParameterTable)
{
    struct Row
    {
        const char* name;
        ParameterKind kind;
        const char* label;
        double min, max, def;
        const char* defaultText;
    };
    // Listed in parameter index order, so rows[i] describes param(i).
    const Row rows[kNumParams] = {
        {"Presets", ParameterKind::Enum, "", 0, 17, 0, "INIT"},
        {"Input gain", ParameterKind::Gain, "dB", -kInf, 24, -4, "-4.0"},
        {"Texture Levels", ParameterKind::Enum, "", 0, 3, 2, "WARM_x4"},
        {"Treble on/off", ParameterKind::Bool, "", 0, 1, 1, "yes"},
        {"Treble amount", ParameterKind::LinearFloat, "%", 0, 100, 20, "20.00"},
        {"Bass onoff", ParameterKind::Bool, "", 0, 1, 1, "yes"},
        {"Bass amount", ParameterKind::LinearFloat, "%", 0, 100, 20, "20.00"},
        {"Vaveriv on/off", ParameterKind::Bool, "", 0, 1, 0, "no"},
        {"Vudirazi amount", ParameterKind::LinearFloat, "%", 0, 100, 15, "15.00"},
        {"Exciter", ParameterKind::Bool, "", 0, 1, 0, "no"},
        {"EQ. on/off", ParameterKind::Bool, "", 0, 1, 0, "no"},
        {"Low Gain", ParameterKind::LinearFloat, "db", -12, 12, 0, "0.00"},
        {"Mid. Freq.", ParameterKind::LogFloat, "hz", 300, 8200, 2200, "2200.00"},
        {"Mid. Gain", ParameterKind::LinearFloat, "db", -12, 12, 0, "0.00"},
        {"High Gain", ParameterKind::LinearFloat, "db", -12, 12, 0, "0.00"},
        {"Filter on/off", ParameterKind::Bool, "", 0, 1, 0, "no"},
        {"LP Mode", ParameterKind::Enum, "", 0, 1, 1, "DIRTY"},
        {"LP Cutoff", ParameterKind::LinearFloat, "hz", 300, 12050, 12050, "12050.00"},
        {"LP Resonance", ParameterKind::LinearFloat, "", double(0.01f), 3, 2, "2.00"},
        {"LP Gain", ParameterKind::Gain, "dB", -kInf, 48, 32, "32.0"},
        {"Limiter on/off", ParameterKind::Bool, "", 0, 1, 0, "no"},
        {"Mix", ParameterKind::LinearFloat, "%", 0, 100, 80, "80.00"},
        {"Output gain", ParameterKind::Gain, "dB", -kInf, 12, 0, "0.0"},
    };
    VelloxClient c;
    ASSERT_EQ(c.numParams(), kNumParams);
    for (int i = 0; i < kNumParams; ++i)
    {
        const Row& r = rows[i];
        Parameter* p = c.param(i);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(p->index(), i);
        EXPECT_STREQ(p->name(), r.name);
        EXPECT_STREQ(p->label(), r.label);
        EXPECT_EQ(p->kind(), r.kind);
        EXPECT_TRUE(p->isAutomatable());
        char text[128];
        // The default shown as text: gains use one decimal ("-4.0"), other floats two ("20.00"),
        // switches yes/no and enums their entry label.
        p->toStringN(text, sizeof text);
        EXPECT_STREQ(text, r.defaultText);
        if (auto* f = parameterCast<FloatParameter>(p))
        {
            EXPECT_EQ(f->minValue(), r.min);
            EXPECT_EQ(f->maxValue(), r.max);
            EXPECT_EQ(f->defaultValue(), r.def);
            EXPECT_EQ(f->value(), r.def);
            EXPECT_STREQ(f->displayFormat(), r.kind == ParameterKind::Gain ? "%2.1f" : "%2.2f");
        }
        else if (auto* n = parameterCast<IntegerParameter>(p))
        {
            EXPECT_EQ(n->minValue(), r.min);
            EXPECT_EQ(n->maxValue(), r.max);
            EXPECT_EQ(n->defaultValue(), r.def);
        }
        else if (auto* b = parameterCast<BoolParameter>(p))
        {
            // A switch's default counts as on for any nonzero def in the row.
            EXPECT_EQ(b->defaultValue(), r.def != 0);
        }
    }
    // The row stores double(0.01f); this literal is that float widened, so the minimum is not 0.01
    // exactly.
    EXPECT_EQ(parameterCast<FloatParameter>(c.param(paramLPResonance))->minValue(),
              0.009999999776482582);

    const char* presets[] = {"INIT", "ENHANCE", "GLUE",  "GUITAR",    "FATGUITAR", "BASS",
                             "FATBASS", "DRUM", "FATDRUM", "KICK", "SNARE", "HIHAT",
                             "LOFIHIHAT", "VUDIRAZI", "DENSE", "BUZZ", "VOICE", "LOFIVOICE"};
    auto* menu = parameterCast<EnumParameter>(c.param(paramPresets));
    ASSERT_EQ(menu->numEntries(), 18);
    for (int e = 0; e < 18; ++e)
        EXPECT_STREQ(menu->entryLabel(e), presets[e]);
    auto* texture = parameterCast<EnumParameter>(c.param(paramTextureLevels));
    const char* textures[] = {"RAW_X0", "BURN_x2", "WARM_x4", "AIR_x8"};
    for (int e = 0; e < 4; ++e)
        EXPECT_STREQ(texture->entryLabel(e), textures[e]);
    auto* mode = parameterCast<EnumParameter>(c.param(paramLPMode));
    EXPECT_STREQ(mode->entryLabel(0), "CLEAN");
    EXPECT_STREQ(mode->entryLabel(1), "DIRTY");
}

TEST(VelloxClient, GainAtMinusInfinityIsExactlySilent)
{
    VelloxClient c;
    for (int i : {paramInputGain, paramLPGain, paramOutputGain})
    {
        auto* g = parameterCast<GainParameter>(c.param(i));
        ASSERT_NE(g, nullptr);
        // Normalized 0 maps to minus infinity dB, which decibelsToGain turns into a gain of
        // exactly 0, while 0 dB is exactly unity.
        g->setFromHost(0.0);
        EXPECT_EQ(g->valueAtomic(), -kInf) << g->name();
        EXPECT_EQ(decibelsToGain(float(g->valueAtomic())), 0.0f) << g->name();
    }
    EXPECT_EQ(decibelsToGain(0.0f), 1.0f);
}

TEST(VelloxClient, ChangingPresetsFromTheHostMovesNothingElse)
{
    VelloxClient c;
    std::vector<double> before = normalizedValues(c);
    // Normalized 1 selects the last entry, 17; no other normalized value moves.
    c.setParameterFromHost(paramPresets, 1.0f);
    std::vector<double> after = normalizedValues(c);
    EXPECT_EQ(parameterCast<EnumParameter>(c.param(paramPresets))->value(), 17);
    for (int i = 1; i < kNumParams; ++i)
        EXPECT_EQ(after[i], before[i]) << c.param(i)->name();
}

TEST(VelloxStateChunk, DefaultChunkIs120Bytes)
{
    VelloxClient c;
    // 24 header bytes, then 23 values of 4 bytes (92 bytes, ending at 116), then the trailing
    // integer: 24 + 92 + 4 = 120.
    std::vector<uint8_t> chunk = chunkOf(c);
    ASSERT_EQ(chunk.size(), 120u);
    const uint8_t magic[4] = {0x0B, 0x20, 0xBA, 0x92};
    EXPECT_EQ(std::memcmp(chunk.data(), magic, 4), 0);
    // Major layout version 1, then a zero word.
    EXPECT_EQ(readLE(chunk, 4), 1);
    EXPECT_EQ(readLE(chunk, 8), 0);
    // The plug-in version, packed: 0x00010200 for 1.2.0.
    EXPECT_EQ(readLE(chunk, 12),
              (kVelloxVersion.major << 16) | (kVelloxVersion.minor << 8) | kVelloxVersion.patch);
    // Preset index 0, then the count of 23 values.
    EXPECT_EQ(readLE(chunk, 16), 0);
    EXPECT_EQ(readLE(chunk, 20), 23);
    for (int i = 0; i < 23; ++i)
    {
        int32_t bits = readLE(chunk, 24 + 4 * size_t(i));
        float v;
        std::memcpy(&v, &bits, 4);
        // Each stored float is the parameter's normalized default narrowed to float.
        EXPECT_EQ(v, float(c.param(i)->getNormalizedDefault())) << c.param(i)->name();
    }
    EXPECT_EQ(readLE(chunk, 116), 0);

    // Loading the default chunk into a new client must write back the same bytes.
    VelloxClient fresh;
    ASSERT_TRUE(load(fresh, chunk));
    EXPECT_EQ(chunkOf(fresh), chunk);
}

TEST(VelloxStateChunk, ChangedStateRoundTripsByteForByte)
{
    VelloxClient a;
    for (int i = 0; i < kNumParams; ++i)
        a.setParameterFromHost(i, float((i * 37) % 100) / 99.0f);
    std::vector<uint8_t> first = chunkOf(a);
    VelloxClient b;
    ASSERT_TRUE(load(b, first));
    EXPECT_EQ(chunkOf(b), first);
}

TEST(VelloxStateChunk, OldLayoutWithThreeValuesChangesOnlyThose)
{
    VelloxClient c;
    std::vector<double> before = normalizedValues(c);
    // A major-version-0 header, preset index 0 and a count of 3, with no trailing integer, still
    // loads; only the first three values change.
    ASSERT_TRUE(load(c, Chunk().header(0).i32(0).i32(3).f32(1.0f).f32(1.0f).f32(0.0f).bytes));
    std::vector<double> after = normalizedValues(c);
    EXPECT_EQ(after[0], 1.0);
    EXPECT_EQ(after[1], 1.0);
    EXPECT_EQ(after[2], 0.0);
    for (int i = 3; i < kNumParams; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST(VelloxStateChunk, ThirtyValuesApplyTheFirstTwentyThree)
{
    VelloxClient c;
    Chunk chunk;
    // The count of 30 is past the table's 23; the extra values are read past and ignored, and the
    // trailing integer follows all 30.
    chunk.header(1).i32(0).i32(30);
    for (int i = 0; i < 30; ++i)
        chunk.f32(i % 2 == 0 ? 0.0f : 1.0f);
    chunk.i32(0);
    ASSERT_TRUE(load(c, chunk.bytes));
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(c.param(i)->getNormalized(), i % 2 == 0 ? 0.0 : 1.0) << i;
}

TEST(VelloxStateChunk, MalformedChunksAreRejected)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"byte-swapped magic",
         Chunk().raw({0x92, 0xBA, 0x20, 0x0B}).i32(1).i32(0).i32(0x00010200).i32(0).i32(0).i32(0).bytes},
        {"major version 2", Chunk().header(2).i32(0).i32(0).i32(0).bytes},
        {"preset index 1", Chunk().header(1).i32(1).i32(0).i32(0).bytes},
    };
    for (const Case& k : cases)
    {
        VelloxClient c;
        std::vector<uint8_t> before = chunkOf(c);
        EXPECT_FALSE(load(c, k.bytes)) << k.what;
        EXPECT_EQ(chunkOf(c), before) << k.what;
    }
}

TEST(VelloxStateChunk, ACutInTheValueListKeepsTheValuesBeforeIt)
{
    VelloxClient c;
    std::vector<double> before = normalizedValues(c);
    Chunk chunk;
    // The count promises 23 values but only four whole ones follow; the load fails, yet those four
    // stay applied and the rest keep their old values.
    chunk.header(1).i32(0).i32(23).f32(1.0f).f32(1.0f).f32(0.0f).f32(0.0f);
    chunk.raw({0x00, 0x00}); // half of value 4
    EXPECT_FALSE(load(c, chunk.bytes));
    std::vector<double> after = normalizedValues(c);
    EXPECT_EQ(after[0], 1.0);
    EXPECT_EQ(after[1], 1.0);
    EXPECT_EQ(after[2], 0.0);
    EXPECT_EQ(after[3], 0.0);
    for (int i = 4; i < kNumParams; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST(VelloxPresets, TheBankHoldsOneDefaultAndSwitchingToItChangesNothing)
{
    VelloxClient c;
    PresetBank* bank = c.presetBank();
    // The bank holds one preset, "Default", whose values are the normalized defaults as floats,
    // with no extra state data.
    ASSERT_EQ(bank->numPresets(), 1);
    Preset* p = bank->preset(0);
    EXPECT_STREQ(p->name(), "Default");
    ASSERT_EQ(p->values().length(), size_t(kNumParams));
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(p->values()[size_t(i)], float(c.param(i)->getNormalizedDefault()));
    EXPECT_EQ(p->stateData().length(), 0u);

    // Mix and Treble on/off move off the defaults the preset holds, so an unchanged state
    // afterwards shows loading preset 0 did not write those defaults back.
    c.setParameterFromHost(paramMix, 0.3f);
    c.setParameterFromHost(paramTrebleOn, 0.0f);
    std::vector<uint8_t> chunkBefore = chunkOf(c);
    std::vector<float> engineBefore = engineValues(c);
    EXPECT_TRUE(bank->loadPresetFromHost(0));
    // The live state went through 32-bit normalised values: what the host and the engine
    // see is unchanged.
    EXPECT_EQ(chunkOf(c), chunkBefore);
    EXPECT_EQ(engineValues(c), engineBefore);
}
