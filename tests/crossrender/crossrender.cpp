// vellox-crossrender: renders the built-in demo signal through a Vellox bundle over our own
// VST3 declarations, built for Linux and for Windows, so that the Windows DLL (run under Wine)
// and the Linux module can be compared sample by sample. It reads and writes no files: sound
// travels through pipes as interleaved stereo 32-bit floats.
//
//   vellox-crossrender signal                  the demo signal, to stdout
//   vellox-crossrender render BUNDLE SETTING   stdin through the bundle, to stdout
//   vellox-crossrender compare BUNDLE SETTING  the demo through the bundle, against stdin
//
// SETTING is "defaults", "heavy" (every stage but the ladder filter on, 8x oversampling,
// driven hard), "ladder" (heavy with the ladder filter) or a list "NAME=VALUE;NAME=VALUE" in
// the parameters' own units, to look into one stage. compare prints the largest difference
// between the two renders, also relative to the peak of its own, and fails when that exceeds
// 1e-6 x peak (1e-5 x peak for "ladder", see kLadderTolerance).
//
// Both renders are fed the same input (one side makes the demo signal, the other reads it),
// so the comparison sees only what the plug-in computes differently.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "demosignal.h"
#include "plugkit/core/fpcontrol.h"
#include "errors.h"
#include "parametertable.h"
#include "plugininstance.h"
#include "pluginmodule.h"
#include "settings.h"

namespace
{

using namespace vellox::render;

constexpr int kBlock = 512;
constexpr double kTolerance = 1e-6; // of the peak
// The ladder filter's tanh table is the C library's tanhf, and C libraries differ in its last
// bit (glibc's is 1 ulp from the nearest float at about a sixth of the table's arguments,
// Windows' is not); the filter's feedback carries such a bit into later samples. Measured:
// 6.3e-6 x peak at the "ladder" setting.
constexpr double kLadderTolerance = 1e-5; // of the peak

// The settings of a render, as "NAME=VALUE" in the parameters' own units.
std::vector<std::string> assignmentsOf(const std::string& setting)
{
    if (setting == "defaults")
        return {};
    if (setting == "heavy" || setting == "ladder")
    {
        std::vector<std::string> list = {
            "Input gain=12",   "Texture Levels=AIR_x8", "Treble amount=80",
            "Bass amount=70",  "Vaveriv on/off=yes",    "Vudirazi amount=90",
            "Exciter=yes",     "EQ. on/off=yes",        "Low Gain=6",
            "Mid. Freq.=1500", "Mid. Gain=-5",          "High Gain=7",
            "Limiter on/off=yes", "Mix=100"};
        if (setting == "ladder")
            list.insert(list.end(), {"Filter on/off=yes", "LP Mode=DIRTY", "LP Cutoff=6000",
                                     "LP Resonance=2.5"});
        return list;
    }
    if (setting.find('=') != std::string::npos)
    {
        std::vector<std::string> list;
        size_t start = 0;
        for (size_t end; (end = setting.find(';', start)) != std::string::npos; start = end + 1)
            list.push_back(setting.substr(start, end - start));
        list.push_back(setting.substr(start));
        return list;
    }
    throw UsageError("unknown setting \"" + setting + "\": expected defaults, heavy or "
                     "NAME=VALUE;NAME=VALUE...");
}

// Interleaved stereo: frame i is [2i] left, [2i + 1] right.
std::vector<float> renderThrough(const std::string& bundle, const std::string& setting,
                                 const std::vector<float>& input)
{
    PluginModule module(bundle);
    PluginInstance plugin(module);
    ParameterTable table(plugin);
    for (const std::string& assignment : assignmentsOf(setting))
    {
        const Setting s = parseSetting(table, plugin, assignment);
        plugin.setParameter(s.id, s.normalized);
    }

    const size_t frames = input.size() / 2;
    std::vector<float> output(frames * 2);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    plugin.startProcessing(double(kDemoSampleRate), kBlock);
    for (size_t start = 0; start < frames; start += kBlock)
    {
        const size_t n = std::min(size_t(kBlock), frames - start);
        for (size_t i = 0; i < n; ++i)
        {
            inL[i] = input[2 * (start + i)];
            inR[i] = input[2 * (start + i) + 1];
        }
        plugin.process(inL.data(), inR.data(), outL.data(), outR.data(), int(n));
        for (size_t i = 0; i < n; ++i)
        {
            output[2 * (start + i)] = outL[i];
            output[2 * (start + i) + 1] = outR[i];
        }
    }
    plugin.stopProcessing();
    return output;
}

std::vector<float> demoSignal()
{
    const StereoBuffer demo = makeDemoSignal(kDemoSampleRate);
    std::vector<float> interleaved(demo.frames() * 2);
    for (size_t i = 0; i < demo.frames(); ++i)
    {
        interleaved[2 * i] = demo.left[i];
        interleaved[2 * i + 1] = demo.right[i];
    }
    return interleaved;
}

std::vector<float> readAll(FILE* in)
{
    std::vector<float> samples;
    float chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, sizeof(float), 4096, in)) > 0)
        samples.insert(samples.end(), chunk, chunk + got);
    if (std::ferror(in))
        throw RenderError("cannot read the samples from standard input");
    return samples;
}

