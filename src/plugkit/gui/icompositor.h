#pragma once
// ICompositor: turns the three maps of the lighting layer (diffuse and material RGBA, depth L16)
// into an RGBA picture, tile by tile. The editor root asks its buildCompositor for one, sizes
// it on every resize and hands it the frame's composite tiles.

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/mipmap.h"

namespace plugkit
{

class IProfiler;
class ThreadPool;

// What a compositor is built with.
struct CompositorCreationContext
{
    ThreadPool* threadPool = nullptr; // the editor's worker pool; none runs every tile here
};

class ICompositor
{
public:
    virtual ~ICompositor() = default;

    // [main thread] Prepares for maps of width x height composited in tiles of at most
    // maxTileWidth x maxTileHeight.
    virtual void resizeBuffers(int32_t width, int32_t height, int32_t maxTileWidth,
                               int32_t maxTileHeight) = 0;

    // [main thread] Writes every pixel of every tile of `target` (tiles in target coordinates,
    // each at most the maximum tile size, clipped to the target), running tiles in parallel
    // on the worker pool; returns when all are written. Pixels outside the tiles are left
    // alone. The maps' level 0 has the target's size.
    virtual void compositeTile(ImageRef<RGBA> target, const Vec<Box>& tiles,
                               Mipmap<RGBA>& diffuseMap, Mipmap<RGBA>& materialMap,
                               Mipmap<L16>& depthMap, IProfiler* profiler) = 0;
};

} // namespace plugkit
