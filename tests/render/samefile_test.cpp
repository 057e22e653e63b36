/*
 * Checks that sameFile decides by the file a path reaches, not by how the path is spelled. The
 * test changes into the temporary directory so that relative paths resolve there, and changes back
 * at the end. Dot segments, doubled slashes, absolute paths, "..", hard links and symbolic links
 * all match the same file, while a different file does not. Two paths that do not exist yet match
 * only when they name the same location. "-" matches only "-".
 */
#include "samefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tempdir.h"

namespace vellox::render
{
namespace
{

namespace fs = std::filesystem;

TEST(SameFile, IdentityNotText)
{
    TempDir dir;
    fs::create_directories(dir.file("op"));
    std::ofstream(dir.file("op/s3.wav")) << "x";
    std::ofstream(dir.file("op/other.wav")) << "x";
    fs::create_hard_link(dir.file("op/s3.wav"), dir.file("hard.wav"));
    fs::create_symlink(dir.file("op/s3.wav"), dir.file("soft.wav"));
    const std::string cwd = fs::current_path();
    // The relative paths in the cases below resolve against this directory.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    const std::string absolute = dir.file("op/s3.wav");
    const Case cases[] = {
        {"op/s3.wav", "./op/s3.wav", true},
        {"op/s3.wav", "op//s3.wav", true},
        {"op/s3.wav", absolute.c_str(), true},
        {"op/../op/s3.wav", "op/s3.wav", true},
        {"hard.wav", "op/s3.wav", true},
        {"soft.wav", "op/s3.wav", true},
        {"op/other.wav", "op/s3.wav", false},
        {"new.wav", "./new.wav", true},     // neither exists yet
        {"new.wav", "op/new.wav", false},
        {"-", "-", true},
        {"-", "op/s3.wav", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // The original working directory is restored so later tests see the directory they started in.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

} // namespace
} // namespace vellox::render
