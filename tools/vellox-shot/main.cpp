// vellox-shot: draws the Vellox editor in a window without a screen and writes what the
// window shows as PNG files. See shotUsageText() in shotoptions.cpp.

#include <cstdio>
#include <exception>
#include <iostream>

#include "engine/version.h"
#include "errors.h"
#include "shot.h"
#include "shotoptions.h"

int main(int argc, char** argv)
{
    using namespace vellox;
    try
    {
        const shot::ShotOptions options = shot::parseShotOptions(argc, argv);
        if (options.help)
        {
            std::cout << shot::shotUsageText();
            return 0;
        }
        if (options.version)
        {
            std::cout << "vellox-shot " << kVelloxVersionText << "\n";
            return 0;
        }
        shot::runShot(options, std::cout);
        std::cout.flush();
        return 0;
    }
    catch (const render::UsageError& e)
    {
        std::fprintf(stderr, "vellox-shot: %s (see --help)\n", e.what());
        return e.exitCode();
    }
    catch (const render::RenderError& e)
    {
        std::fprintf(stderr, "vellox-shot: %s\n", e.what());
        return e.exitCode();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vellox-shot: %s\n", e.what());
        return 1;
    }
}
