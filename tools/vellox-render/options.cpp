/*
 * Turns the command line into an Options record and rejects what it cannot use before any work
 * starts. parseOptions walks the arguments once, sorting them into positional names and options
 * whose value comes either after "=" or from the next argument; parseInt checks the numeric one.
 * After the loop it checks the options against one another: at most one input, an output unless
 * listing, no file named twice in a way checkDistinctFiles refuses, and an output extension and
 * --bits that outputFormatFor accepts. Every refusal is a UsageError with a one-line message, and
 * --help and --version return before those checks.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "outputformat.h"
#include "samefile.h"

namespace vellox::render
{

namespace
{

// Whole-text decimal integer in [lo, hi]; anything else is a usage error naming the option.
int parseInt(const std::string& option, const std::string& text, long lo, long hi)
{
    // errno is cleared first because strtol sets it only on failure (ERANGE), so a value left from
    // an earlier call would reject good input.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Rejects the empty text (strtol gives 0 with end at the start), trailing characters ("12k"
    // leaves end on 'k'), overflow of long and values outside [lo, hi]; "--block 0" gives v = 0 <
    // lo = 1 and fails. Leading spaces and a sign, which strtol skips or reads, are accepted.
    if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
        throw UsageError(option + " expects a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not \"" + text + "\"");
    // The only caller's range, 1 to 1 << 20, fits in int, so the cast keeps the value.
    return int(v);
}

// No file named on the command line may be written over another one it names: the input,
// the output and the state files are compared by identity, not by their text.
void checkDistinctFiles(const Options& o)
{
    // An empty name means "not given" (the demo input, no output with --list, no state file) and
    // never matches anything.
    auto same = [](const std::string& a, const std::string& b) {
        return !a.empty() && !b.empty() && sameFile(a, b);
    };
    auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    // The checks run in this order and only the first clash is reported.
    if (same(o.output, o.input))
        throw UsageError("the output file " + quoted(o.output) + " would replace the input file " +
                         quoted(o.input));
    if (same(o.stateOut, o.input))
        throw UsageError("--state-out " + quoted(o.stateOut) + " would replace the input file " +
                         quoted(o.input));
    if (same(o.stateOut, o.output))
        throw UsageError("--state-out " + quoted(o.stateOut) + " and the output " + quoted(o.output) +
                         " are the same file");
    if (same(o.output, o.stateIn))
        throw UsageError("the output file " + quoted(o.output) + " would replace the state file " +
                         quoted(o.stateIn));
    if (same(o.stateOut, o.stateIn))
        throw UsageError("--state-out " + quoted(o.stateOut) + " would replace the state file " +
                         quoted(o.stateIn) + " that --state-in reads");
    // Refused even though both files are only read.
    if (same(o.input, o.stateIn))
        throw UsageError("the input file " + quoted(o.input) + " and --state-in " + quoted(o.stateIn) +
                         " are the same file");
}

} // namespace

Options parseOptions(int argc, const char* const* argv)
{
    // Starts from the defaults of Options: block 512, bits 0, every flag false.
    Options o;
    std::vector<std::string> positional;
    // Set by "--"; from then on every argument, even one beginning with '-', is a positional name.
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // A lone "-" and an empty argument are names, not options, so "-" can stand for an input
        // file.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-")
        {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--name=value" and "--name value" are both accepted.
        std::string name = arg, inlineValue;
        bool hasInline = false;
        // Only long options split at '='; "-o=x" keeps the whole text as its name and ends as
        // "unknown option -o=x".
        if (arg.rfind("--", 0) == 0)
        {
            // The first '=' splits, so "--set=Mix=60" gives the name "--set" and the value
            // "Mix=60".
            size_t eq = arg.find('=');
            if (eq != std::string::npos)
            {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
                hasInline = true;
            }
        }
        // Taking the next argument advances i past it, so "--output --quiet" makes "--quiet" the
        // output name and it is never read as an option.
        auto value = [&]() -> std::string {
            if (hasInline)
                return inlineValue;
            if (i + 1 >= argc)
                throw UsageError(name + " needs a value");
            return argv[++i];
        };
        // A flag given as "--list=yes" is refused rather than its value ignored.
        auto flag = [&]() {
            if (hasInline)
                throw UsageError(name + " takes no value");
        };

        if (name == "-o" || name == "--output")
            o.output = value();
        else if (name == "--plugin")
        {
            o.plugin = value();
            if (o.plugin.empty())
                throw UsageError("--plugin needs the path of a bundle or module, not an empty text");
        }
        else if (name == "--preset")
            o.preset = value();
        else if (name == "--set")
        {
            std::string s = value();
            // Only the presence of '=' is checked; an empty name or value passes here.
            if (s.find('=') == std::string::npos)
                throw UsageError("--set expects \"NAME=VALUE\", not \"" + s + "\"");
            o.sets.push_back(s);
        }
        else if (name == "--state-in")
            o.stateIn = value();
        else if (name == "--state-out")
            o.stateOut = value();
        else if (name == "--block")
            o.block = parseInt(name, value(), 1, 1 << 20);
        else if (name == "--bits")
        {
            std::string b = value();
            if (b != "16" && b != "24" && b != "32")
                throw UsageError("--bits expects 16, 24 (PCM) or 32 (float), not \"" + b + "\"");
            // b is one of the three texts accepted just above, so atoi gives 16, 24 or 32.
            o.bits = std::atoi(b.c_str());
        }
        else if (name == "--list")
            flag(), o.list = true;
        else if (name == "--bypass")
            flag(), o.bypass = true, o.noBypass = false;
        else if (name == "--no-bypass")
            flag(), o.noBypass = true, o.bypass = false;
        else if (name == "-q" || name == "--quiet")
            flag(), o.quiet = true;
        else if (name == "-h" || name == "--help")
            flag(), o.help = true;
        else if (name == "--version")
            flag(), o.version = true;
        else
            throw UsageError("unknown option " + name);
    }

    // Help and version skip every later check, so "--help" alone, without -o, succeeds.
    if (o.help || o.version)
        return o;
    // Only the first two names appear in the message, however many were given.
    if (positional.size() > 1)
        throw UsageError("more than one input file given (\"" + positional[0] + "\", \"" +
                         positional[1] + "\"); the output is given with -o");
    if (!positional.empty())
        o.input = positional[0];
    // Only --list may run without an output; even the built-in demo needs -o.
    if (o.output.empty() && !o.list)
        throw UsageError("no output file given (-o FILE)");
    // Runs after input is taken from the positional names, so the input takes part in the
    // comparison.
    checkDistinctFiles(o);
    // Called only for its checks; the OutputFormat is dropped, so an unknown extension or a --bits
    // the container cannot hold fails before the plug-in is loaded.
    if (!o.output.empty())
        outputFormatFor(o.output, o.bits);
    return o;
}

const char* usageText()
{
    // The defaults stated here (block 512; 32-bit float, FLAC 24) are those of Options and
    // outputFormatFor; the text is written by hand, not built from them.
    return R"(Usage: vellox-render [OPTIONS] [INPUT] -o OUTPUT
       vellox-render [OPTIONS] --list

Renders INPUT (WAV, AIFF or FLAC, any sample rate, mono or stereo) through the Vellox
VST3 plug-in into OUTPUT, a stereo file of the same rate. Without INPUT, a built-in demo
signal of 8 seconds is rendered. The plug-in is loaded the way a DAW loads it.

Options:
  -o, --output FILE     file to write; its extension chooses the format (.wav, .aif/.aiff,
                        .flac, .ogg, .mp3 where libsndfile writes it, ...; none: WAV);
                        "-" writes a WAV to standard output (the report goes to
                        standard error then)
  --bits 16|24|32       sample format: 16- or 24-bit PCM, or 32-bit float (default 32;
                        FLAC: 24)
  --preset NAME         apply a factory preset (INIT, ENHANCE, GLUE, ... LOFIVOICE)
  --set "NAME=VALUE"    set one parameter by its exact name, in its own unit;
                        may be repeated, applied after --preset, in order given
  --bypass              switch the plug-in's bypass on (also --set "Bypass=yes")
  --no-bypass           switch it off, also in a state loaded bypassed
  --state-in FILE       load a plug-in state saved with --state-out, before the settings
  --state-out FILE      save the plug-in state after rendering, as a DAW project would
  --list                print every parameter: range, default and current value
  --block N             frames per host buffer (default 512; any size from 1)
  --plugin PATH         Vellox.vst3 bundle or its .so module; without it: $VELLOX_PLUGIN,
                        then Vellox.vst3 next to this program or in ../lib/vst3, the
                        one built with it, ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3
  -q, --quiet           no report (warnings still go to standard error)
  -h, --help            this text
  --version             print the version of vellox-render and the plug-in it was built with

Examples:
  vellox-render -o demo.wav --preset FATDRUM
  vellox-render vocal.flac -o vocal-out.wav --preset VOICE --set "Mix=60"
  vellox-render bass.wav -o bass-out.wav --set "Input gain=-6" \
      --set "Texture Levels=AIR_x8" --set "Limiter on/off=yes" --bits 24
  vellox-render --list --preset BUZZ
)";
}

} // namespace vellox::render
