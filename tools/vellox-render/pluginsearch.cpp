/*
 * Builds the ordered list of places to look for the plug-in bundle and loads the first one that
 * works. The five-argument pluginPlaces takes every input as a string so it can be called with
 * chosen values; the one-argument form fills them from the environment, the program's folder and
 * the build tree. loadPlugin walks that list, and programDirectory finds the running executable's
 * folder for both the list and the build-tree lookup.
 */
#include "pluginsearch.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "errors.h"

namespace vellox::render
{

namespace
{

constexpr const char* kBundleName = "Vellox.vst3";

// The bundle of the build tree this program was built in, found from where the program is
// (no build path is compiled in: a packaged program carries none); empty when the program
// is not in a build tree.
std::string buildTreePlugin(const std::string& programDir)
{
#ifdef VELLOX_RENDER_BUILD_ROOT
    // VELLOX_RENDER_BUILD_ROOT is taken relative to the program folder; the bundle is offered only
    // where that root holds a CMakeCache.txt, so a program copied out of its build tree gets none.
    if (programDir.empty())
        return "";
    const std::string root = programDir + "/" + VELLOX_RENDER_BUILD_ROOT;
    struct stat st;
    if (stat((root + "/CMakeCache.txt").c_str(), &st) != 0)
        return "";
    return root + "/" + kBundleName;
#else
    (void)programDir;
    return "";
#endif
}

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

} // namespace

std::vector<PluginPlace> pluginPlaces(const std::string& option, const std::string& variable,
                                      const std::string& programDir, const std::string& buildTree,
                                      const std::string& home)
{
    // An option or variable gives a one-place list marked explicit, so nothing else is searched;
    // the option wins when both are set.
    if (!option.empty())
        return {{option, "--plugin", true}};
    if (!variable.empty())
        return {{variable, "VELLOX_PLUGIN", true}};
    std::vector<PluginPlace> places;
    if (!programDir.empty())
    {
        places.push_back({programDir + "/" + kBundleName, "next to the program", false});
        places.push_back({programDir + "/../lib/vst3/" + kBundleName, "in ../lib/vst3 beside the program", false});
    }
    if (!buildTree.empty())
        places.push_back({buildTree, "in the build tree", false});
    if (!home.empty())
        places.push_back({home + "/.vst3/" + kBundleName, "in ~/.vst3", false});
    // The two system folders have an empty origin and end every list that is searched.
    places.push_back({std::string("/usr/local/lib/vst3/") + kBundleName, "", false});
    places.push_back({std::string("/usr/lib/vst3/") + kBundleName, "", false});
    return places;
}

std::vector<PluginPlace> pluginPlaces(const std::string& option)
{
    const std::string programDir = programDirectory();
    return pluginPlaces(option, environment("VELLOX_PLUGIN"), programDir, buildTreePlugin(programDir),
                        environment("HOME"));
}

std::unique_ptr<PluginModule> loadPlugin(const std::vector<PluginPlace>& places)
{
    std::string looked;
    for (const PluginPlace& place : places)
    {
        // An explicit place either loads or throws, so the loop never reaches a second place. A
        // --plugin failure is thrown unchanged; any other explicit origin is appended to the
        // message.
        if (place.explicitly)
        {
            try
            {
                return std::make_unique<PluginModule>(place.path);
            }
            catch (const RenderError& e)
            {
                if (place.origin == "--plugin")
                    throw;
                throw RenderError(std::string(e.what()) + " (the path in " + place.origin + ")");
            }
        }
        // Every place is listed, even missing ones; only existing ones are tried, and a failing
        // one adds its reason in parentheses, as in "/a/Vellox.vst3, /b/Vellox.vst3 (reason)".
        looked += (looked.empty() ? "" : ", ") + place.path;
        struct stat st;
        if (stat(place.path.c_str(), &st) != 0)
            continue;
        try
        {
            return std::make_unique<PluginModule>(place.path);
        }
        catch (const RenderError& e)
        {
            looked += std::string(" (") + e.what() + ")";
        }
    }
    throw RenderError("no Vellox plug-in found: looked for " + std::string(kBundleName) + " at " + looked +
                      "; give its path with --plugin PATH or in VELLOX_PLUGIN");
}

std::string programDirectory()
{
    std::string exe;
#if defined(__APPLE__)
    char buffer[PATH_MAX];
    uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) == 0)
    {
        char real[PATH_MAX];
        exe = realpath(buffer, real) != nullptr ? real : buffer;
    }
#else
    char buffer[PATH_MAX];
    // readlink writes no terminating zero and returns the length, so exactly n bytes are taken; a
    // result of 0 or -1 leaves exe empty and the answer "".
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        exe.assign(buffer, size_t(n));
#endif
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return "";
    // A program at the root, such as "/vr", gives "/" rather than an empty text; "/usr/bin/vr"
    // gives "/usr/bin".
    return slash == 0 ? "/" : exe.substr(0, slash);
}

} // namespace vellox::render
