#pragma once
// CompositorPass: one step of a multipass compositor. For each tile the compositor zeroes the
// calling thread's light accumulation over the tile, then every enabled pass renders the tile
// in order; the last pass writes the target.

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/mipmap.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{

// What a pass reads and writes for one tile. The scratch images belong to the rendering
// thread and are addressed in tile coordinates: pixel (0, 0) is the tile's top-left corner.
struct CompositorTileBuffers
{
    ImageRef<RGBA> target; // the whole target picture
    Mipmap<RGBA>* diffuseMap = nullptr;
    Mipmap<RGBA>* materialMap = nullptr;
    Mipmap<L16>* depthMap = nullptr;
    OwnedImage<RGBf>* accumulation = nullptr; // light gathered so far, zeroed over the tile
    OwnedImage<RGBAf>* scratchRGBA = nullptr; // rows 16-byte aligned
    OwnedImage<Lf>* scratchL = nullptr;
};

class CompositorPass
{
public:
    explicit CompositorPass(const char* name) : name_(name) {}
    virtual ~CompositorPass() = default;
    CompositorPass(const CompositorPass&) = delete;
    CompositorPass& operator=(const CompositorPass&) = delete;

    const char* name() const { return name_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // [main thread] Called by the compositor's resizeBuffers.
    virtual void resizeBuffers(int32_t width, int32_t height, int32_t maxTileWidth,
                               int32_t maxTileHeight)
    {
        (void)width, (void)height, (void)maxTileWidth, (void)maxTileHeight;
    }

    // [worker thread] Renders `tile` (target coordinates). Several threads render different
    // tiles at once, each with its own scratch images.
    virtual void render(int threadIndex, const Box& tile, const CompositorTileBuffers& buffers) = 0;

private:
    const char* name_;
    bool enabled_ = true;
};

} // namespace plugkit
