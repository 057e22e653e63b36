/*
 * Rebuilds the coarser mip levels of the diffuse and depth stacks over each area just redrawn at
 * level 0. Each step's returned box becomes the input box for the next level.
 */
#include "plugkit/gui/lightingmipmaps.h"

#include "plugkit/graphics/replicateborders.h"

namespace plugkit
{

void regenerateLightingMipmaps(Mipmap<RGBA>& diffuseMap, Mipmap<L16>& depthMap,
                               const Vec<Box>& areas)
{
    for (const Box& area : areas)
    {
        Box below = area;
        for (int32_t k = 0; k + 1 < diffuseMap.numLevels(); ++k)
        {
            ImageRef<RGBA> previous = diffuseMap.level(k), next = diffuseMap.level(k + 1);
            below = k == 0 ? generateLevelBoxAlphaCovIntoPremulRGBA(previous, next, below)
                           : generateLevelBoxRGBA(previous, next, below);
        }

        if (depthMap.numLevels() > 0)
            replicateBordersTouching(depthMap.level(0), area);
        // The depth chain restarts from the level-0 area, because below now holds a box in coarse
        // diffuse-level coordinates.
        below = area;
        for (int32_t k = 0; k + 1 < depthMap.numLevels(); ++k)
            below = generateLevelBoxL16(depthMap.level(k), depthMap.level(k + 1), below);
    }
}

} // namespace plugkit
