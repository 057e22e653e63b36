// Vellox.vst3 in a real VST3 host: JUCE's VST3 hosting loads the built bundle and the tests
// check what a DAW relies on: the scanned description, instantiation, preparation at the
// usual rates and block sizes, processing, the parameter list and its texts, switches and
// lists with their entries, the factory presets as the program list, automation, state save
// and restore, bypass, and release without leaks.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{

const char* const kBundle = VELLOX_BUNDLE_PATH;

// Returns the single description that scanning the bundle yields. If the scan finds none or
// several, it returns a default-constructed description, and the instance that is later created
// from it fails with an error.
juce::PluginDescription scanBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    if (found.size() != 1)
        return {};
    return *found[0];
}

// Each call scans the bundle again and creates an instance that shares no state with earlier ones.
// A non-empty error fails the current test, but the pointer is still returned, possibly null, so
// callers check it with ASSERT_NE before using it.
std::unique_ptr<juce::AudioPluginInstance> instantiate(double rate = 44100.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(scanBundle(), rate, block, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return instance;
}

// Fills a stereo buffer with a sine of the given amplitude, continuing at `phase`.
void fillSine(juce::AudioBuffer<float>& buffer, double rate, double& phase, float amplitude = 0.5f)
{
    // This is the phase advance per sample for a 440 Hz tone; at 44100 Hz it is 2π·440/44100 ≈
    // 0.0627 radians. Because `phase` is passed by reference, the next block continues the wave
    // without a jump.
    const double step = 2.0 * juce::MathConstants<double>::pi * 440.0 / rate;
    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        const float s = amplitude * float(std::sin(phase));
        phase += step;
        buffer.setSample(0, n, s);
        buffer.setSample(1, n, s);
    }
}

// Summarises one run. `energy` is the sum of squares of every output sample on both channels, and
// `finite` stays false from the first NaN or infinite sample on.
struct SineRun
{
    double energy = 0.0;
    bool finite = true;
};

// Processes `total` frames of a sine in blocks of `block` frames.
SineRun processSine(juce::AudioPluginInstance& plugin, double rate, int block, int total)
{
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    SineRun run;
    // The loop advances in whole blocks, so `total` is rounded up to a multiple of `block`. For
    // example, 8192 frames at block 4096 are two calls, and at block 1 they are 8192 calls.
    for (int done = 0; done < total; done += block)
    {
        fillSine(buffer, rate, phase);
        // processBlock works in place: afterwards the buffer holds the plugin's output, which is
        // read below and then overwritten by the next fillSine.
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < block; ++n)
            {
                const float s = buffer.getSample(c, n);
                run.finite = run.finite && std::isfinite(s);
                // For scale: an unchanged 0.5 sine gives 0.125 per sample on average, which is
                // about 2048 over 8192 frames on two channels. Tests only ask for more than 1.0,
                // which a silent or near-silent output fails.
                run.energy += double(s) * s;
            }
    }
    return run;
}

// Linear search on each call that returns the first parameter whose name, cut to 128 characters,
// matches, or nullptr. Some tests dereference the result directly, so they rely on the name
// existing.
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(128) == name)
            return p;
    return nullptr;
}

juce::MemoryBlock stateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    return state;
}

// This test scans directly instead of through scanBundle, so that a count other than one is
// reported as such rather than as empty fields.
TEST(VelloxInHost, ScannedDescription)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    ASSERT_EQ(1, found.size());
    const juce::PluginDescription& d = *found[0];
    EXPECT_EQ(juce::String("Vellox-Vizu"), d.name);
    EXPECT_EQ(juce::String("Plenwick"), d.manufacturerName);
    EXPECT_EQ(juce::String(VELLOX_VERSION_TEXT), d.version);
    EXPECT_EQ(juce::String("Fx|Dynamics"), d.category);
    EXPECT_EQ(juce::String("VST3"), d.pluginFormatName);
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(2, d.numInputChannels);
    EXPECT_EQ(2, d.numOutputChannels);
}

TEST(VelloxInHost, PreparesAtEveryRateAndBlockSize)
{
    auto plugin = instantiate();
    ASSERT_NE(nullptr, plugin);
    EXPECT_EQ(2, plugin->getTotalNumInputChannels());
    EXPECT_EQ(2, plugin->getTotalNumOutputChannels());
    EXPECT_EQ(0, plugin->getLatencySamples());
    // One instance is prepared twelve times, once per rate and block size pair.
    // setPlayConfigDetails fixes the two-in, two-out layout and the rate before each
    // prepareToPlay, and releaseResources closes each round so that the next preparation starts
    // from a released state.
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int block : {1, 64, 512, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, block " + juce::String(block));
            plugin->setPlayConfigDetails(2, 2, rate, block);
            plugin->prepareToPlay(rate, block);
            const SineRun run = processSine(*plugin, rate, block, 8192);
            EXPECT_TRUE(run.finite);
            EXPECT_GT(run.energy, 1.0);
            plugin->releaseResources();
        }
    // The tail length is read once, after every rate has been used, so it must not depend on the
    // last preparation.
    EXPECT_NEAR(0.8, plugin->getTailLengthSeconds(), 1e-3);
}

