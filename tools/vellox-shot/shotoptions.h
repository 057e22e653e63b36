#pragma once
// Command line of vellox-shot.

#include <optional>
#include <string>
#include <vector>

#include "shotevent.h"

namespace vellox::shot
{

struct ShotOptions
{
    std::string out;               // the PNG file, or with allScales the folder
    float scale = 1.0f;            // one of the editor's six scales
    bool allScales = false;        // one picture per scale, named WIDTHxHEIGHT.png
    std::string preset;            // factory preset, applied before the --set values
    std::vector<std::string> sets; // "NAME=VALUE" in command-line order
    std::optional<double> meterIn, meterOut; // peak level in dBFS of one block
    std::vector<ShotEvent> events; // in order
    bool help = false;
    bool version = false;          // print the version
};

// Parses argv[1..argc-1]. Throws render::UsageError with a one-line message for anything it
// cannot accept: unknown options, scales and events, values that are not numbers.
ShotOptions parseShotOptions(int argc, const char* const* argv);

const char* shotUsageText();

} // namespace vellox::shot
