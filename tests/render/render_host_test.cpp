// vellox-render against the built bundle: what it renders, and how it fails. The tool is run
// as a program; the reference renders drive vellox::VelloxClient directly.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "demosignal.h"
#include "levels.h"
#include "engine/factorypresets.h"
#include "engine/main.h"
#include "plugkit/client/parameter.h"
#include "plugkit/core/fpcontrol.h"
#include "plugkit/core/memory.h"
#include "soundfile.h"
#include "tempdir.h"

namespace vellox::render
{
namespace
{

// Outcome of one run of the tool. exitCode stays -1 unless the process exited normally; out and
// err hold everything it wrote to standard output and standard error.
struct ToolRun
{
    int exitCode = -1;
    std::string out, err;
};

// Wraps s in single quotes for the shell and turns each ' into '\'' (close the quote, add an
// escaped quote, reopen). For example, it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built tool with `args`, its outputs captured in files of `dir`; `environment`
// ("NAME=VALUE ...") goes before the command.
ToolRun runTool(const TempDir& dir, const std::vector<std::string>& args, const std::string& environment = "")
{
    // Placed before the command, NAME=VALUE sets the variable for that command only. With no
    // environment, the line starts with a harmless space.
    std::string command = environment + " " + quote(VELLOX_RENDER_EXE);
    for (const std::string& a : args)
        command += " " + quote(a);
    std::string outFile = dir.file("tool.stdout"), errFile = dir.file("tool.stderr");
    // Standard input comes from /dev/null so the tool cannot wait on the terminal. Both outputs go
    // to files that are read back once the shell returns.
    command += " >" + quote(outFile) + " 2>" + quote(errFile) + " </dev/null";
    int status = std::system(command.c_str());
    ToolRun r;
    // A run ended by a signal gives -1, which matches none of the exit codes 0, 1 or 2 that the
    // tests check.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readText(outFile);
    r.err = readText(errFile);
    // The capture files are removed so that later checks of dir.entries() see only what the tool
    // itself wrote.
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return r;
}

// Both channels are sized to the file's frame count before reading, and the reader fills left and
// right from it.
StereoBuffer readSound(const std::string& path)
{
    SoundFileReader in(path);
    StereoBuffer b;
    b.sampleRate = in.sampleRate();
    b.left.resize(size_t(in.frames()));
    b.right.resize(size_t(in.frames()));
    in.read(b.left.data(), b.right.data(), b.left.size());
    return b;
}

// Writes a 32-bit float WAV. Channel 1 takes the right samples and every other channel the left
// ones: 1 channel writes left only, and 3 channels write left, right, left.
void writeSound(const std::string& path, const StereoBuffer& b, int channels)
{
    SF_INFO info = {};
    info.samplerate = b.sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> interleaved;
    for (size_t i = 0; i < b.frames(); ++i)
        for (int c = 0; c < channels; ++c)
            interleaved.push_back(c == 1 ? b.right[i] : b.left[i]);
    sf_writef_float(f, interleaved.data(), sf_count_t(b.frames()));
    sf_close(f);
}

// Index of the first sample where the two differ, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // When the lengths differ, the shorter length is returned, which is the first index present in
    // only one of the two.
    if (a.size() != b.size())
        return long(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return long(i);
    return -1;
}

// The engine driven the way the VST3 layer drives it for the tool: each setting's normalised
// value goes to the parameter at once (the controller's setParamNormalized), the client is
// reset on the first buffer, the value arrives again as a 32-bit float before the first
// block, and host buffers are cut into blocks of at most 512 frames.
struct DirectSetting
{
    int index;
    double normalized;
};

// Output has the input's length. Each host buffer of hostBlock frames is cut into calls of at most
// 512 frames: a block of 1000 gives 512 then 488, and a block of 77 gives calls of 77 (the last
// one shorter). timeInSamples advances by each call's length.
StereoBuffer renderDirect(const StereoBuffer& in, const std::vector<DirectSetting>& settings, int hostBlock)
{
    plugkit::NoDenormalsGuard guard;
    VelloxClient* client = plugkit::mallocNew<VelloxClient>();
    const int limit = 512;
    client->setMaxFramesInProcessLimit(limit);
    for (const DirectSetting& s : settings)
        client->param(s.index)->setFromHost(s.normalized);
    // The reset is given the host buffer size, not the 512-frame limit, so buffers longer than the
    // limit still reach the splitting loop below.
    client->resetFromHost(double(in.sampleRate), hostBlock, 2, 2);
    for (const DirectSetting& s : settings)
        client->setParameterFromHost(s.index, float(s.normalized));

    StereoBuffer out;
    out.sampleRate = in.sampleRate;
    out.left.resize(in.frames());
    out.right.resize(in.frames());
    // A fixed transport (120 BPM, playing, starting at sample 0) gives the reference the same
    // timeline on every run.
    plugkit::TimeInfo info;
    info.tempo = 120.0;
    info.timeInSamples = 0;
    info.hostIsPlaying = true;
    for (size_t buffer = 0; buffer < in.frames(); buffer += size_t(hostBlock))
    {
        size_t end = std::min(in.frames(), buffer + size_t(hostBlock));
        for (size_t start = buffer; start < end;)
        {
            size_t n = std::min(end - start, size_t(limit));
            const float* inputs[2] = {in.left.data() + start, in.right.data() + start};
            float* outputs[2] = {out.left.data() + start, out.right.data() + start};
            client->processAudioFromHost(inputs, outputs, int(n), info, true);
            info.timeInSamples += int64_t(n);
            start += n;
        }
    }
    // Every mallocNew here is paired with destroyFree.
    plugkit::destroyFree(client);
    return out;
}

// Normalised values of a factory preset as the editor's menu leaves them.
std::vector<DirectSetting> presetValues(const char* name)
{
    // A scratch client is used only to turn the preset into normalised values for parameters 0 to
    // kNumPresetColumns - 1.
    VelloxClient* scratch = plugkit::mallocNew<VelloxClient>();
    applyFactoryPreset(*scratch, findFactoryPreset(name));
    std::vector<DirectSetting> s;
    for (int i = 0; i < kNumPresetColumns; ++i)
        s.push_back({i, scratch->param(i)->getNormalized()});
    plugkit::destroyFree(scratch);
    return s;
}

// Normalised value of `text` for parameter `index`, by the parameter's own parser.
DirectSetting typed(int index, const char* text)
{
    VelloxClient* scratch = plugkit::mallocNew<VelloxClient>();
    double n = 0.0;
    // If parsing fails, n stays 0.0 and the test fails, showing the text.
    EXPECT_TRUE(scratch->param(index)->normalizedValueFromString(text, &n)) << text;
    plugkit::destroyFree(scratch);
    return {index, n};
}

class RenderHost : public ::testing::Test
{
protected:
    TempDir dir;
};

TEST_F(RenderHost, OutputIsTheEngineDrivenDirectlySampleForSample)
{
    // The demo is made at 44100 Hz and cut to 3 × 44100 + 77 = 132377 frames. That is 258 blocks
    // of 512 plus 281 frames, so the last block is partial.
    StereoBuffer monoInput = makeDemoSignal(44100);
    monoInput.left.resize(3 * 44100 + 77);
    monoInput.right = monoInput.left;  // what a mono file feeds to both channels
    writeSound(dir.file("mono.wav"), monoInput, 1);

    // The preset values come first and the two typed values are appended, matching the order of
    // --preset and then --set on the command line.
    std::vector<DirectSetting> fatdrum = presetValues("FATDRUM");
    fatdrum.push_back(typed(paramInputGain, "2.5"));
    fatdrum.push_back(typed(paramTextureLevels, "AIR_x8"));

    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::vector<DirectSetting> settings;
        int block;
        bool fromFile;
    };
    const Case cases[] = {
        {"defaults", {}, {}, 512, false},
        {"preset and values",
         {"--preset", "FATDRUM", "--set", "Input gain=2.5 dB", "--set", "Texture Levels=AIR_x8"},
         fatdrum, 512, false},
        {"mono file at 44.1 kHz", {"--preset", "LOFIVOICE"}, presetValues("LOFIVOICE"), 512, true},
        {"buffers longer than the block limit", {"--preset", "BUZZ", "--block", "1000"},
         presetValues("BUZZ"), 1000, false},
        {"short odd buffers", {"--preset", "GUITAR", "--block", "77"}, presetValues("GUITAR"), 77, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        if (c.fromFile)
            args.push_back(dir.file("mono.wav"));
        args.insert(args.end(), {"-q", "-o", dir.file("out.wav")});
        // --block is added only when the case does not give it, so the tool and the reference
        // always use the same host buffer size.
        if (std::find(args.begin(), args.end(), "--block") == args.end())
            args.insert(args.end(), {"--block", std::to_string(c.block)});
        ToolRun run = runTool(dir, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        StereoBuffer tool = readSound(dir.file("out.wav"));
        // Without an input file the tool renders its built-in demo, so the reference uses
        // makeDemoSignal() at its default length.
        StereoBuffer direct = renderDirect(c.fromFile ? monoInput : makeDemoSignal(), c.settings, c.block);
        EXPECT_EQ(tool.sampleRate, direct.sampleRate);
        LevelMeter level;
        level.add(tool.left.data(), tool.right.data(), tool.frames());
        EXPECT_GT(level.rmsDb(), -40.0) << "silence matches silence and proves nothing";
        EXPECT_EQ(firstDifference(tool.left, direct.left), -1);
        EXPECT_EQ(firstDifference(tool.right, direct.right), -1);
    }
}

TEST_F(RenderHost, RenderingTwiceGivesIdenticalFiles)
{
    for (const char* name : {"a.wav", "b.wav"})
    {
        ToolRun run = runTool(dir, {"--preset", "FATDRUM", "--set", "Mix=55", "--bits", "24", "-q",
                                    "-o", dir.file(name)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::string a = readText(dir.file("a.wav")), b = readText(dir.file("b.wav"));
    // 8 s × 48000 Hz × 6 bytes per frame (two 24-bit channels) = 2,304,000 bytes of samples, which
    // the file must exceed.
    EXPECT_GT(a.size(), 8u * 48000u * 6u);
    // The whole files, headers included, must be equal byte for byte.
    EXPECT_TRUE(a == b);
}

TEST_F(RenderHost, SavedStateReproducesTheRender)
{
    ToolRun first = runTool(dir, {"--preset", "BUZZ", "--set", "Mix=55", "--set", "LP Cutoff=4321.5",
                                  "--bypass", "--state-out", dir.file("s.state"), "-o", dir.file("a.wav")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Bypass travels with the state too; switch it off again for a render that shows the rest.
    ToolRun withBypass = runTool(dir, {"--state-in", dir.file("s.state"), "-o", dir.file("b.wav")});
    ASSERT_EQ(withBypass.exitCode, 0) << withBypass.err;
    EXPECT_EQ(readText(dir.file("a.wav")), readText(dir.file("b.wav")));

    ToolRun second = runTool(dir, {"--preset", "BUZZ", "--set", "Mix=55", "--set", "LP Cutoff=4321.5",
                                   "--state-out", dir.file("t.state"), "-o", dir.file("c.wav")});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ToolRun again = runTool(dir, {"--state-in", dir.file("t.state"), "-o", dir.file("d.wav")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(readText(dir.file("c.wav")) == readText(dir.file("d.wav")));
    // The reloaded state must show the cutoff with two decimals and the preset name, so both were
    // restored from the file and not from defaults.
    EXPECT_NE(again.out.find("LP Cutoff = 4321.50 hz"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Presets = BUZZ"), std::string::npos) << again.out;
}

TEST_F(RenderHost, StateAloneCanBeSavedWithoutRendering)
{
    // With --list and no -o, the state is saved without rendering any audio.
    ToolRun save = runTool(dir, {"--list", "--set", "Mix=42", "--state-out", dir.file("s.state")});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    ToolRun list = runTool(dir, {"--list", "--state-in", dir.file("s.state")});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Mix is shown with two decimals and a percent sign.
    EXPECT_NE(list.out.find("42.00 %"), std::string::npos) << list.out;
}

TEST_F(RenderHost, BypassPassesTheInputThroughUntouched)
{
    StereoBuffer in = makeDemoSignal(48000);
    writeSound(dir.file("in.wav"), in, 2);
    // With bypass on, the stereo input must come out bit for bit, and the report must say so.
    ToolRun run = runTool(dir, {dir.file("in.wav"), "--preset", "BUZZ", "--bypass", "-o", dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    StereoBuffer out = readSound(dir.file("out.wav"));
    EXPECT_EQ(firstDifference(out.left, in.left), -1);
    EXPECT_EQ(firstDifference(out.right, in.right), -1);
    EXPECT_NE(run.out.find("Bypass = yes"), std::string::npos) << run.out;
}

TEST_F(RenderHost, ListShowsEveryParameterWithTheSettingsApplied)
{
    ToolRun run = runTool(dir, {"--list", "--preset", "HIHAT", "--set", "Texture Levels=AIR_x8"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    VelloxClient* client = plugkit::mallocNew<VelloxClient>();
    // Every parameter the client reports, by name, must appear somewhere in the listing.
    for (int i = 0; i < client->numParams(); ++i)
        EXPECT_NE(run.out.find(client->param(i)->name()), std::string::npos) << client->param(i)->name();
    plugkit::destroyFree(client);
    std::istringstream lines(run.out);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line))
    {
        if (line.find("Texture Levels") != std::string::npos)
        {
            // Column widths are fixed. This row must hold WARM_x4 and then the set value AIR_x8;
            // the LP Mode row must hold DIRTY and then CLEAN.
            EXPECT_NE(line.find("WARM_x4       AIR_x8"), std::string::npos) << line;
            ++checked;
        }
        if (line.find("LP Mode") != std::string::npos)
        {
            EXPECT_NE(line.find("DIRTY         CLEAN"), std::string::npos) << line;
            ++checked;
        }
    }
    // Both rows must be found; a missing row leaves the count below 2.
    EXPECT_EQ(checked, 2);
}

TEST_F(RenderHost, ReportShowsLevelsSettingsAndSpeed)
{
    ToolRun run = runTool(dir, {"--preset", "FATDRUM", "-o", dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The demo is 8 s at 48000 Hz, so 384000 frames divided by the default 512-frame buffer gives
    // 750 host buffers.
    for (const char* part : {"input      built-in demo (8.00 s, 48000 Hz, stereo)", "input  peak -1.0 dBFS",
                             "output peak", "RMS", "Presets = FATDRUM", "Mid. Freq. = 600.00 hz",
                             "real time", "750 host buffers"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    // FATDRUM leaves Input gain at its default, and the report lists only values that were
    // changed.
    EXPECT_EQ(run.out.find("Input gain"), std::string::npos) << "a default shown as changed";
    EXPECT_TRUE(run.err.empty()) << run.err;  // no progress bar when stderr is no terminal
}

TEST_F(RenderHost, EachErrorIsOneLineANonZeroExitAndNoOutputFile)
{
    StereoBuffer three = makeDemoSignal(8000);
    // A three-channel file must be refused, since only mono and stereo are accepted.
    writeSound(dir.file("three.wav"), three, 3);
    std::ofstream(dir.file("junk.wav")) << "RIFF but not really";
    std::ofstream(dir.file("junk.so")) << "not a shared object";
    std::ofstream(dir.file("junk.state")) << "not a state";
    std::filesystem::create_directories(dir.file("Empty.vst3/Contents"));

    struct Case
    {
        std::vector<std::string> args;
        const char* messagePart;
    };
    const Case cases[] = {
        {{dir.file("missing.wav")}, "No such file or directory"},
        {{dir.file("junk.wav")}, "cannot read input file"},
        {{dir.file("three.wav")}, "has 3 channels"},
        {{"--preset", "FATDRUMS"}, "unknown preset \"FATDRUMS\""},
        {{"--preset", "fatdrum"}, "unknown preset"},
        {{"--set", "Input Gain=-6"}, "unknown parameter \"Input Gain\"; did you mean \"Input gain\"?"},
        {{"--set", "Loudness=3"}, "unknown parameter \"Loudness\""},
        {{"--set", "Input gain=30"}, "out of range"},
        {{"--set", "Mix=-1"}, "out of range"},
        {{"--set", "LP Resonance=0.001"}, "out of range"},
        {{"--set", "Input gain=loud"}, "cannot read \"loud\""},
        {{"--set", "Input gain="}, "cannot read"},
        {{"--set", "Input gain=-6 Hz"}, "cannot read"},
        {{"--set", "Mix=nan"}, "cannot read"},
        {{"--set", "Texture Levels=warm_x4"}, "one of RAW_X0, BURN_x2, WARM_x4, AIR_x8"},
        {{"--set", "Limiter on/off=on"}, "yes or no"},
        {{"--plugin", dir.file("nowhere.vst3")}, "cannot load plug-in"},
        {{"--plugin", dir.file("junk.so")}, "cannot load plug-in"},
        {{"--plugin", dir.file("Empty.vst3")}, "no module"},
        {{"--state-in", dir.file("missing.state")}, "cannot read state file"},
        {{"--state-in", dir.file("junk.state")}, "was refused"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        // Every case also asks for an audio output and a state output, so the test can show that
        // neither file appears when the run fails.
        args.insert(args.end(), {"-o", dir.file("out.wav"), "--state-out", dir.file("out.state")});
        ToolRun run = runTool(dir, args);
        SCOPED_TRACE(c.args.back());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
        // Exactly one newline means the error is a single line with nothing else written to
        // standard error.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // out.wav never existed before the run, so its absence shows the failed run created
        // nothing. The loop below also finds no ".partial-" leftovers.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.state")));
        for (const std::string& name : dir.entries())
            EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;
    }
}

// A second of the demo at 8 kHz: short renders for the cases below.
StereoBuffer shortInput()
{
    StereoBuffer b = makeDemoSignal(8000);
    b.left.resize(8000);
    b.right.resize(8000);
    return b;
}

TEST_F(RenderHost, OutputsGoWhereTheyPointWithoutReplacingWhatTheyPointAt)
{
    writeSound(dir.file("in.wav"), shortInput(), 2);

    // A device stays a device (as root, a rename would have replaced it).
    ToolRun null = runTool(dir, {dir.file("in.wav"), "-q", "-o", "/dev/null"});
    ASSERT_EQ(null.exitCode, 0) << null.err;
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // "-": the WAV on standard output, the report on standard error.
    ToolRun piped = runTool(dir, {dir.file("in.wav"), "-o", "-"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // The WAV written to standard output starts with RIFF, and once saved to a file it decodes to
    // all 8000 frames.
    EXPECT_EQ(piped.out.compare(0, 4, "RIFF"), 0);
    EXPECT_NE(piped.err.find("output     standard output (stereo, 32-bit float)"), std::string::npos) << piped.err;
    std::ofstream(dir.file("piped.wav"), std::ios::binary) << piped.out;
    EXPECT_EQ(readSound(dir.file("piped.wav")).frames(), 8000u);

    // A FIFO is written, not renamed over.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::string fromFifo;
    // The reader needs its own thread because opening the FIFO blocks until the tool opens it for
    // writing.
    std::thread reader([&] { fromFifo = readText(dir.file("fifo")); });
    ToolRun fifo = runTool(dir, {dir.file("in.wav"), "-q", "-o", dir.file("fifo")});
    reader.join();
    EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
    // The FIFO must carry exactly the bytes written to standard output, so the stream output is
    // the same whichever way it is delivered.
    EXPECT_TRUE(fromFifo == piped.out) << fromFifo.size() << " bytes through the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));

    // A link stays a link; its file is replaced and keeps its permission bits.
    std::ofstream(dir.file("real.wav")) << "old";
    std::filesystem::permissions(dir.file("real.wav"), std::filesystem::perms(0604));
    std::filesystem::create_symlink("real.wav", dir.file("link.wav"));
    ToolRun linked = runTool(dir, {dir.file("in.wav"), "-q", "-o", dir.file("link.wav")});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.wav")));
    EXPECT_TRUE(readText(dir.file("real.wav")) == piped.out);
    EXPECT_EQ(std::filesystem::status(dir.file("real.wav")).permissions(), std::filesystem::perms(0604));

    // FLAC is 24-bit unless asked otherwise.
    ToolRun flac = runTool(dir, {dir.file("in.wav"), "-q", "-o", dir.file("out.flac")});
    ASSERT_EQ(flac.exitCode, 0) << flac.err;
    SF_INFO info = {};
    SNDFILE* f = sf_open(dir.file("out.flac").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    // With a .flac name and no --bits, the file must be 24-bit PCM FLAC.
    EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
}

TEST_F(RenderHost, NoFileNamedTwiceIsWrittenOver)
{
    writeSound(dir.file("in.wav"), shortInput(), 2);
    const std::string input = readText(dir.file("in.wav"));
    std::filesystem::create_directories(dir.file("op"));
    std::filesystem::create_hard_link(dir.file("in.wav"), dir.file("op/hard.wav"));
    std::filesystem::create_symlink(dir.file("in.wav"), dir.file("op/soft.wav"));
    // Both are different spellings of in.wav: one with "/./op/../" in it and one with a doubled
    // slash.
    const std::string dotted = dir.path() + "/./op/../in.wav", doubled = dir.path() + "//in.wav";
    ToolRun save = runTool(dir, {"--list", "--state-out", dir.file("s.state")});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    // Saved before the cases, so each case can check that the state file was left untouched.
    const std::string state = readText(dir.file("s.state"));

    struct Case
    {
        std::vector<std::string> args;
        const char* messagePart;
    };
    const Case cases[] = {
        {{dir.file("in.wav"), "-o", dotted}, "would replace the input file"},
        {{dir.file("in.wav"), "-o", doubled}, "would replace the input file"},
        {{dir.file("in.wav"), "-o", dir.file("op/hard.wav")}, "would replace the input file"},
        {{dir.file("in.wav"), "-o", dir.file("op/soft.wav")}, "would replace the input file"},
        {{dir.file("op/soft.wav"), "-o", dir.file("op/hard.wav")}, "would replace the input file"},
        {{dir.file("in.wav"), "-o", dir.file("x.wav"), "--state-out", doubled}, "--state-out"},
        {{dir.file("in.wav"), "-o", dir.file("x.wav"), "--state-out", dir.path() + "/./x.wav"}, "same file"},
        {{dir.file("in.wav"), "-o", dir.file("s.state"), "--state-in", dir.file("op/../s.state")},
         "would replace the state file"},
        {{dir.file("in.wav"), "-o", dir.file("x.mp4")}, ".mp4 is no sound-file format"},
        {{"--plugin", "", "-o", dir.file("x.wav")}, "--plugin needs the path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.messagePart);
        ToolRun run = runTool(dir, c.args);
        // These cases are refused with exit code 2 before any file is touched: the input and state
        // keep their bytes, and no x.wav or x.mp4 appears.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(readText(dir.file("in.wav")) == input);
        EXPECT_TRUE(readText(dir.file("s.state")) == state);
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.wav")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.mp4")));
    }
}

TEST_F(RenderHost, StateFilesAreBounded)
{
    // 2 << 20 gives 2 MiB of zero bytes, twice the limit. /dev/zero never ends, so the tool must
    // stop reading at the limit instead of waiting for end-of-file.
    std::ofstream(dir.file("big.state"), std::ios::binary) << std::string(2 << 20, '\0');
    for (const std::string& state : {dir.file("big.state"), std::string("/dev/zero")})
    {
        SCOPED_TRACE(state);
        ToolRun run = runTool(dir, {"--state-in", state, "-o", dir.file("out.wav")});
        // An oversized state fails with exit code 1, unlike the argument errors above, which give
        // 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("larger than 1 MiB"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
    }
}

TEST_F(RenderHost, PresetsAndBypassMeanTheSameHoweverTheyAreTyped)
{
    writeSound(dir.file("in.wav"), shortInput(), 2);
    // Appends the shared input and the named output, runs the tool and returns the output's bytes.
    auto render = [&](const std::string& name, std::vector<std::string> args) {
        args.insert(args.end(), {dir.file("in.wav"), "-o", dir.file(name)});
        ToolRun run = runTool(dir, args);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return readText(dir.file(name));
    };
    const std::string preset = render("preset.wav", {"--preset", "BUZZ", "-q"});
    // "--set Presets=BUZZ" must give the same bytes as --preset BUZZ. The default render must
    // differ, so the preset really changes the sound.
    EXPECT_TRUE(render("set.wav", {"--set", "Presets=BUZZ", "-q"}) == preset);
    EXPECT_FALSE(render("init.wav", {"-q"}) == preset);

    const std::string active = render("active.wav", {"--preset", "BUZZ", "-q"});
    const std::string bypassed = render("bypassed.wav", {"--preset", "BUZZ", "--bypass", "--state-out",
                                                         dir.file("b.state"), "-q"});
    EXPECT_FALSE(bypassed == active);
    EXPECT_TRUE(render("setyes.wav", {"--preset", "BUZZ", "--set", "Bypass=yes", "-q"}) == bypassed);
    // The saved state brings bypass back. --no-bypass or "Bypass=no" after it restores the active
    // render.
    EXPECT_TRUE(render("asSaved.wav", {"--state-in", dir.file("b.state"), "-q"}) == bypassed);
    EXPECT_TRUE(render("no.wav", {"--state-in", dir.file("b.state"), "--no-bypass", "-q"}) == active);
    EXPECT_TRUE(render("setno.wav", {"--state-in", dir.file("b.state"), "--set", "Bypass=no", "-q"}) == active);
}

TEST_F(RenderHost, WarningsGoToStandardErrorAlsoWhenQuiet)
{
    StereoBuffer nan = shortInput();
    // One NaN and one infinity make the count of 2 expected in the first warning.
    nan.left[100] = std::numeric_limits<float>::quiet_NaN();
    nan.right[200] = std::numeric_limits<float>::infinity();
    writeSound(dir.file("nan.wav"), nan, 2);
    StereoBuffer empty;
    empty.sampleRate = 8000;
    // No frames are written, so the file holds only a header.
    writeSound(dir.file("empty.wav"), empty, 2);
    writeSound(dir.file("whole.wav"), shortInput(), 2);
    std::string whole = readText(dir.file("whole.wav"));
    // Only the first half of the bytes is kept, so the header promises more frames than the file
    // holds.
    std::ofstream(dir.file("cut.wav"), std::ios::binary) << whole.substr(0, whole.size() / 2);

    struct Case
    {
        std::vector<std::string> args;
        const char* warning;
    };
    const Case cases[] = {
        {{dir.file("nan.wav")}, "2 input samples were NaN or infinite and rendered as silence"},
        {{dir.file("empty.wav")}, "holds no audio"},
        {{dir.file("cut.wav")}, "ended after"},
        {{"--set", "Output gain=12", "--bits", "16"}, "clipped at full scale in the 16-bit PCM file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        std::vector<std::string> args = c.args;
        // Every case runs with -q: standard output must stay empty, but the warning must still
        // reach standard error.
        args.insert(args.end(), {"-q", "-o", dir.file("out.wav")});
        ToolRun run = runTool(dir, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("vellox-render: warning: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    }
    // The cleaned samples are rendered as silence: the output is finite.
    ToolRun run = runTool(dir, {dir.file("nan.wav"), "-o", dir.file("out.wav")});
    // Without -q the report is printed, and it must not say the output holds NaN.
    EXPECT_EQ(run.err.find("the output holds NaN"), std::string::npos) << run.err;
}

TEST_F(RenderHost, ThePluginComesFromTheEnvironmentWhenNotGiven)
{
    // With no --plugin option, the module path is taken from VELLOX_PLUGIN.
    ToolRun found = runTool(dir, {"--list"}, "VELLOX_PLUGIN=" + quote(VELLOX_MODULE));
    EXPECT_EQ(found.exitCode, 0) << found.err;
    ToolRun missing = runTool(dir, {"--list"}, "VELLOX_PLUGIN=" + quote(dir.file("nowhere.vst3")));
    // A missing path from the variable fails with exit code 1, and the message names the variable
    // as the source.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("the path in VELLOX_PLUGIN"), std::string::npos) << missing.err;
    // --plugin goes before the variable.
    ToolRun option = runTool(dir, {"--list", "--plugin", VELLOX_MODULE},
                             "VELLOX_PLUGIN=" + quote(dir.file("nowhere.vst3")));
    EXPECT_EQ(option.exitCode, 0) << option.err;
}

} // namespace
} // namespace vellox::render
