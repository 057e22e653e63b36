/*
 * Checks how pluginPlaces turns its five inputs into an ordered list of candidate plug-in paths,
 * and what loadPlugin reports when no candidate loads. The expected lists show that a non-empty
 * first argument, or failing that a non-empty second one, is returned as the only place. Otherwise
 * the third argument yields the bundle beside it and in ../lib/vst3, the fourth is used as it
 * stands, and the fifth gains .vst3/Vellox.vst3. The two system directories end every such list.
 * loadPlugin is fed PluginPlace values built by hand, so its message can be checked without the
 * real search.
 */
#include "pluginsearch.h"

#include <gtest/gtest.h>

#include "errors.h"
#include "tempdir.h"

namespace vellox::render
{
namespace
{

// Keeps only the path of each place, so whole lists can be compared with a single EXPECT_EQ.
std::vector<std::string> paths(const std::vector<PluginPlace>& places)
{
    std::vector<std::string> p;
    for (const PluginPlace& place : places)
        p.push_back(place.path);
    return p;
}

TEST(PluginSearch, TheOrderOfThePlaces)
{
    EXPECT_EQ(paths(pluginPlaces("a.vst3", "b.vst3", "/opt/bin", "/build/V.so", "/home/u")),
              std::vector<std::string>{"a.vst3"});
    EXPECT_EQ(paths(pluginPlaces("", "b.vst3", "/opt/bin", "/build/V.so", "/home/u")),
              std::vector<std::string>{"b.vst3"});
    EXPECT_EQ(paths(pluginPlaces("", "", "/opt/bin", "/build/V.so", "/home/u")),
              (std::vector<std::string>{"/opt/bin/Vellox.vst3", "/opt/bin/../lib/vst3/Vellox.vst3",
                                        "/build/V.so", "/home/u/.vst3/Vellox.vst3",
                                        "/usr/local/lib/vst3/Vellox.vst3", "/usr/lib/vst3/Vellox.vst3"}));
    // With every input empty, only the two system directories remain, in this order.
    EXPECT_EQ(paths(pluginPlaces("", "", "", "", "")),
              (std::vector<std::string>{"/usr/local/lib/vst3/Vellox.vst3", "/usr/lib/vst3/Vellox.vst3"}));
}

TEST(PluginSearch, WhenNoneLoadsTheMessageSaysWhereItLooked)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("bin/Vellox.vst3"));  // a bundle without module
    const std::vector<PluginPlace> places = {
        {dir.file("bin/Vellox.vst3"), "next to the program", false},
        {dir.file("nowhere/Vellox.vst3"), "in ~/.vst3", false},
    };
    try
    {
        loadPlugin(places);
        ADD_FAILURE() << "loaded";
    }
    catch (const RenderError& e)
    {
        const std::string m = e.what();
        EXPECT_NE(m.find(dir.file("bin/Vellox.vst3") + " (cannot load plug-in"), std::string::npos) << m;
        EXPECT_NE(m.find(dir.file("nowhere/Vellox.vst3")), std::string::npos) << m;
        EXPECT_NE(m.find("--plugin"), std::string::npos) << m;
        // The message names every place tried and the --plugin option, and still fits on one line.
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }

    // A place the user named fails with its own reason.
    try
    {
        loadPlugin({{dir.file("nowhere.vst3"), "VELLOX_PLUGIN", true}, places[0]});
        ADD_FAILURE() << "loaded";
    }
    catch (const RenderError& e)
    {
        EXPECT_NE(std::string(e.what()).find("VELLOX_PLUGIN"), std::string::npos) << e.what();
        // A failure at a place the user named reports that place's label rather than a list of
        // where it looked.
        EXPECT_EQ(std::string(e.what()).find("looked"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace vellox::render
