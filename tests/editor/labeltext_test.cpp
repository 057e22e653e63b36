#include "editor/labeltext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "engine/main.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/core/memory.h"

using namespace vellox;
using plugkit::FloatParameter;
using plugkit::parameterCast;

namespace
{

std::string assembled(const char* value, const char* unit, bool decimals)
{
    char text[kLabelTextSize];
    std::strncpy(text, value, kLabelTextSize - 1);
    text[kLabelTextSize - 1] = '\0';
    const size_t length = assembleLabelText(text, unit, decimals);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

} // namespace

TEST(LabelText, CutsThreeCharactersWithoutDecimals)
{
    struct Case
    {
        const char* value;
        const char* unit;
        bool decimals;
        const char* text;
    };
    const Case cases[] = {
        {"19.99", "%", false, "19 %"},   // cut, not rounded
        {"20.00", "%", false, "20 %"},   // 19.995 already printed as 20.00
        {"57.80", "%", false, "57 %"},
        {"-12.00", "db", true, "-12.00 db"},
        {"2.00", "", true, "2.00 "},     // an empty unit still gets its space
        {"-inf", "dB", true, "-inf dB"},
        {"-inf", "dB", false, "- dB"},
        {"0.0", "dB", false, " dB"},     // exactly three characters: nothing left
        {"5", "hz", false, " hz"},       // shorter than three: clamped at nothing
        {"", "hz", false, " hz"},
        {"12050.00", "hz", false, "12050 hz"},
        {"1.0", nullptr, true, "1.0 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assembled(c.value, c.unit, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(LabelText, StaysInsideItsBuffer)
{
    const std::string longValue(kLabelTextSize - 1, '7');
    // A full value text leaves no room for the unit.
    EXPECT_EQ(assembled(longValue.c_str(), "dB", true), longValue);
    // Two characters of room: the space and the first letter of the unit.
    const std::string shorter(kLabelTextSize - 3, '7');
    EXPECT_EQ(assembled(shorter.c_str(), "dB", true), shorter + " d");
    // A long unit is cut at the end of the buffer.
    const std::string unit(300, 'u');
    const std::string text = assembled("1.00", unit.c_str(), false);
    EXPECT_EQ(text.size(), kLabelTextSize - 1);
    EXPECT_EQ(text.substr(0, 3), "1 u");

    // A buffer without a terminating zero is cut at its last byte.
    char full[kLabelTextSize];
    std::memset(full, '9', sizeof full);
    EXPECT_EQ(assembleLabelText(full, "%", false), kLabelTextSize - 4 + 2);
    EXPECT_EQ(full[kLabelTextSize - 4], ' ');
}

// The thirteen labels of the editor at the parameters' defaults.
TEST(LabelText, EditorLabelsAtTheDefaults)
{
    struct Case
    {
        int param;
        bool decimals;
        const char* text;
    };
    const Case cases[] = {
        {paramInputGain, true, "-4.0 dB"},     {paramOutputGain, true, "0.0 dB"},
        {paramBassAmount, false, "20 %"},      {paramTrebleAmount, false, "20 %"},
        {paramVudiraziAmount, false, "15 %"},  {paramLowGain, true, "0.00 db"},
        {paramMidGain, true, "0.00 db"},       {paramHighGain, true, "0.00 db"},
        {paramMidFreq, false, "2200 hz"},      {paramLPCutoff, false, "12050 hz"},
        {paramLPResonance, true, "2.00 "},     {paramLPGain, true, "32.0 dB"},
        {paramMix, false, "80 %"},
    };
    VelloxClient* client = plugkit::mallocNew<VelloxClient>();
    char text[kLabelTextSize];
    for (const Case& c : cases)
    {
        parameterLabelText(*client->param(c.param), c.decimals, text);
        EXPECT_STREQ(text, c.text) << client->param(c.param)->name();
    }

    struct Moved
    {
        int param;
        double value;
        bool decimals;
        const char* text;
    };
    const Moved moved[] = {
        {paramBassAmount, 57.8, false, "57 %"},
        {paramBassAmount, 19.996, false, "20 %"}, // printed "20.00" before the cut
        {paramLowGain, -12.0, true, "-12.00 db"},
        {paramLowGain, 12.0, true, "12.00 db"},
        {paramInputGain, -std::numeric_limits<double>::infinity(), true, "-inf dB"},
    };
    for (const Moved& m : moved)
    {
        parameterCast<FloatParameter>(client->param(m.param))->setFromGUI(m.value);
        parameterLabelText(*client->param(m.param), m.decimals, text);
        EXPECT_STREQ(text, m.text) << client->param(m.param)->name() << " at " << m.value;
    }

    // Through the host's single-precision value the output gain's default comes back a hair
    // below 0 dB: still "0.0 dB".
    auto* output = client->param(paramOutputGain);
    output->setFromHost(double(float(output->getNormalizedDefault())));
    parameterLabelText(*output, true, text);
    EXPECT_STREQ(text, "0.0 dB");
    plugkit::destroyFree(client);
}
