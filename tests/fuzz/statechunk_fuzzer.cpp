// Feeds arbitrary bytes to loadStateChunk on a fresh VelloxClient. Beyond the sanitizers'
// checks, whatever state an accepted or rejected chunk leaves must write a chunk that loads
// into another fresh client and writes back byte for byte, and every parameter must hold a
// value within its range: a finite normalised value in 0..1 and a plain value (what the
// engine plays) that is a number between the parameter's minimum and maximum.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <cmath>

#include "engine/main.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/client/presetbank.h"
#include "plugkit/core/memory.h"

namespace
{

void writeChunk(plugkit::Client& c, plugkit::Vec<uint8_t>& out)
{
    out.clearContents();
    c.presetBank()->writeStateChunk(out);
}

bool withinRange(plugkit::Parameter* p)
{
    double n = p->getNormalized();
    if (!std::isfinite(n) || n < 0.0 || n > 1.0)
        return false;
    if (auto* f = plugkit::parameterCast<plugkit::FloatParameter>(p))
    {
        // A gain's minimum is minus infinity decibels (silence): in range, never NaN.
        double v = f->value();
        return !std::isnan(v) && v >= f->minValue() && v <= f->maxValue();
    }
    if (auto* i = plugkit::parameterCast<plugkit::IntegerParameter>(p))
        return i->value() >= i->minValue() && i->value() <= i->maxValue();
    return true;
}

void checkEveryParameterInRange(plugkit::Client& c)
{
    for (int i = 0; i < c.numParams(); ++i)
        if (!withinRange(c.param(i)))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* client = plugkit::mallocNew<vellox::VelloxClient>();
    bool error = false;
    client->presetBank()->loadStateChunk(data, size, &error);
    // Accepted or not: a rejected chunk leaves the values read before its fault applied.
    checkEveryParameterInRange(*client);

    plugkit::Vec<uint8_t> first;
    writeChunk(*client, first);
    if (first.length() != 120)
        __builtin_trap();

    auto* second = plugkit::mallocNew<vellox::VelloxClient>();
    bool secondError = true;
    second->presetBank()->loadStateChunk(first.ptr(), first.length(), &secondError);
    if (secondError)
        __builtin_trap();
    plugkit::Vec<uint8_t> again;
    writeChunk(*second, again);
    if (again.length() != first.length() ||
        std::memcmp(again.ptr(), first.ptr(), first.length()) != 0)
        __builtin_trap();

    plugkit::destroyFree(second);
    plugkit::destroyFree(client);
    return 0;
}
