// The processing chain of VelloxClient, end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/baxandall.h"
#include "engine/distortion.h"
#include "engine/editorfactory.h"
#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/igraphics.h"
#include "plugkit/client/integerparameter.h"

using namespace plugkit;
using namespace vellox;

namespace
{

// Host rate and block size for most tests; resetFromHost is given kBlock as the block size, and
// the over-size block test below relies on 512 being that announced maximum.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Owns two equal-length channel buffers and builds the pointer arrays processAudio takes. The
// arrays point into the vectors, so inputs() and outputs() refill them on each call; a copied
// Stereo would otherwise still point into the original's vectors.
struct Stereo
{
    std::vector<float> left, right;
    // Vectors are value-initialised, so a default Stereo is a silent block of kBlock frames.
    explicit Stereo(int frames = kBlock) : left(size_t(frames)), right(size_t(frames)) {}
    const float* in[2];
    float* out[2];
    const float* const* inputs()
    {
        in[0] = left.data();
        in[1] = right.data();
        return in;
    }
    float* const* outputs()
    {
        out[0] = left.data();
        out[1] = right.data();
        return out;
    }
};

// A two-tone test signal; `offset` continues it across blocks.
Stereo signal(int frames, int offset, float amplitude = 0.5f)
{
    Stereo s(frames);
    for (int i = 0; i < frames; ++i)
    {
        // Time runs from offset + i, so calling with offset = block * kBlock continues both tones
        // without a phase jump; for example, offset 512 starts at t = 512 / 48000 ≈ 0.01067 s.
        const double t = double(offset + i) / kRate;
        // Left gets a 220 Hz tone and right a 3300 Hz tone with a 0.3 rad phase shift, so the two
        // channels differ in frequency and phase.
        s.left[size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * 220.0 * t));
        s.right[size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * 3300.0 * t + 0.3));
    }
    return s;
}

void setBool(Client& c, int index, bool on)
{
    // Sends a normalised 1 or 0, as a host would.
    c.param(index)->setFromHost(on ? 1.0f : 0.0f);
}

// The exact plain value (a normalised float would round it).
void setPlain(Client& c, int index, double value)
{
    // setFromGUI takes the plain value directly; the cast assumes that index names a
    // FloatParameter.
    static_cast<FloatParameter*>(c.param(index))->setFromGUI(value);
}

void setEnum(Client& c, int index, int entry)
{
    auto* e = static_cast<IntegerParameter*>(c.param(index));
    // The entry becomes entry / maxValue; for example, with maxValue 3, entry 3 gives 1.0 and
    // entry 1 gives about 0.333.
    e->setFromHost(float(entry) / float(e->maxValue()));
}

Stereo process(VelloxClient& c, Stereo input)
{
    // The output starts as zeros of the input's length. The input is taken by value, so the
    // caller's buffer is never changed.
    Stereo output(int(input.left.size()));
    c.processAudio(input.inputs(), output.outputs(), int(input.left.size()), TimeInfo{});
    return output;
}

bool allFinite(const Stereo& s)
{
    // Indexes both channels by the left length, which Stereo's constructor keeps equal to the
    // right length.
    for (size_t i = 0; i < s.left.size(); ++i)
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i]))
            return false;
    return true;
}

// Every stage on and away from its neutral setting.
void heaviestSettings(VelloxClient& c)
{
    // Entry 3 is the level that the resize test shows running at 8x oversampling, which makes it
    // the costliest path.
    setEnum(c, paramTextureLevels, 3);
    setBool(c, paramVaverivOn, true);
    setPlain(c, paramVudiraziAmount, 100.0);
    setPlain(c, paramBassAmount, 100.0);
    setPlain(c, paramTrebleAmount, 100.0);
    setBool(c, paramExciter, true);
    setBool(c, paramEQOn, true);
    setPlain(c, paramLowGain, 6.0);
    setPlain(c, paramMidGain, -4.0);
    setPlain(c, paramHighGain, 3.0);
    setBool(c, paramFilterOn, true);
    setEnum(c, paramLPMode, 0);
    setBool(c, paramLimiterOn, true);
    // At 50% both the wet and the dry paths contribute to the output.
    setPlain(c, paramMix, 50.0);
}

