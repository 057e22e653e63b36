/*
 * Tests the preset bank's state chunk and preset switching through client instances. Chunks are
 * built byte by byte with ChunkBuilder, loaded from exactly sized heap copies, and compared with
 * what writeStateChunk produces. Each load test checks the success flag together with its side
 * effects: parameter values, the extra state handed to the client, and the number of loadState
 * calls. A rejected header must leave the written chunk unchanged, but a bad extra-state length
 * leaves the values read before it applied. The last test checks ByteReader's bounds and
 * writeInteger's byte order directly.
 */
#include "plugkit/client/presetbank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "chunkbuilder.h"
#include "plugkit/client/preset.h"
#include "testclient.h"

using namespace plugkit;
using plugkit_test::ChunkBuilder;
using plugkit_test::TestClient;

namespace
{

// Copies the bank's written chunk into a std::vector, so that tests can compare it with
// ChunkBuilder output through EXPECT_EQ.
std::vector<uint8_t> chunkOf(Client& c)
{
    Vec<uint8_t> v;
    c.presetBank()->writeStateChunk(v);
    return std::vector<uint8_t>(v.begin(), v.end());
}

// Loads from an exactly sized heap copy, so ASan reports any read past the end.
bool loadExact(Client& c, const std::vector<uint8_t>& bytes, size_t length)
{
    // malloc(0) may return null, so the empty case still allocates one byte; the loader is told
    // the real length of zero and must not read that byte.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1));
    if (length > 0)
        std::memcpy(copy, bytes.data(), length);
    bool error = false;
    // Success is taken only from the error out-parameter, so a load counts as failed exactly when
    // the bank sets it.
    c.presetBank()->loadStateChunk(copy, length, &error);
    std::free(copy);
    return !error;
}

bool load(Client& c, const std::vector<uint8_t>& bytes)
{
    return loadExact(c, bytes, bytes.size());
}

double valueOf(Client& c, int i)
{
    return c.param(i)->getNormalized();
}

} // namespace

// The client has three parameters with normalized defaults 0.2, 1.0 and 1/3 and three extra-state
// bytes. After the magic comes major version 1. The packed field is 3<<16 | 4<<8 | 5 = 197637.
// Then come preset index 0 and count 3, the three values as floats, the extra-state length 3 and
// its bytes.
TEST(PresetBank, WritesTheChunkLayoutWithExtraState)
{
    TestClient c(512, false, {0xAA, 0xBB, 0xCC});
    std::vector<uint8_t> expected = ChunkBuilder()
                                        .magic()
                                        .i32(1)
                                        .i32(0)
                                        .i32((3 << 16) | (4 << 8) | 5)
                                        .i32(0)
                                        .i32(3)
                                        .f32(0.2f)
                                        .f32(1.0f)
                                        .f32(float(1.0 / 3.0))
                                        .i32(3)
                                        .raw({0xAA, 0xBB, 0xCC})
                                        .bytes;
    EXPECT_EQ(chunkOf(c), expected);
}

TEST(PresetBank, RoundTripGivesTheSameBytesAndHandsOverTheExtraState)
{
    TestClient a(512, false, {1, 2, 3, 4, 5});
    a.setParameterFromHost(0, 0.7f);
    a.setParameterFromHost(1, 0.0f);
    std::vector<uint8_t> first = chunkOf(a);

    // b starts at its own defaults, so identical bytes after loading show that every stored value
    // and the extra state were applied, not only accepted.
    TestClient b(512, false, {1, 2, 3, 4, 5});
    ASSERT_TRUE(load(b, first));
    EXPECT_EQ(b.loadedState, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(chunkOf(b), first);
}

TEST(PresetBank, RejectsMalformedHeaders)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"byte-swapped magic", ChunkBuilder().raw({0x92, 0xBA, 0x20, 0x0B}).i32(1).i32(0).i32(0).i32(0).i32(0).i32(0).bytes},
        {"major version 2", ChunkBuilder().header(2).i32(0).i32(0).i32(0).bytes},
        {"negative major version", ChunkBuilder().header(-1).i32(0).i32(0).i32(0).bytes},
        {"preset index 1 of a one-preset bank", ChunkBuilder().header(1).i32(1).i32(0).i32(0).bytes},
        {"negative preset index", ChunkBuilder().header(1).i32(-1).i32(0).i32(0).bytes},
        {"empty", {}},
    };
    // Each case gets a fresh client; comparing the chunk before and after shows that a rejected
    // header changes nothing the bank would write.
    for (const Case& k : cases)
    {
        TestClient c;
        std::vector<uint8_t> before = chunkOf(c);
        EXPECT_FALSE(load(c, k.bytes)) << k.what;
        EXPECT_EQ(chunkOf(c), before) << k.what << " changed something";
    }
}

