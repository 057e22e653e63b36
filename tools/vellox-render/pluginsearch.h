#pragma once
// Where vellox-render finds the plug-in, as an installed program must: the bundle given with
// --plugin; else the one in $VELLOX_PLUGIN; else the first that loads of Vellox.vst3 next to
// the program, in ../lib/vst3 beside it, in the build tree the program was built in, in
// ~/.vst3, /usr/local/lib/vst3 and /usr/lib/vst3.

#include <memory>
#include <string>
#include <vector>

#include "pluginmodule.h"

namespace vellox::render
{

struct PluginPlace
{
    std::string path;
    std::string origin;     // "--plugin", "VELLOX_PLUGIN", "next to the program", ...
    bool explicitly = false; // named by the user: its failure is the answer
};

// The places in the order they are tried. Empty texts stand for what is not known (no
// option, no variable, no home folder).
std::vector<PluginPlace> pluginPlaces(const std::string& option, const std::string& variable,
                                      const std::string& programDir, const std::string& buildTree,
                                      const std::string& home);

// Loads the first place that loads. A place named explicitly is the only one tried, and its
// failure is thrown as it is. Otherwise places that do not exist are passed over, and when
// none loads the RenderError lists where it looked (with the reasons of those that failed)
// and names --plugin.
std::unique_ptr<PluginModule> loadPlugin(const std::vector<PluginPlace>& places);

// The places for this program: --plugin's value (empty if not given) and the environment.
std::vector<PluginPlace> pluginPlaces(const std::string& option);

// The folder of the running program, or "" when the system does not say.
std::string programDirectory();

} // namespace vellox::render