// Window calls do nothing, except that the default size is reported as 1200 x 632. The meter calls
// keep the last values sent, so the meter test can check what was sent and how often.
class FakeEditor : public IGraphics, public IMeterFeed
{
public:
    void* openUI(void*, void*, IClient*, WindowBackend) override { return nullptr; }
    void closeUI() override {}
    void getGUISize(int*, int*) override {}
    void getDesiredGUISize(int*, int*) override {}
    void getDefaultGUISize(int* w, int* h) override { *w = 1200, *h = 632; }
    bool setClosedGUISize(int, int) override { return false; }
    bool isResizeable() override { return false; }
    bool isResizeableHorizontally() override { return false; }
    bool isResizeableVertically() override { return false; }
    void getMaxSmallerValidSize(int*, int*) override {}
    void getNearestValidSize(int*, int*) override {}
    bool nativeWindowResize(int, int) override { return false; }
    bool isAspectRatioPreserved() override { return false; }
    AspectRatio getPreservedAspectRatio() override { return {}; }

    void sendinputBargraphLinearValueToUI(float* values, int count, float rate) override
    {
        input.assign(values, values + count);
        this->rate = rate;
        // Only input sends are counted; the output send is stored but not counted.
        ++calls;
    }
    void sendoutputBargraphLinearValueToUI(float* values, int count, float) override
    {
        output.assign(values, values + count);
    }

    std::vector<float> input, output;
    float rate = 0;
    int calls = 0;
};

EditorObject makeFakeEditor(VelloxClient&)
{
    FakeEditor* editor = mallocNew<FakeEditor>();
    // The same object serves as both the graphics interface and the meter feed.
    return EditorObject{editor, editor};
}

// Clients made while it lives get a FakeEditor from the editor factory.
struct FakeEditorFactory
{
    // Clears the factory on destruction, so clients made after the test get no fake editor.
    FakeEditorFactory() { setEditorFactory(&makeFakeEditor); }
    ~FakeEditorFactory() { setEditorFactory(nullptr); }
};

} // namespace

