/*
 * Tests the command-line parser `parseOptions`. A helper puts a program name in front of each
 * argument list, so a test passes only its arguments. The tests cover the defaults, options
 * written with a space or with '=' before the value, the "--" terminator and last-one-wins for the
 * bypass flags. They also check that help, version and list need no output file. A table of
 * refused command lines must each throw `UsageError`, with a given message fragment and exit code
 * 2.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

#include "errors.h"

namespace vellox::render
{
namespace
{

// The vector is taken by value, so inserting the program name leaves the caller's list unchanged.
Options parse(std::vector<const char*> args)
{
    // This mirrors main's argv, whose first entry is the program name, so the test's own arguments
    // start at index 1.
    args.insert(args.begin(), "vellox-render");
    return parseOptions(int(args.size()), args.data());
}

TEST(Options, DefaultsWithOnlyAnOutput)
{
    Options o = parse({"-o", "out.wav"});
    EXPECT_EQ(o.output, "out.wav");
    EXPECT_EQ(o.input, "");  // the demo signal
    EXPECT_EQ(o.block, 512);
    EXPECT_EQ(o.bits, 0);  // the format's own default
    EXPECT_FALSE(o.bypass);
    EXPECT_FALSE(o.list);
    EXPECT_TRUE(o.sets.empty());
}

TEST(Options, EveryOptionInBothSpellings)
{
    // The list mixes separate-value forms such as "--plugin p.vst3" with '=' forms such as
    // "--preset=BUZZ". The leading "in.flac" follows no option, so it becomes the input.
    Options o = parse({"in.flac", "--output=out.wav", "--plugin", "p.vst3", "--preset=BUZZ",
                       "--set", "Input gain=-6", "--set=Mix=50", "--state-in", "a.state",
                       "--state-out=b.state", "--block", "100", "--bits=24", "--bypass", "--list",
                       "-q"});
    EXPECT_EQ(o.input, "in.flac");
    EXPECT_EQ(o.output, "out.wav");
    EXPECT_EQ(o.plugin, "p.vst3");
    EXPECT_EQ(o.preset, "BUZZ");
    ASSERT_EQ(o.sets.size(), 2u);
    // The space inside "Input gain" survives, because the whole argument after --set is one value.
    EXPECT_EQ(o.sets[0], "Input gain=-6");
    EXPECT_EQ(o.sets[1], "Mix=50");  // only the first '=' separates the option's value
    EXPECT_EQ(o.stateIn, "a.state");
    EXPECT_EQ(o.stateOut, "b.state");
    EXPECT_EQ(o.block, 100);
    EXPECT_EQ(o.bits, 24);
    EXPECT_TRUE(o.bypass);
    EXPECT_TRUE(o.list);
    EXPECT_TRUE(o.quiet);
}

TEST(Options, ListNeedsNoOutputAndDashDashEndsOptions)
{
    // --list succeeds even though no -o is given.
    EXPECT_TRUE(parse({"--list"}).list);
    // After "--", an argument starting with a dash is taken as the input file, not as an option.
    Options o = parse({"-o", "x.wav", "--", "-strange-name.wav"});
    EXPECT_EQ(o.input, "-strange-name.wav");
}

TEST(Options, BypassBothWaysTheLastCounts)
{
    // `bypass` and `noBypass` are separate fields. The flag given later is set and the other is
    // cleared.
    Options on = parse({"-o", "a.wav", "--no-bypass", "--bypass"});
    EXPECT_TRUE(on.bypass);
    EXPECT_FALSE(on.noBypass);
    Options off = parse({"-o", "a.wav", "--bypass", "--no-bypass"});
    EXPECT_FALSE(off.bypass);
    EXPECT_TRUE(off.noBypass);
    // With neither flag, `noBypass` stays false, which tells "not asked" apart from an explicit
    // --no-bypass.
    EXPECT_FALSE(parse({"-o", "a.wav"}).noBypass);
}

TEST(Options, HelpNeedsNothingElse) { EXPECT_TRUE(parse({"--help"}).help); }

TEST(Options, VersionNeedsNothingElseAndTakesNoValue)
{
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_THROW(parse({"--version=2"}), UsageError);
}

TEST(Options, RefusedCommandLines)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* messagePart;
    };
    // Each case pairs arguments with a substring the error message must contain. "99999999999"
    // overflows int and must be refused, not wrapped. "op/a.wav" and "./op//a.wav" must count as
    // the same file, so paths are compared after normalising, not as raw strings.
    const Case cases[] = {
        {{}, "no output file"},
        {{"in.wav"}, "no output file"},
        {{"-o", "a.wav", "in1.wav", "in2.wav"}, "more than one input"},
        {{"-o", "a.wav", "a.wav"}, "replace the input"},
        {{"-o"}, "-o needs a value"},
        {{"-o", "a.wav", "--block", "0"}, "--block expects"},
        {{"-o", "a.wav", "--block", "12x"}, "--block expects"},
        {{"-o", "a.wav", "--block", "99999999999"}, "--block expects"},
        {{"-o", "a.wav", "--bits", "8"}, "--bits expects"},
        {{"-o", "a.wav", "--set", "Mix"}, "NAME=VALUE"},
        {{"-o", "a.wav", "--bypass=yes"}, "takes no value"},
        {{"-o", "a.wav", "--frobnicate"}, "unknown option --frobnicate"},
        {{"-o", "a.wav", "--plugin", ""}, "--plugin needs the path"},
        {{"-o", "a.wav", "--plugin="}, "--plugin needs the path"},
        {{"-o", "a.mp4"}, ".mp4 is no sound-file format"},
        {{"-o", "a.flac", "--bits", "32"}, "FLAC holds no 32-bit float"},
        {{"-o", "op/a.wav", "./op//a.wav"}, "replace the input"},
        {{"in.wav", "-o", "a.wav", "--state-out", "./in.wav"}, "would replace the input file"},
        {{"-o", "a.wav", "--state-out", "a.wav"}, "are the same file"},
        {{"-o", "s.wav", "--state-in", "./s.wav"}, "would replace the state file"},
        {{"--list", "--state-in", "s.state", "--state-out", "./s.state"}, "that --state-in reads"},
    };
    for (const Case& c : cases)
    {
        try
        {
            parse(c.args);
            // This is reached only when parse returns normally. Any exception other than
            // `UsageError` escapes the loop and fails the test.
            ADD_FAILURE() << "accepted a command line expected to fail with: " << c.messagePart;
        }
        catch (const UsageError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
            // Every usage error must carry exit code 2.
            EXPECT_EQ(e.exitCode(), 2);
        }
    }
}

} // namespace
} // namespace vellox::render