// A negative L, or one beyond the bytes left, never becomes a byte range.
TEST(PresetBank, RejectsAnExtraStateLengthOutsideTheChunk)
{
    // length is the stored L, present is how many bytes actually follow it, and ok says whether
    // the load must succeed. For example, {5, 4} is one byte short, and the most negative int32
    // must not wrap into a valid size.
    struct Case
    {
        int32_t length;
        size_t present;
        bool ok;
    } cases[] = {
        {-1, 0, false},          {-2147483647 - 1, 4, false}, {5, 4, false},
        {2147483647, 8, false},  {4, 4, true},                {0, 0, true},
        {2, 4, true}, // trailing bytes after the extra state are ignored
    };
    for (const Case& k : cases)
    {
        TestClient c;
        ChunkBuilder b;
        // Major version 1, preset 0, three values 0.5, 0.0 and 1.0, then L; the loop appends bytes
        // 0x10, 0x11 and so on after it.
        b.header(1).i32(0).i32(3).f32(0.5f).f32(0.0f).f32(1.0f).i32(k.length);
        for (size_t i = 0; i < k.present; ++i)
            b.raw({uint8_t(0x10 + i)});
        EXPECT_EQ(load(c, b.bytes), k.ok) << "L = " << k.length;
        if (k.ok)
        {
            EXPECT_EQ(c.loadedState.size(), size_t(k.length));
            EXPECT_EQ(c.loadStateCalls, 1);
        }
        else
        {
            // A rejected L must not reach the client at all, not even as an empty range.
            EXPECT_EQ(c.loadStateCalls, 0) << "L = " << k.length;
        }
        EXPECT_DOUBLE_EQ(valueOf(c, 0), 0.5) << "values before L stay applied";
    }
}

TEST(PresetBank, ExtraStateRefusedByTheClientIsAnError)
{
    TestClient c;
    // With acceptState cleared the client refuses its extra state; the bank must still call
    // loadState once and turn the refusal into a failed load.
    c.acceptState = false;
    EXPECT_FALSE(load(c, ChunkBuilder().header(1).i32(0).i32(0).i32(1).raw({9}).bytes));
    EXPECT_EQ(c.loadStateCalls, 1);
}

TEST(PresetBank, ZeroOrNegativeCountSkipsTheValues)
{
    for (int32_t n : {0, -5})
    {
        TestClient c;
        // A version-0 chunk ends after the values, and a version-1 chunk adds an extra-state
        // length, here 0. In both, a count of 0 or -5 reads no floats, so parameter 0 keeps its
        // default 0.2.
        EXPECT_TRUE(load(c, ChunkBuilder().header(0).i32(0).i32(n).bytes)) << n;
        EXPECT_TRUE(load(c, ChunkBuilder().header(1).i32(0).i32(n).i32(0).bytes)) << n;
        EXPECT_DOUBLE_EQ(valueOf(c, 0), 0.2);
    }
}

// Every prefix of a valid chunk, in an exactly sized heap block: shorter ones are errors,
// and nothing reads past the end (ASan would report it).
TEST(PresetBank, EveryPrefixOfAValidChunkIsHandled)
{
    TestClient source(512, false, {7, 7, 7});
    std::vector<uint8_t> v2 = chunkOf(source);
    // v2 is a full version-1 chunk with three extra-state bytes; v1 is a hand-built version-0
    // chunk with no extra-state field.
    std::vector<uint8_t> v1 = ChunkBuilder().header(0).i32(0).i32(3).f32(0.1f).f32(1.0f).f32(0.0f).bytes;
    for (const std::vector<uint8_t>* chunk : {&v2, &v1})
    {
        // n runs up to the full size inclusive, so only n == size may succeed. Each prefix gets a
        // fresh client, so a failed load cannot affect the next one.
        for (size_t n = 0; n <= chunk->size(); ++n)
        {
            TestClient c(512, false, {7, 7, 7});
            EXPECT_EQ(loadExact(c, *chunk, n), n == chunk->size()) << "prefix " << n;
        }
    }
}