TEST(Processing, SilentBlocksGiveZerosAndLeaveEveryStateAsItWas)
{
    VelloxClient quiet, reference;
    // Same settings and the same first block leave both clients in identical states. If the silent
    // block changes no state in quiet, the next signal block gives bit-identical output on both.
    for (VelloxClient* c : {&quiet, &reference})
    {
        heaviestSettings(*c);
        // At 48 dB this gain would make any output non-zero if the chain ran on the silent block.
        setPlain(*c, paramLPGain, 48.0); // would add signal if the chain ran
        c->resetFromHost(kRate, kBlock, 2, 2);
        process(*c, signal(kBlock, 0));
    }
    setPlain(quiet, paramMix, 0.0); // not read while silent

    Stereo zeros = process(quiet, Stereo(kBlock));
    EXPECT_TRUE(quiet.lastCallWasSilent());
    for (int i = 0; i < kBlock; ++i)
        ASSERT_TRUE(zeros.left[size_t(i)] == 0.0f && zeros.right[size_t(i)] == 0.0f);

    // Mix goes back before the next signal block. Since the mix gains lag one call, reading Mix 0
    // during silence would make a differ from b.
    setPlain(quiet, paramMix, 50.0);
    Stereo a = process(quiet, signal(kBlock, kBlock));
    Stereo b = process(reference, signal(kBlock, kBlock));
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(Processing, OneNonZeroSampleMakesTheBlockSound)
{
    VelloxClient c;
    c.resetFromHost(kRate, kBlock, 2, 2);
    Stereo in(kBlock);
    // Only the last sample of one channel is non-zero, and it is tiny, so the silence check must
    // scan every sample of both channels rather than compare against a threshold above 1e-30.
    in.right[kBlock - 1] = 1e-30f;
    process(c, in);
    EXPECT_FALSE(c.lastCallWasSilent());
}

TEST(Processing, NeutralSettingsAreSoftClipThenTheOriginalToneStage)
{
    VelloxClient c;
    setEnum(c, paramTextureLevels, 0);
    for (int i : {paramTrebleOn, paramBassOn, paramVaverivOn, paramExciter, paramEQOn,
                  paramFilterOn, paramLimiterOn})
        setBool(c, i, false);
    setPlain(c, paramMix, 100.0);
    setPlain(c, paramInputGain, 0.0);
    setPlain(c, paramOutputGain, 0.0);
    c.resetFromHost(kRate, kBlock, 2, 2);

    // The reference tone stage carries its state across the three blocks just as the client's
    // does, so it is reset only once, before the loop.
    BaxandAll tone;
    tone.reset();
    // With Bass and Treble switched off, the test asserts that the client still runs the tone
    // stage with exactly these controls.
    tone.setControls(BaxandAll::kExciterOff, 20.0f * 0.08f, 20.0f * 0.06f);
    for (int block = 0; block < 3; ++block)
    {
        // Amplitude 1.5 drives the peaks into the range where softClip bends them.
        Stereo in = signal(kBlock, block * kBlock, 1.5f);
        Stereo expected = in;
        for (size_t i = 0; i < expected.left.size(); ++i)
        {
            expected.left[i] = softClip(expected.left[i]);
            expected.right[i] = softClip(expected.right[i]);
        }
        tone.processBaxandall2_original(expected.left.data(), expected.left.data(),
                                        expected.right.data(), expected.right.data(), kBlock,
                                        kRate);
        Stereo out = process(c, in);
        ASSERT_EQ(out.left, expected.left) << "block " << block;
        ASSERT_EQ(out.right, expected.right) << "block " << block;
    }
}

TEST(Processing, MixAtZeroGivesTheGainedDrySignalFromTheSecondCallOn)
{
    VelloxClient c;
    setPlain(c, paramMix, 0.0);
    setPlain(c, paramOutputGain, -6.0);
    c.resetFromHost(kRate, kBlock, 2, 2);
    // The test never sets input gain, so -4 dB is taken as the client's default.
    const float inputGain = decibelsToGain(-4.0f);
    const float outputGain = decibelsToGain(-6.0f);

    Stereo first = process(c, signal(kBlock, 0));
    // The first call still applies wet 1, dry 0: the processed signal.
    EXPECT_NE(first.left[100], signal(kBlock, 0).left[100] * inputGain * outputGain);
    EXPECT_FLOAT_EQ(c.wetGain(), 0.0f);
    EXPECT_FLOAT_EQ(c.dryGain(), 1.0f);

    Stereo in = signal(kBlock, kBlock);
    Stereo out = process(c, in);
    for (size_t i = 0; i < in.left.size(); ++i)
    {
        // The product order matches the chain, because float multiplication is not associative and
        // the test needs bit equality.
        ASSERT_EQ(out.left[i], (in.left[i] * inputGain) * outputGain);
        ASSERT_EQ(out.right[i], (in.right[i] * inputGain) * outputGain);
    }
}

TEST(Processing, MixGainsFollowTheCrossfadeLawOneCallLate)
{
    VelloxClient c;
    c.resetFromHost(kRate, kBlock, 2, 2);
    // Before any call the gains are the reset values: fully wet.
    EXPECT_EQ(c.wetGain(), 1.0f);
    EXPECT_EQ(c.dryGain(), 0.0f);
    setPlain(c, paramMix, 50.0);
    process(c, signal(kBlock, 0));
    // Only after one call at 50% do both gains read 0.70336, equal to each other.
    EXPECT_NEAR(c.wetGain(), 0.70336f, 1e-5);
    EXPECT_NEAR(c.dryGain(), 0.70336f, 1e-5);
}

TEST(Processing, TextureChangeResizesAtTheNextCall)
{
    VelloxClient c;
    c.resetFromHost(kRate, kBlock, 2, 2);
    EXPECT_EQ(c.oversamplingFactor(), 4);
    process(c, signal(kBlock, 0));
    setEnum(c, paramTextureLevels, 3);
    // A texture change does not resize until processAudio runs.
    EXPECT_EQ(c.oversamplingFactor(), 4);
    // A full block at 8x writes 4096 samples per channel: ASan sees any missed resize.
    Stereo out = process(c, signal(kBlock, kBlock));
    EXPECT_EQ(c.oversamplingFactor(), 8);
    EXPECT_TRUE(allFinite(out));
    setEnum(c, paramTextureLevels, 0);
    // Back to entry 0, the factor drops to 1 at the next call.
    process(c, signal(kBlock, 2 * kBlock));
    EXPECT_EQ(c.oversamplingFactor(), 1);
}

TEST(Processing, InputsMayAliasOutputs)
{
    // Both clients share the same settings. Over three blocks, carried state is compared too, not
    // just one block.
    VelloxClient separate, inPlace;
    for (VelloxClient* c : {&separate, &inPlace})
    {
        heaviestSettings(*c);
        c->resetFromHost(kRate, kBlock, 2, 2);
    }
    for (int block = 0; block < 3; ++block)
    {
        Stereo expected = process(separate, signal(kBlock, block * kBlock));
        Stereo buffer = signal(kBlock, block * kBlock);
        float* channels[2] = {buffer.left.data(), buffer.right.data()};
        // The same arrays serve as input and output, so every stage must read a sample before it
        // overwrites it.
        inPlace.processAudio(channels, channels, kBlock, TimeInfo{});
        ASSERT_EQ(buffer.left, expected.left);
        ASSERT_EQ(buffer.right, expected.right);
    }
}

TEST(Processing, NonFiniteInputLeavesNoStateNonFinite)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f};
    for (float value : bad)
    {
        VelloxClient c;
        heaviestSettings(c);
        setPlain(c, paramInputGain, 24.0);
        c.resetFromHost(kRate, kBlock, 2, 2);
        process(c, signal(kBlock, 0));

        Stereo poisoned = signal(kBlock, kBlock);
        poisoned.left[7] = value;
        poisoned.right[300] = value;
        Stereo during = process(c, poisoned);
        EXPECT_TRUE(allFinite(during)) << value;
        for (int block = 2; block < 5; ++block)
        {
            Stereo after = process(c, signal(kBlock, block * kBlock));
            ASSERT_TRUE(allFinite(after)) << value;
            // The later blocks must also not be stuck at zero: sample 200 of the signal still has
            // to sound.
            EXPECT_GT(std::fabs(after.left[200]) + std::fabs(after.right[200]), 0.0f);
        }
    }
}

