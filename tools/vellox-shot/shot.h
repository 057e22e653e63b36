#pragma once
// What vellox-shot does with its options: the pictures, taken each in a fresh editor, and
// the files they go to.

#include <ostream>
#include <string>
#include <vector>

#include "editorshot.h"
#include "shotoptions.h"

namespace vellox::shot
{

// The picture the options ask for at scale s: a new editor with the settings, opened at s,
// the events in order (a frame after each), the meter blocks and one more frame.
Picture takePicture(const ShotOptions& options, float scale);

// "780x411.png" for a picture of that size.
std::string pictureFileName(const Picture& picture);

// Takes every picture the options ask for and writes it; says on `log` what was written.
// Throws render::RenderError (or UsageError) before any file appears.
void runShot(const ShotOptions& options, std::ostream& log);

} // namespace vellox::shot