// A stored value beyond 0..1 or not finite never reaches a parameter as it is: NaN and the
// infinities load as the default, the rest is clamped. The kinds whose plain value would
// follow an unclamped number past the range (gain, log) are the ones that show it.
TEST(PresetBank, LoadsStoredValuesClampedOrAsTheDefault)
{
    struct Ranged : public Client
    {
        Ranged() { buildClient(); }
        PluginInfo buildPluginInfo() override { return {}; }
        Vec<LegalIO> buildLegalIO() override { return {}; }
        Vec<Parameter*> buildParameters() override
        {
            Vec<Parameter*> p;
            p.pushBack(mallocNew<GainParameter>(0, "Gain", 24.0, -4.0, 2.0));
            p.pushBack(mallocNew<LogFloatParameter>(1, "Freq", "hz", 300.0, 8200.0, 2200.0));
            p.pushBack(mallocNew<IntegerParameter>(2, "Steps", "", 0, 3, 1));
            p.pushBack(mallocNew<BoolParameter>(3, "On", true));
            return p;
        }
        void reset(double, int, int, int) override {}
        void processAudio(const float* const*, float* const*, int, TimeInfo) override {}
    };
    // A sentinel outside 0..1 that no case loads as a real value.
    constexpr float kDefault = -1.0f; // marks "loads as the default"
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1.0000001f is the float just above 1 and 1e-40f is subnormal. Together they check that
    // clamping is exact at the edge and leaves tiny in-range values untouched; -0.0f must load as
    // 0.
    const struct
    {
        float stored;
        float loads;
    } cases[] = {
        {nan, kDefault},  {-nan, kDefault},  {inf, kDefault}, {-inf, kDefault},
        {2.0f, 1.0f},     {1e30f, 1.0f},     {1.0000001f, 1.0f},
        {-0.5f, 0.0f},    {-1e30f, 0.0f},    {-0.0f, 0.0f},
        {0.0f, 0.0f},     {1.0f, 1.0f},      {0.25f, 0.25f},   {1e-40f, 1e-40f},
    };
    for (const auto& row : cases)
    {
        // expected is set through setFromHost, so each loaded parameter is compared with what that
        // parameter itself makes of the clamped number or its default, including any rounding it
        // does.
        Ranged loaded, expected;
        ChunkBuilder chunk;
        chunk.header(1).i32(0).i32(4);
        for (int i = 0; i < 4; ++i)
            chunk.f32(row.stored);
        // All four parameters receive the same stored float, followed by an extra-state length of
        // 0.
        ASSERT_TRUE(load(loaded, chunk.i32(0).bytes)) << row.stored;
        for (int i = 0; i < 4; ++i)
        {
            Parameter* p = expected.param(i);
            p->setFromHost(row.loads == kDefault ? p->getNormalizedDefault() : double(row.loads));
            EXPECT_EQ(loaded.param(i)->getNormalized(), p->getNormalized())
                << "stored " << row.stored << ", parameter " << i;
        }
        for (int i : {0, 1})
        {
            auto* got = static_cast<FloatParameter*>(loaded.param(i));
            double plain = got->value();
            EXPECT_EQ(plain, static_cast<FloatParameter*>(expected.param(i))->value())
                << "stored " << row.stored << ", parameter " << i;
            EXPECT_FALSE(std::isnan(plain));
            EXPECT_GE(plain, got->minValue());
            EXPECT_LE(plain, got->maxValue());
        }
    }
}