TEST(Processing, OnlyNonFiniteSamplesAreStillNotSilence)
{
    VelloxClient c;
    c.resetFromHost(kRate, kBlock, 2, 2);
    Stereo in(kBlock);
    // NaN compares unequal to zero, so this block is not silent, yet the output must still be
    // finite.
    in.left[0] = std::numeric_limits<float>::quiet_NaN();
    Stereo out = process(c, in);
    EXPECT_FALSE(c.lastCallWasSilent());
    EXPECT_TRUE(allFinite(out));
}

TEST(Processing, MeterValuesGoToAnOpenEditorOnly)
{
    // Must be made before the client, whose editor comes from the factory.
    FakeEditorFactory factory;
    VelloxClient c;
    // 8x oversampling shows that meter values are still one per host frame.
    setEnum(c, paramTextureLevels, 3);
    c.resetFromHost(kRate, kBlock, 2, 2);
    // Only 100 frames: blocks below the maximum are used throughout.
    process(c, signal(100, 0)); // no editor yet: nothing to send, nothing breaks

    auto* editor = static_cast<FakeEditor*>(c.getOrCreateGraphics());
    ASSERT_NE(editor, nullptr);
    Stereo in = signal(100, 100);
    Stereo out = process(c, in);
    ASSERT_EQ(editor->calls, 1);
    ASSERT_EQ(editor->input.size(), 100u); // host-rate values even at 8x
    const float gain = decibelsToGain(-4.0f);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(editor->input[i],
                  (std::fabs(in.left[i] * gain) + std::fabs(in.right[i] * gain)) * 0.5f);
    // The output meter carries the left output samples exactly.
    EXPECT_EQ(editor->output, out.left);
    EXPECT_EQ(editor->rate, 48000.0f);

    process(c, Stereo(100)); // silent: nothing sent
    EXPECT_EQ(editor->calls, 1);

    // While something else holds the editor, the values of the call are dropped.
    ASSERT_NE(c.graphicsAcquire(), nullptr);
    process(c, signal(100, 200));
    EXPECT_EQ(editor->calls, 1);
    c.graphicsRelease();
    process(c, signal(100, 300));
    // After release, the next sounding block sends again.
    EXPECT_EQ(editor->calls, 2);
}