TEST(VelloxInHost, ParameterListAndTexts)
{
    auto plugin = instantiate();
    ASSERT_NE(nullptr, plugin);
    const char* const names[] = {"Presets",       "Input gain",     "Texture Levels", "Treble on/off",
                                 "Treble amount", "Bass onoff",     "Bass amount",    "Vaveriv on/off",
                                 "Vudirazi amount", "Exciter",      "EQ. on/off",     "Low Gain",
                                 "Mid. Freq.",    "Mid. Gain",      "High Gain",      "Filter on/off",
                                 "LP Mode",       "LP Cutoff",      "LP Resonance",   "LP Gain",
                                 "Limiter on/off", "Mix",           "Output gain"};
    for (const char* name : names)
        EXPECT_NE(nullptr, parameterNamed(*plugin, name)) << name;
    // The bypass is found through the host's dedicated accessor, not by name, and is not in the
    // list above.
    ASSERT_NE(nullptr, plugin->getBypassParameter());

    auto* texture = parameterNamed(*plugin, "Texture Levels");
    ASSERT_NE(nullptr, texture);
    // The default value of the texture list reads as its third entry, and normalised 1.0 reads as
    // its last.
    EXPECT_EQ(juce::String("WARM_x4"), texture->getText(texture->getValue(), 128));
    EXPECT_EQ(juce::String("AIR_x8"), texture->getText(1.0f, 128));
    auto* input = parameterNamed(*plugin, "Input gain");
    ASSERT_NE(nullptr, input);
    // Normalised zero must read "-inf" rather than a very negative number.
    EXPECT_EQ(juce::String("-inf"), input->getText(0.0f, 128));
    EXPECT_EQ(juce::String("-4.0"), input->getText(input->getDefaultValue(), 128));
    EXPECT_EQ(juce::String("dB"), input->getLabel());
    EXPECT_EQ(juce::String("Yes"), plugin->getBypassParameter()->getText(1.0f, 128));
}

// The entries a DAW lists for a discrete parameter. JUCE's hosted VST3 parameters answer
// getAllValueStrings with an empty list; hosts built on it then read the text at each step.
juce::StringArray entriesOf(const juce::AudioProcessorParameter& p)
{
    // When the plugin does supply a list, it is used as is.
    juce::StringArray entries = p.getAllValueStrings();
    if (!entries.isEmpty())
        return entries;
    const int steps = p.getNumSteps();
    // Step k maps to k/(steps−1), so four steps read the texts at 0, 1/3, 2/3 and 1, and two steps
    // read them at 0 and 1.
    for (int k = 0; k < steps; ++k)
        entries.add(p.getText(float(k) / float(steps - 1), 128));
    return entries;
}

// The order is the program order: an index here is the host's program number, so "GLUE" is program
// 2 of the 18.
const juce::StringArray kPresetNames{"INIT",     "ENHANCE", "GLUE",  "GUITAR", "FATGUITAR", "BASS",
                                     "FATBASS",  "DRUM",    "FATDRUM", "KICK", "SNARE",     "HIHAT",
                                     "LOFIHIHAT", "VUDIRAZI", "DENSE", "BUZZ", "VOICE",     "LOFIVOICE"};

TEST(VelloxInHost, SwitchesAndListsShowTheirEntries)
{
    auto plugin = instantiate();
    ASSERT_NE(nullptr, plugin);
    struct Case
    {
        const char* name;
        juce::StringArray entries;
    };
    const juce::StringArray onOff{"no", "yes"};
    const Case cases[] = {
        {"Presets", kPresetNames},
        {"Texture Levels", {"RAW_X0", "BURN_x2", "WARM_x4", "AIR_x8"}},
        {"LP Mode", {"CLEAN", "DIRTY"}},
        {"Treble on/off", onOff}, {"Bass onoff", onOff}, {"Vaveriv on/off", onOff}, {"Exciter", onOff},
        {"EQ. on/off", onOff},    {"Filter on/off", onOff}, {"Limiter on/off", onOff},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* p = parameterNamed(*plugin, c.name);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(p->isDiscrete());
        // Each discrete parameter must have exactly as many steps as it has entries, for example
        // two for every on/off switch.
        EXPECT_EQ(c.entries.size(), p->getNumSteps());
        EXPECT_EQ(c.entries, entriesOf(*p));
    }
    for (const char* continuous : {"Input gain", "Treble amount", "Mid. Freq.", "LP Cutoff", "Mix"})
    {
        auto* p = parameterNamed(*plugin, continuous);
        ASSERT_NE(nullptr, p) << continuous;
        EXPECT_FALSE(p->isDiscrete()) << continuous;
    }
}

