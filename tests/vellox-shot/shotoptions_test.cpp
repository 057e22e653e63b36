// The command line of vellox-shot.

#include "shotoptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "errors.h"

namespace vellox::shot
{
namespace
{

// Puts the program name in front as argv[0], as a real command line has it, so each test lists
// only the arguments. args is taken by value, so the insert changes only this copy.
ShotOptions parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "vellox-shot");
    return parseShotOptions(int(args.size()), args.data());
}

TEST(ShotOptions, ScalesPresetSettingsMetersAndEvents)
{
    // With only --out, the scale is 1, not every scale is written, and no input meter value is
    // set.
    ShotOptions o = parse({"--out", "a.png"});
    EXPECT_EQ(o.out, "a.png");
    EXPECT_EQ(o.scale, 1.0f);
    EXPECT_FALSE(o.allScales);
    EXPECT_FALSE(o.meterIn);

    struct Case
    {
        const char* text;
        float scale;
    };
    // The parsed scale must equal the float literal exactly; "1" and "1.0" both give 1.0f.
    for (const Case& c : {Case{"0.65", 0.65f}, Case{"0.75", 0.75f}, Case{"0.85", 0.85f},
                          Case{"1", 1.0f}, Case{"1.0", 1.0f}, Case{"1.25", 1.25f}, Case{"1.5", 1.5f}})
        EXPECT_EQ(parse({"--out", "a.png", "--scale", c.text}).scale, c.scale) << c.text;

    // Options take their value either as the next argument or after '='. The split is at the first
    // '=', so "--set=Input gain=-6 dB" keeps "Input gain=-6 dB" whole. Repeated --set and --event
    // options collect in the order given.
    o = parse({"--all-scales", "--out=shots", "--preset", "GUITAR", "--set", "Mix=60",
               "--set=Input gain=-6 dB", "--meter-in", "-6", "--meter-out=-inf", "--event",
               "press 1 2", "--event", "release 1 2"});
    EXPECT_TRUE(o.allScales);
    EXPECT_EQ(o.out, "shots");
    EXPECT_EQ(o.preset, "GUITAR");
    EXPECT_EQ(o.sets, (std::vector<std::string>{"Mix=60", "Input gain=-6 dB"}));
    EXPECT_EQ(o.meterIn, -6.0);
    ASSERT_TRUE(o.meterOut);
    // "-inf" is accepted as negative infinity for the output meter, unlike "nan" below.
    EXPECT_TRUE(std::isinf(*o.meterOut) && *o.meterOut < 0);
    ASSERT_EQ(o.events.size(), 2u);
    EXPECT_EQ(o.events[1].kind, ShotEvent::release);

    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

TEST(ShotOptions, AnythingElseIsAOneLineUsageError)
{
    // The cases are a missing --out, a scale not exactly one of the six (0.650001 is refused), an
    // option missing its value, and --scale together with --all-scales. They also cover unreadable
    // or out-of-range meter values, unknown options, a stray positional argument and a value given
    // to a flag.
    const std::vector<std::vector<const char*>> bad = {
        {},                                         // no output
        {"--scale", "1"},                           // no output
        {"--out", "a.png", "--scale", "2"},         // not one of the six
        {"--out", "a.png", "--scale", "0.650001"},  // nor near one
        {"--out", "a.png", "--scale", "big"},
        {"--out", "a.png", "--scale"},              // no value
        {"--all-scales", "--out", "d", "--scale", "1"},
        {"--out", "a.png", "--meter-in", "loud"},
        {"--out", "a.png", "--meter-out", "nan"},
        {"--out", "a.png", "--meter-out", "300"},
        {"--out", "a.png", "--set", "Mix"},         // no value in the assignment
        {"--out", "a.png", "--event", "jump 1 2"},
        {"--out", "a.png", "--zoom", "2"},
        {"--out", "a.png", "extra.png"},
        {"--out", "a.png", "--all-scales=yes"},
    };
    for (const auto& args : bad)
    {
        // The arguments are joined with spaces only to label the trace.
        std::string line;
        for (const char* a : args)
            line += std::string(a) + " ";
        SCOPED_TRACE(line);
        try
        {
            parse(args);
            ADD_FAILURE() << "accepted";
        }
        catch (const render::UsageError& e)
        {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
            // Every usage error carries exit code 2.
            EXPECT_EQ(e.exitCode(), 2);
        }
    }
}

} // namespace
} // namespace vellox::shot
