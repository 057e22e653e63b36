/*
 * Holds integer and enum parameters as an int32 in an atomic, always kept within [min, max] by
 * clamping every store. Every text, host and editor path converts to and from the host's 0..1
 * scale through toNormalized and fromNormalized. Writes take the value lock; editor writes then
 * report to the host and notify listeners, while host writes are dropped during an editor edit.
 * EnumParameter keeps the 0 .. count - 1 range but uses copies of its labels as the text.
 */
#include "plugkit/client/integerparameter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plugkit/client/ihostcommand.h"
#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/numberparse.h"

namespace plugkit
{

namespace
{

// Each store and the default pass through this or through fromNormalized's clamp, so value_ stays
// within [min_, max_] when minimum <= maximum.
int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

IntegerParameter::IntegerParameter(int index, const char* name, const char* label, int minimum,
                                   int maximum, int defaultValue)
    : IntegerParameter(ParameterKind::Integer, index, name, label, minimum, maximum,
                       defaultValue)
{
}

IntegerParameter::IntegerParameter(ParameterKind kind, int index, const char* name,
                                   const char* label, int minimum, int maximum,
                                   int defaultValue)
    : Parameter(kind, index, name, label),
      value_(clampInt(defaultValue, minimum, maximum)),
      min_(minimum),
      max_(maximum),
      default_(clampInt(defaultValue, minimum, maximum))
{
}

double IntegerParameter::toNormalized(int v) const
{
    // The difference is taken in double so a range as wide as INT_MIN..INT_MAX cannot overflow
    // int. Example: min -10, max 10, v 5 gives 15 / 20 = 0.75.
    return clampParam((double(v) - min_) / (double(max_) - min_), 0.0, 1.0);
}

int IntegerParameter::fromNormalized(double normalized) const
{
    double r = min_ + (double(max_) - min_) * normalized;
    // Example: with min 0, max 10 and x 0.25 the sum is 2.5, which becomes 3; with min -10, max 0
    // and x 0.25 it is -7.5, which becomes -8.
    r = std::trunc(r >= 0 ? r + 0.5 : r - 0.5);
    // Clamped while still a double, so any input (NaN, huge) converts without overflow.
    return static_cast<int>(clampParam(r, min_, max_));
}

double IntegerParameter::getNormalized()
{
    return toNormalized(value());
}

double IntegerParameter::getNormalizedDefault()
{
    return toNormalized(default_);
}

void IntegerParameter::stringFromNormalizedValue(double normalized, char* buffer, size_t size)
{
    if (size > 0)
        std::snprintf(buffer, size, "%d", fromNormalized(normalized));
}

bool IntegerParameter::normalizedValueFromString(const char* text, double* normalized)
{
    *normalized = std::numeric_limits<double>::quiet_NaN();
    char copy[kParamTextBufferSize];
    // A text too long for this fixed buffer is the only failure, and it leaves *normalized as NaN.
    if (!copyTypedParamText(text, copy))
        return false;
    const char* end = nullptr;
    bool error = false;
    // Without floats the reader clamps to the 32-bit signed range.
    double v = stb__clex_parse_number_literal(copy, &end, &error, false);
    *normalized = clampParam((v - min_) / (double(max_) - min_), 0.0, 1.0);
    return true;
}

void IntegerParameter::toStringN(char* buffer, size_t size)
{
    if (size > 0)
        std::snprintf(buffer, size, "%d", value());
}

int IntegerParameter::value()
{
    MutexLocker locker(valueLock_);
    return value_.load(std::memory_order_relaxed);
}

void IntegerParameter::setNormalized(double normalized)
{
    // Converted before locking, so the lock covers only the store.
    int v = fromNormalized(normalized);
    MutexLocker locker(valueLock_);
    value_.store(v, std::memory_order_release);
}

void IntegerParameter::setFromGUI(int v)
{
    double n;
    {
        MutexLocker locker(valueLock_);
        value_.store(clampInt(v, min_, max_), std::memory_order_release);
        // getNormalized goes through value() and so takes valueLock_ again while it is held here.
        // This makes n the value just stored, not one that another writer put in after it.
        n = getNormalized();
    }
    // The host and the listeners are called after the lock is released; the host is told only when
    // a host command is installed.
    if (IHostCommand* host = hostCommand())
        host->paramAutomate(index(), static_cast<float>(n));
    notifyChanged();
}

void IntegerParameter::setPlainFromHost(int v)
{
    // Returns before storing or notifying, so a host value cannot overwrite an editor edit that is
    // in progress.
    if (isEditing())
        return;
    {
        MutexLocker locker(valueLock_);
        value_.store(clampInt(v, min_, max_), std::memory_order_release);
    }
    notifyChanged();
}

void IntegerParameter::setFromGUINormalized(double normalized)
{
    setFromGUI(fromNormalized(clampParam(normalized, 0.0, 1.0)));
}

EnumParameter::EnumParameter(int index, const char* name, const char* const* labels, int count,
                             int defaultValue)
    : IntegerParameter(ParameterKind::Enum, index, name, "", 0, count - 1, defaultValue),
      labels_(nullptr),
      count_(count)
{
    // The check runs after the base was built with maximum count - 1; a count of 0 or less goes to
    // fatalError.
    if (count < 1)
        fatalError("EnumParameter needs at least one entry");
    labels_ = static_cast<char**>(safeMalloc(sizeof(char*) * size_t(count)));
    for (int i = 0; i < count; ++i)
        labels_[i] = stringDup(labels[i]);
}

EnumParameter::~EnumParameter()
{
    for (int i = 0; i < count_; ++i)
        std::free(labels_[i]);
    std::free(labels_);
}

void EnumParameter::stringFromNormalizedValue(double normalized, char* buffer, size_t size)
{
    // fromNormalized clamps to 0 .. count - 1, so the label index is in range for any input, NaN
    // included.
    copyParamText(buffer, size, labels_[fromNormalized(normalized)]);
}

bool EnumParameter::normalizedValueFromString(const char* text, double* normalized)
{
    *normalized = std::numeric_limits<double>::quiet_NaN();
    if (text == nullptr)
        return false;
    for (int i = 0; i < count_; ++i)
    {
        if (std::strcmp(labels_[i], text) == 0)
        {
            // With one entry 0 / 0 is NaN, which the clamp turns into 0.
            *normalized = clampParam(double(i) / double(count_ - 1), 0.0, 1.0);
            return true;
        }
    }
    return false;
}

void EnumParameter::toStringN(char* buffer, size_t size)
{
    copyParamText(buffer, size, labels_[value()]);
}

} // namespace plugkit
