// The built vellox-shot run as a program: the files it writes, and how it fails (one line,
// a non-zero exit, no file).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "render/tempdir.h"

namespace vellox::shot
{
namespace
{

using render::TempDir;

// Exit status and both output streams of one run; exitCode stays -1 unless the program exited
// normally.
struct ToolRun
{
    int exitCode = -1;
    std::string out, err;
};

// Wraps s in single quotes for the shell. Each embedded quote becomes '\'' (close the quote, an
// escaped quote, reopen it), so it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which pngSize
// reports as (0, 0).
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built program through the shell with every argument quoted. Its stdout and stderr are
// captured in files inside dir, and stdin is empty.
ToolRun runTool(const TempDir& dir, const std::vector<std::string>& args)
{
    std::string command = quote(VELLOX_SHOT_EXE);
    for (const std::string& a : args)
        command += " " + quote(a);
    const std::string outFile = dir.file("tool.stdout"), errFile = dir.file("tool.stderr");
    command += " >" + quote(outFile) + " 2>" + quote(errFile) + " </dev/null";
    const int status = std::system(command.c_str());
    ToolRun r;
    // A run ended by a signal has no exit status and is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    // The capture files are removed before returning, so a test can expect dir to hold only what
    // the program itself wrote.
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return r;
}

// Width and height from a PNG file's header, or (0, 0) when it is none.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes)
{
    // Requires the eight-byte PNG signature and the first chunk type IHDR at offset 12; width and
    // height are the 4-byte words at offsets 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        // Assembles a big-endian word. Each char goes through uint8_t first so bytes above 0x7F do
        // not sign-extend. Bytes 00 00 04 B0 give 1200.
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

TEST(ShotTool, WritesOnePictureOrOnePerScale)
{
    TempDir dir;
    ToolRun r = runTool(dir, {"--out", dir.file("small.png"), "--scale", "0.65", "--preset",
                              "BUZZ", "--event", "move 60 30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Sizes are the 1200 x 632 editor times the scale, rounded: 632 × 0.65 = 410.8 gives 411.
    EXPECT_EQ(pngSize(readFile(dir.file("small.png"))), (std::pair<uint32_t, uint32_t>{780, 411}));

    // With --all-scales, --out names a directory that receives one WxH.png per scale.
    r = runTool(dir, {"--all-scales", "--out", dir.file("all")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::pair<uint32_t, uint32_t> sizes[] = {{780, 411}, {900, 474}, {1020, 537},
                                                   {1200, 632}, {1500, 790}, {1800, 948}};
    for (const auto& [w, h] : sizes)
    {
        const std::string name = std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_EQ(pngSize(readFile(dir.file("all/" + name))), (std::pair<uint32_t, uint32_t>{w, h}))
            << name;
    }
}

TEST(ShotTool, FailuresSayOneLineAndWriteNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string messagePart;
    };
    // Each case pairs bad arguments with a piece of the expected message. The last case adds the
    // drag's offset to the pressed point: y = 10 - 20 = -10.
    const std::vector<Case> bad = {
        {{"--scale", "2"}, "--scale expects"},
        {{"--preset", "NOPE"}, "unknown preset"},
        {{"--set", "mix=60"}, "did you mean \"Mix\""},
        {{"--set", "Loudness=3"}, "vellox-render --list shows the names"},
        {{"--set", "Mix=lots"}, "cannot read \"lots\""},
        {{"--set", "Presets=NOPE"}, "unknown preset \"NOPE\""},
        {{"--event", "drag 1 1"}, "a drag needs a button held"},
        {{"--event", "key F13"}, "unknown key"},
        {{"--event", "wheel 10 10 1000"}, "notches from -100 to 100 other than 0, not 1000"},
        {{"--event", "wheel 10 10 9999999"}, "whole number of notches"},
        {{"--event", "move 1300 10"}, "outside the editor, which is 1200 x 632 pixels at scale 1"},
        {{"--event", "press 10 10", "--event", "drag 0 -20"}, "(10, -10) is outside the editor"},
    };
    for (const Case& c : bad)
    {
        SCOPED_TRACE(c.messagePart);
        TempDir dir;
        std::vector<std::string> args = c.args;
        // Every case gets a valid --out first, so the failure can only come from the listed
        // arguments.
        args.insert(args.begin(), {"--out", dir.file("x.png")});
        const ToolRun r = runTool(dir, args);
        EXPECT_NE(r.exitCode, 0);
        ASSERT_FALSE(r.err.empty());
        // The first newline must be the final character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // rfind starting at position 0 can only match at the start, so this checks that the
        // message begins with the prefix.
        EXPECT_EQ(r.err.rfind("vellox-shot: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
        // A failed run must leave no file behind, not even a partial picture.
        EXPECT_TRUE(dir.entries().empty());
    }
    // Pictures are PNG files only.
    for (const char* name : {"x.jpg", "x", "x.png.txt"})
    {
        TempDir dir;
        const ToolRun r = runTool(dir, {"--out", dir.file(name)});
        // Only a name ending in .png is accepted, so "x.png.txt" fails just like "x".
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_NE(r.err.find("is no .png file"), std::string::npos) << r.err;
        EXPECT_TRUE(dir.entries().empty());
    }
}

} // namespace
} // namespace vellox::shot
