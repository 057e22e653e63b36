/*
 * Runs one render from parsed options: reads an optional state file, opens the input, loads the
 * plug-in and applies state, preset and single settings, then either only saves a state or streams
 * the input through the plug-in block by block into the output file. Settings reach the processor
 * through the pending changes of the first process call, so even an empty input gets one call of
 * zero frames. Output and state files are written as pending files and committed at the end,
 * followed by the report and warnings.
 */
#include "render.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "demosignal.h"
#include "errors.h"
#include "levels.h"
#include "parametertable.h"
#include "pendingfile.h"
#include "plugininstance.h"
#include "pluginmodule.h"
#include "pluginsearch.h"
#include "progress.h"
#include "report.h"
#include "settings.h"
#include "soundfile.h"

namespace vellox::render
{

namespace
{

double cpuSeconds()
{
    timespec t;
    // Process CPU time, not wall time, so report.cpuSeconds counts only this process's work during
    // the process calls.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A saved state is a few hundred bytes; anything this large is not one.
constexpr size_t kMaxStateBytes = size_t(1) << 20;

std::vector<uint8_t> readStateFile(const std::string& path)
{
    auto fail = [&](const std::string& why) {
        return RenderError("cannot read state file \"" + path + "\": " + why);
    };
    // O_CLOEXEC keeps the descriptor from passing to any program started later.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fail(std::strerror(errno));
    std::vector<uint8_t> bytes;
    try
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            throw fail(std::strerror(errno));
        if (S_ISDIR(st.st_mode))
            throw fail("it is a directory");
        const std::string tooLarge = "it is larger than 1 MiB, which no saved state is";
        // A regular file is refused by its size before anything is read.
        if (S_ISREG(st.st_mode) && size_t(st.st_size) > kMaxStateBytes)
            throw fail(tooLarge);
        // Devices and pipes tell no size: read one byte more than allowed, at most.
        bytes.resize(kMaxStateBytes + 1);
        size_t got = 0;
        // Example: a 2 MiB pipe fills the buffer to 1 MiB + 1 bytes and stops, which the check
        // below rejects; a 300-byte file ends with n == 0 at got 300.
        while (got < bytes.size())
        {
            ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw fail(std::strerror(errno));
            if (n == 0)
                break;
            got += size_t(n);
        }
        if (got > kMaxStateBytes)
            throw fail(tooLarge);
        bytes.resize(got);
    }
    catch (...)
    {
        // The descriptor is closed on every throwing path and the error passed on unchanged.
        close(fd);
        throw;
    }
    close(fd);
    return bytes;
}

// Replaces NaN and infinite samples by 0; returns how many there were.
int64_t cleanSamples(float* samples, size_t n)
{
    int64_t cleaned = 0;
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
        {
            samples[i] = 0.0f;
            ++cleaned;
        }
    return cleaned;
}

// Frames of the input, from a file or the demo signal.
class Input
{
public:
    // announced may differ from total; the report promises the larger of the two.
    explicit Input(const std::string& path)
    {
        if (path.empty())
        {
            demo = makeDemoSignal();
            rate = demo.sampleRate;
            channels = 2;
            total = int64_t(demo.frames());
            announced = total;
            name = "built-in demo";
        }
        else
        {
            file = std::make_unique<SoundFileReader>(path);
            rate = file->sampleRate();
            channels = file->channels();
            total = file->frames();
            announced = file->announcedFrames();
            name = path;
        }
    }

    size_t read(float* left, float* right, size_t frames)
    {
        if (file)
            return file->read(left, right, frames);
        // At its end the demo gives fewer frames, and 0 once cursor reaches its length, which ends
        // the render loop.
        size_t n = std::min(frames, demo.frames() - cursor);
        std::copy_n(demo.left.data() + cursor, n, left);
        std::copy_n(demo.right.data() + cursor, n, right);
        cursor += n;
        return n;
    }