void writeAll(const std::vector<float>& samples, FILE* out)
{
    if (std::fwrite(samples.data(), sizeof(float), samples.size(), out) != samples.size() ||
        std::fflush(out) != 0)
        throw RenderError("cannot write the samples to standard output");
}

// Prints the comparison; true when the renders agree within the tolerance.
bool compare(const std::string& setting, const std::vector<float>& ours,
             const std::vector<float>& theirs)
{
    if (ours.size() != theirs.size())
    {
        std::printf("%s: the other render has %zu samples, this one %zu\n", setting.c_str(),
                    theirs.size(), ours.size());
        return false;
    }
    double peak = 0.0, largest = 0.0;
    size_t where = 0, differing = 0;
    bool finite = true;
    for (size_t i = 0; i < ours.size(); ++i)
    {
        finite = finite && std::isfinite(ours[i]) && std::isfinite(theirs[i]);
        peak = std::max(peak, double(std::fabs(ours[i])));
        const double d = std::fabs(double(ours[i]) - double(theirs[i]));
        if (d > 0.0)
            ++differing;
        if (d > largest)
        {
            largest = d;
            where = i;
        }
    }
    const double relative = peak > 0.0 ? largest / peak : 0.0;
    std::printf("%s: %zu frames, peak %.6f; largest difference %.3g (%.3g x peak) at frame %zu "
                "%s; %zu of %zu samples differ\n",
                setting.c_str(), ours.size() / 2, peak, largest, relative, where / 2,
                where % 2 == 0 ? "left" : "right", differing, ours.size());
    if (!finite || peak == 0.0)
    {
        std::printf("%s: the render is silent or not finite\n", setting.c_str());
        return false;
    }
    return relative <= (setting == "ladder" ? kLadderTolerance : kTolerance);
}

int run(int argc, char** argv)
{
#if defined(_WIN32)
    // Samples, not text: no CR/LF translation on the pipes.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Hosts built with Microsoft's compiler run with the x87 unit at double precision (its C
    // runtime's default), where MinGW's start-up code leaves extended precision: render as
    // such a host, so that the plug-in has to set the precision its long double math needs.
    plugkit::setFPUControlState(0x027F);
#endif
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "signal" && argc == 2)
    {
        writeAll(demoSignal(), stdout);
        return 0;
    }
    if (mode == "render" && argc == 4)
    {
        writeAll(renderThrough(argv[2], argv[3], readAll(stdin)), stdout);
        return 0;
    }
    if (mode == "compare" && argc == 4)
    {
        const std::vector<float> theirs = readAll(stdin);
        return compare(argv[3], renderThrough(argv[2], argv[3], demoSignal()), theirs) ? 0 : 1;
    }
    throw UsageError("usage: vellox-crossrender signal | render BUNDLE SETTING | "
                     "compare BUNDLE SETTING");
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return run(argc, argv);
    }
    catch (const RenderError& e)
    {
        std::fprintf(stderr, "vellox-crossrender: %s\n", e.what());
        return e.exitCode();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vellox-crossrender: %s\n", e.what());
        return 1;
    }
}