// The texts of every parameter after "GLUE", one of the factory presets. Its output gain,
// 0 dB, is the default; through the host's single-precision value it comes back a hair below
// 0 dB and must still read "0.0", without a sign.
const std::pair<const char*, const char*> kGlueTexts[] = {
    {"Presets", "GLUE"},          {"Input gain", "-4.0"},      {"Texture Levels", "WARM_x4"},
    {"Treble on/off", "yes"},     {"Treble amount", "15.00"},  {"Bass onoff", "yes"},
    {"Bass amount", "15.00"},     {"Vaveriv on/off", "no"},    {"Vudirazi amount", "15.00"},
    {"Exciter", "yes"},           {"EQ. on/off", "no"},        {"Low Gain", "2.00"},
    {"Mid. Freq.", "1000.00"},    {"Mid. Gain", "2.00"},       {"High Gain", "2.00"},
    {"Filter on/off", "no"},      {"LP Mode", "DIRTY"},        {"LP Cutoff", "12050.00"},
    {"LP Resonance", "2.00"},     {"LP Gain", "32.0"},         {"Limiter on/off", "yes"},
    {"Mix", "100.00"},            {"Output gain", "0.0"},
};

// ASSERT_NE inside this helper returns only from the helper, so the calling test goes on after a
// missing parameter.
void expectGlue(juce::AudioPluginInstance& plugin)
{
    for (const auto& [name, text] : kGlueTexts)
    {
        auto* p = parameterNamed(plugin, name);
        ASSERT_NE(nullptr, p) << name;
        EXPECT_EQ(juce::String(text), p->getText(p->getValue(), 128)) << name;
    }
    auto* output = parameterNamed(plugin, "Output gain");
    ASSERT_NE(nullptr, output);
    // The output gain is also compared numerically, because its text "0.0" would also accept
    // values slightly away from the default.
    EXPECT_NEAR(output->getDefaultValue(), output->getValue(), 1e-6f);
    // The host must report the chosen preset as the current program, which is index 2.
    EXPECT_EQ(kPresetNames.indexOf("GLUE"), plugin.getCurrentProgram());
}

// The factory presets are the host's program list; choosing one sets every value, the host
// sees them at once, and the state saved afterwards reopens with them in a second instance.
TEST(VelloxInHost, FactoryPresetsAreTheProgramList)
{
    auto first = instantiate(48000.0, 512);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(kPresetNames.size(), first->getNumPrograms());
    for (int k = 0; k < kPresetNames.size(); ++k)
        EXPECT_EQ(kPresetNames[k], first->getProgramName(k)) << k;

    first->prepareToPlay(48000.0, 512);
    // Mix is moved off its preset value first, so the "100.00" that expectGlue expects proves the
    // program replaced it.
    parameterNamed(*first, "Mix")->setValueNotifyingHost(0.3f); // replaced by the preset
    // Two blocks run before the program change, so the change is made on an instance that has
    // already processed audio.
    processSine(*first, 48000.0, 512, 1024);
    first->setCurrentProgram(kPresetNames.indexOf("GLUE"));
    expectGlue(*first);
    const SineRun run = processSine(*first, 48000.0, 512, 4096); // the program comes with audio too
    EXPECT_TRUE(run.finite);
    expectGlue(*first);
    // Resources are released before the state is saved, so saving must not need a prepared
    // instance.
    first->releaseResources();
    const juce::MemoryBlock saved = stateOf(*first);

    auto second = instantiate(48000.0, 512);
    ASSERT_NE(nullptr, second);
    // The second instance is never prepared; restoring the state alone must bring back every text
    // and the program index.
    second->setStateInformation(saved.getData(), int(saved.getSize()));
    expectGlue(*second);
    // Saving again right after the restore must give back the same bytes.
    EXPECT_EQ(saved, stateOf(*second));
}