    int rate = 0, channels = 0;
    int64_t total = 0, announced = 0;
    std::string name;

private:
    std::unique_ptr<SoundFileReader> file;
    StereoBuffer demo;
    size_t cursor = 0;
};

} // namespace

void run(const Options& options, std::ostream& out, std::ostream& warnings)
{
    // A state file that cannot be one fails before the input and the plug-in are loaded.
    std::vector<uint8_t> state;
    // Read here, applied only once the plug-in exists.
    if (!options.stateIn.empty())
        state = readStateFile(options.stateIn);

    Input input(options.input);

    std::unique_ptr<PluginModule> module = loadPlugin(pluginPlaces(options.plugin));
    PluginInstance plugin(*module);
    ParameterTable table(plugin);

    // Settings in the order a user would make them: the saved state, the preset, then the
    // single values.
    if (!options.stateIn.empty())
    {
        try
        {
            plugin.setState(state);
        }
        catch (const RenderError&)
        {
            // The plug-in's own message is replaced by one naming the file.
            throw RenderError("state file \"" + options.stateIn +
                              "\" was refused by the plug-in (not a state it saved?)");
        }
    }
    if (!options.preset.empty())
        for (const Setting& s : presetSettings(table, plugin, options.preset))
            plugin.setParameter(s.id, s.normalized);
    for (const std::string& assignment : options.sets)
        for (const Setting& s : assignmentSettings(table, plugin, assignment))
            plugin.setParameter(s.id, s.normalized);
    vst::ParamID bypassId = 0;
    bool hasBypass = table.bypassId(bypassId);
    // Bypass is queued last, so it replaces a bypass value from the state, preset or assignments.
    if (options.bypass || options.noBypass)
    {
        if (!hasBypass)
            throw RenderError("the plug-in has no bypass parameter");
        plugin.setParameter(bypassId, options.bypass ? 1.0 : 0.0);
    }

    if (options.list)
        printParameterList(out, table, plugin);

    std::unique_ptr<PendingFile> stateOut;
    if (!options.stateOut.empty())
        stateOut = std::make_unique<PendingFile>(options.stateOut);

    if (options.output.empty())
    {
        if (stateOut)
        {
            // Hand the settings to the processor as a render would, so the saved state holds
            // exactly the values it would render with.
            plugin.startProcessing(double(input.rate), options.block);
            // A zero-frame call with null buffers only delivers the pending changes; the plug-in
            // gets no audio to read or write.
            plugin.process(nullptr, nullptr, nullptr, nullptr, 0);
            plugin.stopProcessing();
            std::vector<uint8_t> state = plugin.getState();
            stateOut->write(state.data(), state.size());
            stateOut->commit();
        }
        return;
    }

    SoundFileWriter writer(options.output, input.rate, options.bits);

    RenderReport report;
    report.plugin = module->modulePath() + " (" + plugin.className() + ")";
    report.input = input.name;
    report.inputChannels = input.channels;
    report.sampleRate = input.rate;
    report.output = options.output == "-" ? "standard output" : options.output;
    report.format = writer.format().description;
    report.clips = writer.format().clips;
    report.promisedFrames = std::max(input.total, input.announced);
    report.block = options.block;

    size_t block = size_t(options.block);
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    ProgressBar progress(input.total, input.rate);
    plugin.startProcessing(double(input.rate), options.block);
    int64_t done = 0;
    // Example with 1000 frames and blocks of 512: reads of 512 and 488 are processed, then a read
    // of 0 leaves at the check below since blocks are counted. An empty input reads 0 first, is
    // processed once with 0 frames, and leaves at the break after writing.
    for (;;)
    {
        size_t n = input.read(inL.data(), inR.data(), block);
        // A mono file's sample is in both channels; it counts once.
        const int64_t cleanedLeft = cleanSamples(inL.data(), n), cleanedRight = cleanSamples(inR.data(), n);
        report.nonFiniteInput += input.channels == 1 ? cleanedLeft : cleanedLeft + cleanedRight;
        if (n == 0 && report.blocks > 0)
            break;
        // An empty input still gets one call of 0 frames, which applies the settings.
        double t0 = cpuSeconds();
        plugin.process(inL.data(), inR.data(), outL.data(), outR.data(), int(n));
        report.cpuSeconds += cpuSeconds() - t0;
        ++report.blocks;
        report.inputLevels.add(inL.data(), inR.data(), n);
        report.outputLevels.add(outL.data(), outR.data(), n);
        writer.write(outL.data(), outR.data(), n);
        done += int64_t(n);
        progress.update(done);
        if (n == 0)
            break;
    }
    progress.finish();
    plugin.stopProcessing();

    report.settings = changedSettings(table, plugin);
    // Read back from the controller after rendering, so a bypass from state, preset or option is
    // reported as it ended up; 0.5 and above counts as on.
    report.bypass = hasBypass && plugin.normalized(bypassId) >= 0.5;

    if (stateOut)
    {
        // The state is taken after stopProcessing and written before the output is committed; the
        // state file is committed after the output file.
        std::vector<uint8_t> state = plugin.getState();
        stateOut->write(state.data(), state.size());
    }
    writer.commit();
    if (stateOut)
        stateOut->commit();

    if (!options.quiet)
        printReport(out, report);
    for (const std::string& w : renderWarnings(report))
        warnings << "vellox-render: warning: " << w << "\n";
}

} // namespace vellox::render
