/*
 * Holds an on/off plug-in parameter that shows as the text "yes" or "no" and is 1.0 or 0.0 in
 * normalized form. The value sits in an atomic read and written under valueLock_. The host sets it
 * through setNormalized or setPlainFromHost; the GUI sets it through setFromGUI, which also
 * reports the change to the host.
 */
#include "plugkit/client/boolparameter.h"

#include <cstring>
#include <limits>

#include "plugkit/client/ihostcommand.h"

namespace plugkit
{

BoolParameter::BoolParameter(int index, const char* name, bool defaultValue)
    : Parameter(ParameterKind::Bool, index, name, ""), value_(defaultValue), default_(defaultValue)
{
}

double BoolParameter::getNormalized()
{
    return value() ? 1.0 : 0.0;
}

double BoolParameter::getNormalizedDefault()
{
    return default_ ? 1.0 : 0.0;
}

void BoolParameter::stringFromNormalizedValue(double normalized, char* buffer, size_t size)
{
    copyParamText(buffer, size, fromNormalized(normalized) ? "yes" : "no");
}

// Only the exact texts "yes" and "no" are accepted; null or any other text returns false and
// leaves NaN in *normalized.
bool BoolParameter::normalizedValueFromString(const char* text, double* normalized)
{
    *normalized = std::numeric_limits<double>::quiet_NaN();
    if (text != nullptr && std::strcmp(text, "yes") == 0)
    {
        *normalized = 1.0;
        return true;
    }
    if (text != nullptr && std::strcmp(text, "no") == 0)
    {
        *normalized = 0.0;
        return true;
    }
    return false;
}

void BoolParameter::toStringN(char* buffer, size_t size)
{
    copyParamText(buffer, size, value() ? "yes" : "no");
}

bool BoolParameter::value()
{
    MutexLocker locker(valueLock_);
    return value_.load(std::memory_order_relaxed);
}

void BoolParameter::setNormalized(double normalized)
{
    bool v = fromNormalized(normalized);
    MutexLocker locker(valueLock_);
    value_.store(v, std::memory_order_release);
}

void BoolParameter::setPlainFromHost(bool v)
{
    // A host change arriving while isEditing() is true is dropped, with nothing stored or
    // notified.
    if (isEditing())
        return;
    {
        MutexLocker locker(valueLock_);
        value_.store(v, std::memory_order_release);
    }
    // Listeners are notified only after the lock is released.
    notifyChanged();
}

void BoolParameter::setFromGUI(bool v)
{
    double n;
    {
        MutexLocker locker(valueLock_);
        value_.store(v, std::memory_order_release);
        n = getNormalized();
    }
    // Without a host command the change is still stored and notified.
    if (IHostCommand* host = hostCommand())
        host->paramAutomate(index(), static_cast<float>(n));
    notifyChanged();
}

} // namespace plugkit