TEST(PresetBank, LoadPresetSavesTheLiveStateAndAppliesTheOther)
{
    // A client with a second, shorter preset that carries extra state.
    struct Late : public Client
    {
        Late() { buildClient(); }
        PluginInfo buildPluginInfo() override { return {}; }
        Vec<LegalIO> buildLegalIO() override { return {}; }
        Vec<Parameter*> buildParameters() override
        {
            Vec<Parameter*> p;
            p.pushBack(mallocNew<LinearFloatParameter>(0, "A", "", 0.0, 10.0, 2.0));
            p.pushBack(mallocNew<BoolParameter>(1, "B", true));
            return p;
        }
        Vec<Preset*> buildPresets() override
        {
            Vec<Preset*> p;
            p.pushBack(makeDefaultPreset());
            const float shortValues[1] = {0.9f};
            const uint8_t state[1] = {0x55};
            p.pushBack(mallocNew<Preset>("Short", shortValues, 1, state, 1));
            return p;
        }
        void reset(double, int, int, int) override {}
        void processAudio(const float* const*, float* const*, int, TimeInfo) override {}
        // Writes 0x11 on the first call and 0x22 on the second, so the test can tell which
        // saveState produced a preset's state.
        void saveState(Vec<uint8_t>& out) override { out.pushBack(uint8_t(0x11 * ++saves)); }
        bool loadState(const uint8_t* d, size_t n) override
        {
            lastLoaded.assign(d, d + n);
            return true;
        }
        int saves = 0;
        std::vector<uint8_t> lastLoaded;
    } c;

    ASSERT_EQ(c.presetBank()->numPresets(), 2);
    EXPECT_STREQ(c.presetBank()->preset(0)->name(), "Default");
    // Building the default preset called saveState once, giving 0x11.
    EXPECT_EQ(c.presetBank()->preset(0)->stateData()[0], 0x11) << "default extra state";

    c.setParameterFromHost(0, 0.6f);
    c.setParameterFromHost(1, 0.0f);
    // Leaving preset 0 stores the live values 0.6 and 0.0 into it with a second saveState (0x22).
    // The bank then applies 0.9, parameter 1's default in place of its missing value, and the byte
    // 0x55.
    EXPECT_TRUE(c.presetBank()->loadPresetFromHost(1));
    EXPECT_EQ(c.presetBank()->currentPresetIndex(), 1);
    EXPECT_NEAR(c.param(0)->getNormalized(), 0.9, 1e-6);
    EXPECT_EQ(c.param(1)->getNormalized(), 1.0) << "missing value: the default";
    EXPECT_EQ(c.lastLoaded, (std::vector<uint8_t>{0x55}));

    Preset* saved = c.presetBank()->preset(0);
    EXPECT_FLOAT_EQ(saved->values()[0], 0.6f);
    EXPECT_EQ(saved->values()[1], 0.0f);
    EXPECT_EQ(saved->stateData().length(), 1u);
    EXPECT_EQ(saved->stateData()[0], 0x22) << "a fresh saveState";

    EXPECT_TRUE(c.presetBank()->loadPresetFromHost(0));
    EXPECT_FLOAT_EQ(float(c.param(0)->getNormalized()), 0.6f);
    EXPECT_EQ(c.param(1)->getNormalized(), 0.0);
    EXPECT_EQ(c.presetBank()->preset(1)->values().length(), 2u)
        << "the short preset now holds one value per parameter";

    // Switching to the current preset keeps the live state in it and moves nothing.
    c.setParameterFromHost(0, 0.25f);
    double plain = static_cast<FloatParameter*>(c.param(0))->value();
    c.lastLoaded.clear();
    // Switching to the current preset writes the live 0.25 into it but reapplies nothing and skips
    // loadState, so the plain value stays bit-identical.
    EXPECT_TRUE(c.presetBank()->loadPresetFromHost(0));
    EXPECT_EQ(static_cast<FloatParameter*>(c.param(0))->value(), plain);
    EXPECT_EQ(c.presetBank()->preset(0)->values()[0], 0.25f);
    EXPECT_TRUE(c.lastLoaded.empty());

    // Indices outside 0..1 fail and leave the current index at 0.
    EXPECT_FALSE(c.presetBank()->loadPresetFromHost(2));
    EXPECT_FALSE(c.presetBank()->loadPresetFromHost(-1));
    EXPECT_EQ(c.presetBank()->currentPresetIndex(), 0);
}

TEST(ByteReader, NeverReadsPastTheEnd)
{
    const uint8_t bytes[6] = {1, 0, 0, 0, 0xFF, 0xFF};
    // The first int32 reads 1. The second needs four bytes but only two are left, so it sets the
    // error and consumes nothing, leaving 2 bytes. popBytes(3) then asks for more than remain.
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.popLEInt32(), 1);
    EXPECT_FALSE(r.error());
    EXPECT_EQ(r.popLEInt32(), 0);
    EXPECT_TRUE(r.error());
    EXPECT_EQ(r.remaining(), 2u);
    EXPECT_EQ(r.popBytes(3), nullptr);
    EXPECT_NE(r.popBytes(2), nullptr);

    Vec<uint8_t> out;
    // The same value appended big-endian gives 01 02 03 04 and little-endian gives 04 03 02 01.
    writeInteger(out, uint32_t(0x01020304), ByteOrder::BigEndian);
    writeInteger(out, uint32_t(0x01020304), ByteOrder::LittleEndian);
    const uint8_t expected[8] = {1, 2, 3, 4, 4, 3, 2, 1};
    ASSERT_EQ(out.length(), 8u);
    EXPECT_EQ(std::memcmp(out.ptr(), expected, 8), 0);
}
