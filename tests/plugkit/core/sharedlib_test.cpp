#include "plugkit/core/sharedlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

using namespace plugkit;

namespace
{

// The system's C math library, by the name the system searches for, and as a death-test
// pattern.
#if defined(_WIN32)
constexpr const char* kMathLibrary = "msvcrt.dll";
constexpr const char* kMathLibraryPattern = "msvcrt\\.dll";
#else
constexpr const char* kMathLibrary = "libm.so.6";
constexpr const char* kMathLibraryPattern = "libm\\.so\\.6";
#endif

double (*gCos)(double) = nullptr;
int (*gAnswer)() = nullptr;

class MathLoader : public SharedLibLoader
{
public:
    explicit MathLoader(const char* symbol) : SharedLibLoader(kMathLibrary), symbol_(symbol) {}

protected:
    void loadSymbols() override { bindFunction(gCos, symbol_); }

private:
    const char* symbol_;
};

// The library built beside the tests (answerlibrary.cpp), opened from wherever it is copied.
class AnswerLoader : public SharedLibLoader
{
public:
    explicit AnswerLoader(const char* path) : SharedLibLoader(path) {}

protected:
    void loadSymbols() override { bindFunction(gAnswer, "plugkitTestAnswer"); }
};

} // namespace

TEST(SharedLibLoader, BindsFunctionsOfTheOpenedLibrary)
{
    MathLoader loader("cos");
    EXPECT_FALSE(loader.isLoaded());
    loader.load();
    EXPECT_TRUE(loader.isLoaded());
    ASSERT_NE(gCos, nullptr);
    EXPECT_EQ(gCos(0.0), 1.0);
    EXPECT_EQ(gCos(2.0), std::cos(2.0));
}

TEST(SharedLibLoader, UnopenableLibraryIsFatal)
{
    class Nothing : public SharedLibLoader
    {
    public:
        Nothing() : SharedLibLoader("/nonexistent/libnothing.so") {}

    protected:
        void loadSymbols() override {}
    };
    Nothing loader;
    EXPECT_DEATH(loader.load(), "cannot open library /nonexistent/libnothing\\.so");
}

TEST(SharedLibLoader, MissingSymbolIsFatal)
{
    MathLoader loader("no_such_function_here");
    EXPECT_DEATH(loader.load(),
                 std::string("symbol no_such_function_here not found in ") + kMathLibraryPattern);
}

TEST(SharedLibLoader, TryLoadReportsWhatLoadWouldFindFatal)
{
    class Nothing : public SharedLibLoader
    {
    public:
        Nothing() : SharedLibLoader("/nonexistent/libnothing.so") {}

    protected:
        void loadSymbols() override {}
    };
    Nothing absent;
    EXPECT_FALSE(absent.tryLoad());
    EXPECT_FALSE(absent.isLoaded());

    MathLoader lacking("no_such_function_here");
    EXPECT_FALSE(lacking.tryLoad());
    EXPECT_FALSE(lacking.isLoaded());

    // A path that is not UTF-8 opens nothing.
    AnswerLoader garbled("plugkit-\xFF\xFE-library");
    EXPECT_FALSE(garbled.tryLoad());

    MathLoader present("cos");
    EXPECT_TRUE(present.tryLoad());
    EXPECT_TRUE(present.isLoaded());
    EXPECT_EQ(gCos(0.0), 1.0);
    EXPECT_TRUE(present.tryLoad()); // already loaded: nothing to do
}

// Paths are UTF-8 on every system: on Windows the loader must hand the system the UTF-16
// form, or a folder name outside the ANSI code page cannot be opened.
TEST(SharedLibLoader, OpensALibraryFromAFolderWithANonASCIIName)
{
    namespace fs = std::filesystem;
    const fs::path built(PLUGKIT_TEST_LIBRARY);
    const fs::path folder = fs::temp_directory_path() / fs::path(u8"plugkit-lädt-ライブラリ");
    fs::create_directories(folder);
    const fs::path copy = folder / built.filename();
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing);

    const std::u8string path = copy.u8string();
    AnswerLoader loader(reinterpret_cast<const char*>(path.c_str()));
    loader.load();
    ASSERT_NE(gAnswer, nullptr);
    EXPECT_EQ(gAnswer(), 42);

    // Windows keeps a loaded library's file; the copy is then replaced by the next run.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
