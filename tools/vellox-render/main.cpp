// vellox-render: renders a sound file, or the built-in demo, through the Vellox VST3 plug-in
// as a DAW would, and reports levels and speed. See usageText() in options.cpp.

#include <cstdio>
#include <exception>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/version.h"
#include "errors.h"
#include "options.h"
#include "render.h"

namespace
{

// True when `path` is "-" or the file standard output already is (/dev/stdout, /dev/fd/1).
bool isStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat a, b;
    return !path.empty() && stat(path.c_str(), &a) == 0 && fstat(STDOUT_FILENO, &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace vellox::render;
    try
    {
        Options options = parseOptions(argc, argv);
        if (options.help)
        {
            std::cout << usageText();
            return 0;
        }
        if (options.version)
        {
            std::cout << "vellox-render " << vellox::kVelloxVersionText << "\n";
            return 0;
        }
        // When the sound or the state goes to standard output, the texts go to standard error.
        const bool textsToError = isStandardOutput(options.output) || isStandardOutput(options.stateOut);
        run(options, textsToError ? std::cerr : std::cout, std::cerr);
        std::cout.flush();
        return 0;
    }
    catch (const UsageError& e)
    {
        std::fprintf(stderr, "vellox-render: %s (see --help)\n", e.what());
        return e.exitCode();
    }
    catch (const RenderError& e)
    {
        std::fprintf(stderr, "vellox-render: %s\n", e.what());
        return e.exitCode();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vellox-render: %s\n", e.what());
        return 1;
    }
}
