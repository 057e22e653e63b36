/*
 * Turns argv into ShotOptions. Each argument must begin with '-'. An argument beginning with "--"
 * may carry its value after '='; other options take the next argument. Scales, levels and events
 * are parsed as they are met, so the first bad value stops parsing. The checks that involve
 * several options come after the loop and are skipped when help or version is asked for.
 */
#include "shotoptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "editor/layout.h"
#include "errors.h"

namespace vellox::shot
{

using render::UsageError;

namespace
{

// The number is compared after conversion to float, since the scale table holds floats. Both "1"
// and "1.0" match scale 1; a value outside the table throws.
float parseScale(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!text.empty() && *end == '\0' && errno == 0)
        for (float s : kLayoutScales)
            if (float(v) == s)
                return s;
    throw UsageError("--scale expects 0.65, 0.75, 0.85, 1, 1.25 or 1.5, not \"" + text + "\"");
}

// A level in dBFS: a finite number (-inf too: silence), at most +200.
double parseDecibels(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // NaN is rejected and +inf falls to the 200 limit, while "-inf" passes and stands for silence.
    if (text.empty() || *end != '\0' || std::isnan(v) || v > 200.0)
        throw UsageError(option + " expects a peak level in dB (at most 200), not \"" + text + "\"");
    return v;
}

// Only the last path component is tested, ignoring case, and it needs at least one character
// before ".png". "a.PNG" passes, while ".png" alone and "dir.png/x" fail.
bool hasPngExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".png") == 0;
}

} // namespace

ShotOptions parseShotOptions(int argc, const char* const* argv)
{
    ShotOptions o;
    bool scaleGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind("-", 0) != 0)
            throw UsageError("unexpected argument \"" + arg + "\"; the picture is given with --out");

        // "--name=value" and "--name value" are both accepted.
        std::string name = arg, inlineValue;
        bool hasInline = false;
        const size_t eq = arg.find('=');
        // Only arguments starting with "--" are split at '=', so "-o=x" becomes an unknown option
        // named "-o=x".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        // Returns the inline part when there is one; otherwise it consumes the next argument and
        // advances i so the loop skips it. An inline value may be empty, and "--out=" is then
        // caught below as no file given.
        auto value = [&]() -> std::string {
            if (hasInline)
                return inlineValue;
            if (i + 1 >= argc)
                throw UsageError(name + " needs a value");
            return argv[++i];
        };
        // Rejects an inline value on an option that takes none, so "--help=1" fails.
        auto flag = [&]() {
            if (hasInline)
                throw UsageError(name + " takes no value");
        };

        // A repeated single-valued option keeps its last value, while --set and --event accumulate
        // in order.
        if (name == "--out" || name == "-o")
            o.out = value();
        else if (name == "--scale")
        {
            o.scale = parseScale(value());
            scaleGiven = true;
        }
        else if (name == "--all-scales")
            flag(), o.allScales = true;
        else if (name == "--preset")
            o.preset = value();
        else if (name == "--set")
        {
            const std::string s = value();
            // Only the presence of '=' is checked here; the name and value are read later, when
            // the settings are applied.
            if (s.find('=') == std::string::npos)
                throw UsageError("--set expects \"NAME=VALUE\", not \"" + s + "\"");
            o.sets.push_back(s);
        }
        else if (name == "--meter-in")
            o.meterIn = parseDecibels(name, value());
        else if (name == "--meter-out")
            o.meterOut = parseDecibels(name, value());
        else if (name == "--event")
            o.events.push_back(parseShotEvent(value()));
        else if (name == "-h" || name == "--help")
            flag(), o.help = true;
        else if (name == "--version")
            flag(), o.version = true;
        else
            throw UsageError("unknown option " + name);
    }
    // Help and version return before the checks on --out and --scale, so either one works on its
    // own.
    if (o.help || o.version)
        return o;
    if (o.out.empty())
        throw UsageError(o.allScales ? "no folder given (--out DIR)" : "no picture file given (--out FILE.png)");
    // scaleGiven marks an explicit --scale even when it equals the default 1.
    if (o.allScales && scaleGiven)
        throw UsageError("--scale and --all-scales exclude each other");
    // Only a single picture's path must end in .png; with --all-scales the path names a folder and
    // is not checked.
    if (!o.allScales && !hasPngExtension(o.out))
        throw UsageError("--out \"" + o.out + "\" is no .png file; the pictures are PNG files only");
    return o;
}

const char* shotUsageText()
{
    return R"(Usage: vellox-shot --out FILE.png [OPTIONS]
       vellox-shot --all-scales --out DIR [OPTIONS]

Opens the Vellox editor in a window without a screen and writes what the window shows as
a PNG file; with --all-scales one picture per scale into DIR, named by its size
(780x411.png ... 1800x948.png).

Options:
  --scale S             0.65, 0.75, 0.85, 1, 1.25 or 1.5 (default 1)
  --preset NAME         apply a factory preset (INIT, ENHANCE, GLUE, ... LOFIVOICE)
  --set "NAME=VALUE"    set one parameter by its exact name, in its own unit; may be
                        repeated, applied after --preset, in order given (as vellox-render;
                        vellox-render --list shows the names)
  --meter-in DB         send one block of that peak level to the input meter
  --meter-out DB        the same for the output meter
  --event "EVENT"       an input event, drawn after; may be repeated, run in order
  -h, --help            this text
  --version             print the version of vellox-shot and the editor it draws

Events (positions in pixels of the editor at scale 1, 0 to 1199 across and 0 to 631
down, mapped to the chosen scale):
  move X Y              the mouse moves to (X, Y)
  press X Y [WORDS]     a button goes down at (X, Y)
  release X Y           the button goes up at (X, Y)
  dblclick X Y [WORDS]  a double click at (X, Y)
  drag DX DY            the mouse moves by (DX, DY) from the last position, button held
  wheel X Y DY [WORDS]  DY wheel notches at (X, Y), positive up
  key NAME              a key: space, up, down, left, right, backspace, enter, escape,
                        delete, a digit or a letter
  WORDS: alt, ctrl, shift (keys held), left, right or middle (the button; left if none)

The meters are fed after the events; the picture is taken one frame later.

Examples:
  vellox-shot --out editor.png
  vellox-shot --scale 0.65 --preset GUITAR --out small.png
  vellox-shot --out menu.png --event "press 60 30" --event "release 60 30"
  vellox-shot --out knob.png --event "press 1077 312" --event "drag 0 -40" \
      --event "release 1077 272" --meter-in -6 --meter-out -3
)";
}

} // namespace vellox::shot
