#pragma once
// Mip regeneration of the lighting layer after its elements redrew some areas of level 0.

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/mipmap.h"

namespace plugkit
{

// For each area (level-0 coordinates), in order:
// - diffuse map: level 1 rebuilt from level 0 with generateLevelBoxAlphaCovIntoPremulRGBA,
//   then every further level from the one before with generateLevelBoxRGBA, each over the
//   area scaled down to that level;
// - depth map: the borders of level 0 touching the area replicated, then every further level
//   box-filtered from the one before over the area scaled down alike.
// Levels missing from a stack are skipped.
void regenerateLightingMipmaps(Mipmap<RGBA>& diffuseMap, Mipmap<L16>& depthMap,
                               const Vec<Box>& areas);

} // namespace plugkit
