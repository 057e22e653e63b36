/*
 * Formats what vellox-render prints: the --list parameter table, the report after a render and the
 * warning lines. changedSettings compares each parameter's current value with its default from the
 * ParameterTable. printReport lays out an already filled RenderReport under fixed eleven-character
 * labels. renderWarnings derives the non-fatal problems from that same report, so it can run after
 * the render and before or after printing.
 */
#include "report.h"

#include <cmath>
#include <cstdio>

namespace vellox::render
{

namespace
{

// Results longer than 63 characters are cut by snprintf; the callers only pass a format with a
// single number.
std::string format(const char* fmt, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, v);
    return buffer;
}

std::string pad(const std::string& s, size_t width)
{
    // Short strings are padded to `width`; a string already at or past it gets one space, so
    // columns never run together. For example, pad("ID", 5) gives "ID   ", and a 20-character name
    // at width 18 gets just one trailing space.
    return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

std::string withUnits(const std::string& text, const std::string& units)
{
    return units.empty() ? text : text + " " + units;
}

} // namespace

std::string dbText(double db)
{
    // Negative infinity gets a fixed text; any other value goes through printf with one decimal,
    // so -3.24 prints as "-3.2 dBFS".
    if (std::isinf(db) && db < 0)
        return "-inf dBFS";
    return format("%.1f dBFS", db);
}

std::vector<ChangedSetting> changedSettings(const ParameterTable& table, PluginInstance& plugin)
{
    std::vector<ChangedSetting> changed;
    // A value that went through the host's 32-bit float may print differently from the
    // default without being a change; those are not listed.
    constexpr double kFloatRounding = 1e-7;
    for (const PluginParameter& p : table.all())
    {
        double n = plugin.normalized(p.id);
        std::string now = plugin.valueText(p.id, n);
        // Both tests must hold: the text must differ and the normalised value must move by more
        // than 1e-7. A value read back as 0.50000003 against a default of 0.5 is therefore skipped
        // even if its last digit prints differently.
        if (now != p.defaultText && std::fabs(n - p.defaultNormalized) > kFloatRounding)
            changed.push_back({p.name, now, p.units});
    }
    return changed;
}

void printParameterList(std::ostream& out, const ParameterTable& table, PluginInstance& plugin)
{
    out << pad("ID", 5) << pad("Name", 18) << pad("Default", 14) << pad("Current", 14) << "Range\n";
    for (const PluginParameter& p : table.all())
    {
        std::string now = plugin.valueText(p.id, plugin.normalized(p.id));
        // Units are appended only for Number parameters; switch and choice texts are shown as they
        // are.
        out << pad(std::to_string(p.id), 5) << pad(p.name, 18)
            << pad(withUnits(p.defaultText, p.kind == ValueKind::Number ? p.units : ""), 14)
            << pad(withUnits(now, p.kind == ValueKind::Number ? p.units : ""), 14)
            << ParameterTable::rangeText(p) << "\n";
    }
}

void printReport(std::ostream& out, const RenderReport& r)
{
    // The duration comes from the frames the input meter counted. A zero rate gives 0.0, which
    // also suppresses the real-time ratio below; for example, 96000 frames at 48000 Hz prints
    // "2.00 s".
    double seconds = r.sampleRate > 0 ? double(r.inputLevels.frames()) / r.sampleRate : 0.0;
    out << "plug-in    " << r.plugin << "\n";
    out << "input      " << r.input << " (" << format("%.2f s", seconds) << ", " << r.sampleRate
        << " Hz, " << (r.inputChannels == 1 ? "mono, fed to both channels" : "stereo") << ")\n";
    out << "output     " << r.output << " (stereo, "
        << r.format << ")\n";
    out << "settings   ";
    if (r.settings.empty() && !r.bypass)
        out << "all at their defaults\n";
    else
    {
        bool first = true;
        // Bypass takes the first line. Each later setting is indented eleven spaces so it lines up
        // under the text that follows "settings   ".
        if (r.bypass)
        {
            out << "Bypass = yes\n";
            first = false;
        }
        for (const ChangedSetting& s : r.settings)
        {
            out << (first ? "" : "           ") << s.name << " = " << withUnits(s.text, s.units) << "\n";
            first = false;
        }
    }
    out << "levels     input  peak " << pad(dbText(r.inputLevels.peakDb()), 11) << "  RMS "
        << dbText(r.inputLevels.rmsDb()) << "\n";
    out << "           output peak " << pad(dbText(r.outputLevels.peakDb()), 11) << "  RMS "
        << dbText(r.outputLevels.rmsDb()) << "\n";
    out << "CPU time   " << format("%.3f s", r.cpuSeconds);
    // The ratio is audio seconds over CPU seconds, so 2 s rendered in 0.1 s prints "20.0x real
    // time". It is omitted when either value is zero.
    if (r.cpuSeconds > 0.0 && seconds > 0.0)
        out << ", " << format("%.1fx real time", seconds / r.cpuSeconds);
    out << " (" << r.blocks << (r.blocks == 1 ? " host buffer" : " host buffers") << " of up to "
        << r.block << " frames)\n";
}

std::vector<std::string> renderWarnings(const RenderReport& r)
{
    std::vector<std::string> w;
    const int64_t frames = int64_t(r.inputLevels.frames());
    // An empty input is reported instead of, not as well as, a truncation; truncation is checked
    // only when some frames arrived.
    if (frames == 0)
        w.push_back("the input \"" + r.input + "\" holds no audio; the output holds none either");
    else if (r.promisedFrames > frames)
        w.push_back("the input \"" + r.input + "\" ended after " + std::to_string(frames) + " of the " +
                    std::to_string(r.promisedFrames) + " frames its header announced (a truncated file?)");
    if (r.nonFiniteInput > 0)
        w.push_back(std::to_string(r.nonFiniteInput) + " input sample" + (r.nonFiniteInput == 1 ? " was" : "s were") +
                    " NaN or infinite and rendered as silence");
    if (r.outputLevels.hasNonFinite())
        w.push_back("the output holds NaN or infinite samples");
    // The warning appears only for formats that clip, meaning PCM. A float output keeps peaks
    // above 0 dBFS, so it never gets this line.
    if (r.clips && r.outputLevels.peakDb() > 0.0)
        w.push_back("the output peaks at " + dbText(r.outputLevels.peakDb()) +
                    " and is clipped at full scale in the " + r.format + " file");
    return w;
}

} // namespace vellox::render