TEST(Processing, HeaviestSettingsStayBoundedWithTheLimiter)
{
    VelloxClient c;
    heaviestSettings(c);
    setPlain(c, paramInputGain, 24.0);
    setPlain(c, paramLPGain, 48.0);
    c.resetFromHost(kRate, kBlock, 2, 2);
    for (int block = 0; block < 8; ++block)
    {
        // A full-scale input, +24 dB input gain and a 48 dB LP gain are the loudest path the test
        // builds.
        Stereo out = process(c, signal(kBlock, block * kBlock, 1.0f));
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_LE(std::fabs(out.left[i]), 1.0f);
            ASSERT_LE(std::fabs(out.right[i]), 1.0f);
        }
    }
}

TEST(Processing, BlocksOfAnySizeUpToTheMaximumWork)
{
    VelloxClient c;
    heaviestSettings(c);
    c.resetFromHost(kRate, kBlock, 2, 2);
    // Sizes from one frame up to the announced maximum, including odd sizes, all give finite
    // output.
    for (int frames : {1, 2, 63, 511, 512})
        EXPECT_TRUE(allFinite(process(c, signal(frames, 0))));
    // A block above the announced maximum is not written past the buffers: silence.
    Stereo out = process(c, signal(600, 0));
    // With 600 frames, above the announced 512, the output equals 600 zeros.
    EXPECT_EQ(out.left, std::vector<float>(600, 0.0f));
}

// The ladder at low host rates, every texture level and both modes, default settings
// otherwise ("LP Cutoff" at its top, 12050 Hz, far above these rates' Nyquist): a -60 dBFS
// input stays a quiet output. Untuned, the resonant loop rang up to +25 dBFS at 8 kHz and
// grew without bound at 1 kHz (1e17). At the highest resonance the loop rings on its own, as
// it does at 44.1 kHz (about +13 dBFS there), held by the stages' saturation.
TEST(Processing, LadderStaysBoundedAtLowSampleRates)
{
    // 5 rates × 4 textures × 2 modes × 2 resonances give 80 fresh clients.
    const double rates[] = {1000.0, 8000.0, 11025.0, 16000.0, 22050.0};
    for (double fs : rates)
        for (int texture = 0; texture < 4; ++texture)
            for (int mode = 0; mode < 2; ++mode)
                for (double resonance : {2.0, 3.0})
                {
                    SCOPED_TRACE(testing::Message() << fs << " Hz, texture " << texture
                                                    << ", mode " << mode << ", resonance "
                                                    << resonance);
                    VelloxClient c;
                    setBool(c, paramFilterOn, true);
                    setEnum(c, paramTextureLevels, texture);
                    setEnum(c, paramLPMode, mode);
                    setPlain(c, paramLPResonance, resonance);
                    c.resetFromHost(fs, kBlock, 2, 2);
                    // Two seconds of a -60 dBFS sine, at fs / 40 left and fs / 7 right.
                    const int frames = int(2 * fs);
                    float peak = 0.0f;
                    for (int at = 0; at < frames; at += kBlock)
                    {
                        const int n = std::min(kBlock, frames - at);
                        Stereo in(n);
                        for (int i = 0; i < n; ++i)
                        {
                            const double t = double(at + i);
                            // A period of 40 samples, whatever the rate, is fs / 40; 0.001 is -60
                            // dBFS.
                            in.left[size_t(i)] =
                                float(0.001 * std::sin(2 * std::numbers::pi * t / 40.0));
                            in.right[size_t(i)] =
                                float(0.001 * std::sin(2 * std::numbers::pi * t / 7.0));
                        }
                        Stereo out = process(c, in);
                        ASSERT_TRUE(allFinite(out)) << "block at " << at;
                        for (int i = 0; i < n; ++i)
                            peak = std::max({peak, std::fabs(out.left[size_t(i)]),
                                             std::fabs(out.right[size_t(i)])});
                    }
                    // 2.0 is about +6 dBFS and 8.0 about +18 dBFS.
                    if (resonance == 2.0)
                        EXPECT_LT(peak, 2.0f) << "below +6 dBFS";
                    else
                        EXPECT_LT(peak, 8.0f) << "below +18 dBFS";
                }
}
