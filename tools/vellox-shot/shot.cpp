/*
 * Carries out a run of vellox-shot. Each picture comes from its own EditorShot, which is built,
 * given the settings, opened at one scale, driven by the events and meters, and then read. All
 * pictures are taken before any file is named or written; with --all-scales the folder is made
 * between those two steps.
 */
#include "shot.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "editor/layout.h"
#include "errors.h"
#include "pngfile.h"

namespace vellox::shot
{

Picture takePicture(const ShotOptions& options, float scale)
{
    EditorShot shot;
    shot.applySettings(options.preset, options.sets);
    shot.open(scale);
    for (const ShotEvent& e : options.events)
        shot.run(e);
    // Meters are fed only when a level was given. Without one, the picture shows the frame drawn
    // after the last event, or the first frame when there are no events.
    if (options.meterIn || options.meterOut)
        shot.feedMeters(options.meterIn, options.meterOut);
    return shot.picture();
}

std::string pictureFileName(const Picture& picture)
{
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + ".png";
}

void runShot(const ShotOptions& options, std::ostream& log)
{
    // The whole event list is checked first, so a bad drag fails before any editor is made.
    checkEventSequence(options.events);
    std::vector<std::string> paths;
    std::vector<Picture> pictures;
    if (!options.allScales)
    {
        pictures.push_back(takePicture(options, options.scale));
        paths.push_back(options.out);
    }
    else
    {
        for (float s : kLayoutScales)
            pictures.push_back(takePicture(options, s));
        // An existing folder is accepted; any other mkdir failure stops the run before a file is
        // written.
        if (mkdir(options.out.c_str(), 0777) != 0 && errno != EEXIST)
            throw render::RenderError("cannot create the folder \"" + options.out +
                                      "\": " + std::strerror(errno));
        for (const Picture& p : pictures)
            paths.push_back(options.out + "/" + pictureFileName(p));
    }
    writePNGFiles(paths, pictures);
    for (size_t i = 0; i < paths.size(); ++i)
        log << paths[i] << " (" << pictures[i].width << " x " << pictures[i].height << ")\n";
}

} // namespace vellox::shot
