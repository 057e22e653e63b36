/*
 * Holds a real-valued parameter and converts it between plain value, normalised position and text
 * for each concrete kind. Host writes arrive normalised and pass through the kind's fromNormalized
 * before being stored. Editor writes are plain values: they are clamped to [min, max], reported to
 * the host command as a normalised float and announced to listeners. The value is an atomic double
 * written under valueLock_, so the audio thread can read it without a lock while main-thread
 * readers take the lock.
 */
#include "plugkit/client/floatparameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "plugkit/client/ihostcommand.h"
#include "plugkit/core/fatal.h"
#include "plugkit/core/numberparse.h"

namespace plugkit
{

namespace
{

constexpr double kDBToLog = 0.11512925464970228; // ln 10 / 20
constexpr double kLogToDB = 8.685889638065037;   // 20 / ln 10

// Computes 10^(dB/20) through exp: 6 dB gives about 1.995, and minus infinity dB gives 0.
double dbToLinear(double dB)
{
    return std::exp(dB * kDBToLog);
}

// printf of v with the display format, without the sign of a text that reads as zero: a
// value a hair below 0 (a decibel round trip gives -1e-15) would otherwise print "-0.0".
// The test runs on the whole text, so a cut to `size` cannot make "-0.5" look like zero.
void printValue(char* buffer, size_t size, const char* format, double v)
{
    if (size == 0)
        return;
    char text[32];
    int n = std::snprintf(text, sizeof text, format, v);
    if (n < 0 || size_t(n) >= sizeof text) // too long to read as zero
    {
        std::snprintf(buffer, size, format, v);
        return;
    }
    // Leading blanks come from the field width; for example, "%5.1f" of -0.01 prints " -0.0", so
    // the sign is searched for after them.
    char* minus = text;
    while (*minus == ' ')
        ++minus;
    if (*minus == '-')
    {
        // Requiring a 0 digit right after the sign keeps "-inf" and "-0.50" unchanged; with
        // "%2.2f", -1e-15 prints "-0.00" and becomes "0.00".
        bool zero = minus[1] == '0';
        for (const char* c = minus + 1; zero && *c != '\0'; ++c)
            zero = *c == '0' || *c == '.';
        if (zero)
            std::memmove(minus, minus + 1, std::strlen(minus + 1) + 1);
    }
    copyParamText(buffer, size, text);
}

} // namespace

FloatParameter::FloatParameter(ParameterKind kind, int index, const char* name,
                               const char* label, double minimum, double maximum,
                               double defaultValue)
    : Parameter(kind, index, name, label),
      value_(defaultValue),
      min_(minimum),
      max_(maximum),
      default_(defaultValue)
{
}

double FloatParameter::getNormalized()
{
    MutexLocker locker(valueLock_);
    return toNormalized(value_.load(std::memory_order_relaxed));
}

double FloatParameter::getNormalizedDefault()
{
    return toNormalized(default_);
}

void FloatParameter::stringFromNormalizedValue(double normalized, char* buffer, size_t size)
{
    printValue(buffer, size, format_, fromNormalized(normalized));
}

bool FloatParameter::normalizedValueFromString(const char* text, double* normalized)
{
    *normalized = std::numeric_limits<double>::quiet_NaN();
    // The output is set to NaN before the length check, so a rejected text leaves no stale value
    // behind.
    char copy[kParamTextBufferSize];
    if (!copyTypedParamText(text, copy))
        return false;
    const char* end = nullptr;
    bool error = false;
    double v = stb__clex_parse_number_literal(copy, &end, &error, true);
    *normalized = toNormalized(v);
    return true;
}

void FloatParameter::toStringN(char* buffer, size_t size)
{
    printValue(buffer, size, format_, value());
}

double FloatParameter::value()
{
    MutexLocker locker(valueLock_);
    return value_.load(std::memory_order_relaxed);
}

void FloatParameter::setNormalized(double normalized)
{
    // The mapping runs before the lock because it reads only the fixed bounds; the lock covers
    // just the store.
    double v = fromNormalized(normalized);
    MutexLocker locker(valueLock_);
    value_.store(v, std::memory_order_release);
}

void FloatParameter::setFromGUI(double v)
{
    double n;
    {
        MutexLocker locker(valueLock_);
        // Example on a linear 0 to 10 parameter: setFromGUI(12) stores 10 and reports 1.0 to the
        // host.
        value_.store(clampParam(v, min_, max_), std::memory_order_release);
        n = getNormalized();
    }
    // Without a host command the edit is still stored and the listeners are still notified.
    if (IHostCommand* host = hostCommand())
        host->paramAutomate(index(), static_cast<float>(n));
    notifyChanged();
}

void FloatParameter::setPlainFromHost(double v)
{
    // An open editor edit takes priority: the host value is dropped and the listeners are not
    // notified.
    if (isEditing())
        return;
    {
        MutexLocker locker(valueLock_);
        value_.store(clampParam(v, min_, max_), std::memory_order_release);
    }
    notifyChanged();
}

void FloatParameter::setFromGUINormalized(double normalized)
{
    setFromGUI(fromNormalized(clampParam(normalized, 0.0, 1.0)));
}

void FloatParameter::setDecimalPrecision(int digits)
{
    if (digits < 0 || digits > 9)
        fatalError("decimal precision must be 0 to 9");
    // Index 3 is the precision digit of "%2.2f", so 3 digits gives "%2.3f"; the range of 0 to 9
    // keeps it to a single character.
    format_[3] = static_cast<char>('0' + digits);
}

LinearFloatParameter::LinearFloatParameter(int index, const char* name, const char* label,
                                           double minimum, double maximum, double defaultValue)
    : FloatParameter(ParameterKind::LinearFloat, index, name, label, minimum, maximum,
                     defaultValue)
{
}

double LinearFloatParameter::toNormalized(double value)
{
    // Example: a range of -12 to 12 maps a value of 0 to 0.5.
    return clampParam((value - minValue()) / (maxValue() - minValue()), 0.0, 1.0);
}

double LinearFloatParameter::fromNormalized(double normalized)
{
    return clampParam(minValue() + (maxValue() - minValue()) * normalized, minValue(),
                      maxValue());
}

LogFloatParameter::LogFloatParameter(int index, const char* name, const char* label,
                                     double minimum, double maximum, double defaultValue)
    : FloatParameter(ParameterKind::LogFloat, index, name, label, minimum, maximum,
                     defaultValue)
{
}

double LogFloatParameter::toNormalized(double value)
{
    // Example: for a range of 20 to 20000, a value of 632.5 gives ln(31.6) / ln(1000), about 0.5;
    // fromNormalized(0.5) gives 20 times 31.62 back.
    return clampParam(std::log(value / minValue()) / std::log(maxValue() / minValue()), 0.0,
                      1.0);
}

double LogFloatParameter::fromNormalized(double normalized)
{
    return minValue() * std::exp(normalized * std::log(maxValue() / minValue()));
}

LogFloatParameterEx::LogFloatParameterEx(int index, const char* name, const char* label,
                                         double minimum, double maximum, double defaultValue,
                                         double shape, double offset)
    : FloatParameter(ParameterKind::LogFloatEx, index, name, label, minimum, maximum,
                     defaultValue),
      shape_(shape),
      offset_(offset)
{
}

double LogFloatParameterEx::toNormalized(double value)
{
    // The offset shifts the range before the logarithm, so min + offset and max + offset must both
    // be above 0, while min itself need not be.
    double t = clampParam(std::log((value + offset_) / (minValue() + offset_)) /
                              std::log((maxValue() + offset_) / (minValue() + offset_)),
                          0.0, 1.0);
    // Undoes the bend applied in fromNormalized: with shape 2, a t of 0.25 becomes 0.5.
    return clampParam(std::pow(t, 1.0 / shape_), 0.0, 1.0);
}

double LogFloatParameterEx::fromNormalized(double normalized)
{
    // The input is clamped first so that pow never sees a base outside 0 to 1.
    double t = std::pow(clampParam(normalized, 0.0, 1.0), shape_);
    double v = (minValue() + offset_) *
                   std::exp(t * std::log((maxValue() + offset_) / (minValue() + offset_))) -
               offset_;
    return clampParam(v, minValue(), maxValue());
}

// The minimum is minus infinity, so setFromGUI and setPlainFromHost clamp the value only from
// above.
GainParameter::GainParameter(int index, const char* name, double maxDB, double defaultDB,
                             double shape)
    : FloatParameter(ParameterKind::Gain, index, name, "dB",
                     -std::numeric_limits<double>::infinity(), maxDB, defaultDB),
      shape_(shape)
{
    // Turns the default "%2.2f" into "%2.1f".
    setDecimalPrecision(1);
}

double GainParameter::toNormalized(double value)
{
    // Example: with a maximum of 6 dB and shape 1, a value of 0 dB gives 1 / 1.995, about 0.501;
    // minus infinity dB gives 0.
    return clampParam(std::pow(dbToLinear(value) / dbToLinear(maxValue()), 1.0 / shape_), 0.0,
                      1.0);
}

double GainParameter::fromNormalized(double normalized)
{
    // Not clamped: normalised 0 is log(0), minus infinity dB.
    return std::log(std::pow(normalized, shape_) * dbToLinear(maxValue())) * kLogToDB;
}

PowFloatParameter::PowFloatParameter(int index, const char* name, const char* label,
                                     double minimum, double maximum, double defaultValue,
                                     double shape)
    : FloatParameter(ParameterKind::PowFloat, index, name, label, minimum, maximum,
                     defaultValue),
      shape_(shape)
{
}

double PowFloatParameter::toNormalized(double value)
{
    // Example: for a range of 0 to 100 with shape 2, a value of 25 gives 0.25^(1/2) = 0.5, and
    // fromNormalized(0.5) gives 0.25 times 100 = 25.
    return std::pow(clampParam((value - minValue()) / (maxValue() - minValue()), 0.0, 1.0),
                    1.0 / shape_);
}

double PowFloatParameter::fromNormalized(double normalized)
{
    return clampParam(minValue() + (maxValue() - minValue()) * std::pow(normalized, shape_),
                      minValue(), maxValue());
}

} // namespace plugkit