TEST(VelloxInHost, AutomatedOutputGainTakesEffect)
{
    auto plugin = instantiate(48000.0, 512);
    ASSERT_NE(nullptr, plugin);
    plugin->prepareToPlay(48000.0, 512);
    const SineRun before = processSine(*plugin, 48000.0, 512, 8192);
    EXPECT_GT(before.energy, 1.0);

    auto* output = parameterNamed(*plugin, "Output gain");
    ASSERT_NE(nullptr, output);
    output->beginChangeGesture();
    // Normalised zero is the bottom of the range, which reads as minus infinity dB, just as "-inf"
    // was shown for the input gain.
    output->setValueNotifyingHost(0.0f); // minus infinity dB
    output->endChangeGesture();
    // This output is discarded; only the 8192 frames after it are measured.
    processSine(*plugin, 48000.0, 512, 1024); // the change arrives with these blocks
    const SineRun after = processSine(*plugin, 48000.0, 512, 8192);
    EXPECT_TRUE(after.finite);
    // The output energy must fall by a factor of at least a million, that is more than 60 dB below
    // the earlier run.
    EXPECT_LT(after.energy, before.energy * 1e-6);
    // The host-side value must stay exactly where the gesture left it after processing.
    EXPECT_EQ(0.0f, output->getValue());
    plugin->releaseResources();
}

TEST(VelloxInHost, StateRestoresIntoASecondInstanceByteForByte)
{
    auto first = instantiate();
    ASSERT_NE(nullptr, first);
    // These values are set without prepareToPlay, so saving state must work on an instance that
    // was never prepared.
    parameterNamed(*first, "Mix")->setValueNotifyingHost(0.3f);
    parameterNamed(*first, "LP Cutoff")->setValueNotifyingHost(0.6f);
    parameterNamed(*first, "Exciter")->setValueNotifyingHost(1.0f);
    first->getBypassParameter()->setValueNotifyingHost(1.0f);
    const juce::MemoryBlock saved = stateOf(*first);
    ASSERT_GT(saved.getSize(), 122u);

    auto second = instantiate();
    ASSERT_NE(nullptr, second);
    // A fresh instance's state must differ, otherwise the equality after the restore would prove
    // nothing.
    EXPECT_NE(saved, stateOf(*second));
    second->setStateInformation(saved.getData(), int(saved.getSize()));
    EXPECT_EQ(saved, stateOf(*second));
    EXPECT_NEAR(0.3f, parameterNamed(*second, "Mix")->getValue(), 1e-6f);
    EXPECT_NEAR(0.6f, parameterNamed(*second, "LP Cutoff")->getValue(), 1e-6f);
    EXPECT_EQ(1.0f, second->getBypassParameter()->getValue());
}

TEST(VelloxInHost, BypassPassesTheInputThrough)
{
    auto plugin = instantiate(44100.0, 256);
    ASSERT_NE(nullptr, plugin);
    plugin->prepareToPlay(44100.0, 256);
    plugin->getBypassParameter()->setValueNotifyingHost(1.0f);
    juce::AudioBuffer<float> buffer(2, 256), input(2, 256);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        fillSine(buffer, 44100.0, phase, 0.7f);
        // The input is copied before processing because processBlock overwrites `buffer` in place.
        input.makeCopyOf(buffer);
        plugin->processBlock(buffer, midi);
        if (block == 0)
            continue; // the change arrives with the first block
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                ASSERT_EQ(input.getSample(c, n), buffer.getSample(c, n)) << "block " << block;
    }
    plugin->releaseResources();
}

// Creating and releasing instances leaves the heap where it was.
TEST(VelloxInHost, ReleasesWithoutLeaks)
{
    // ASSERT_NE inside the lambda returns only from the lambda, so a failed instantiation skips
    // that cycle's processing.
    const auto cycle = [] {
        auto plugin = instantiate();
        ASSERT_NE(nullptr, plugin);
        plugin->prepareToPlay(44100.0, 512);
        processSine(*plugin, 44100.0, 512, 2048);
        plugin->releaseResources();
    };
    cycle(); // first use fills the host's caches
    cycle();
    // mallinfo2 is glibc's heap report; uordblks counts bytes currently allocated. The baseline is
    // taken after two warm-up cycles so that one-time host allocations are not counted as growth.
    const size_t baseline = mallinfo2().uordblks;
    for (int i = 0; i < 20; ++i)
        cycle();
    const size_t after = mallinfo2().uordblks;
    // Twenty cycles may together grow the heap by up to 256 KiB, about 13 KB per cycle, before the
    // test fails.
    EXPECT_LT(after, baseline + 256 * 1024) << "heap grew by " << (after - baseline) << " bytes";
}

} // namespace

int main(int argc, char** argv)
{
    // The initialiser is created before any test runs and lives until main returns, so every
    // instance is created and destroyed while the message thread is available.
    juce::ScopedJuceInitialiser_GUI juce; // the message thread VST3 hosting runs on
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
