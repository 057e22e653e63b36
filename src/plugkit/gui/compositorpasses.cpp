/*
 * Two compositor passes work on one tile: the first adds level 0 of the diffuse map, scaled to
 * 0..1, into the thread's accumulation, and the last turns the accumulation into opaque 8-bit
 * target pixels over the whole tile.
 */
#include "plugkit/gui/compositorpasses.h"

#include <algorithm>

namespace plugkit
{

namespace
{

// Values are clamped to 0..1 and then rounded half up: 0.5 gives 0.5 x 255 + 0.5 = 128, and
// anything at or above 1 gives 255.5, which truncates to 255.
uint8_t toByte(float v)
{
    // The negated test also sends NaN to 0.
    if (!(v > 0.0f))
        return 0;
    return uint8_t(std::min(v, 1.0f) * 255.0f + 0.5f);
}

} // namespace

void PassDiffuseContribution::render(int, const Box& tile, const CompositorTileBuffers& buffers)
{
    const OwnedImage<RGBA>& diffuse = buffers.diffuseMap->level(0);
    // Only the part of the tile that the map covers contributes.
    const Box area = tile.clip(diffuse.width(), diffuse.height());
    constexpr float scale = 1.0f / 255.0f;
    for (int32_t y = area.min.y; y < area.max.y; ++y)
    {
        const RGBA* in = diffuse.scanline(y);
        // The row pointer is shifted left by the tile's origin, so indexing it with target x
        // reaches accumulation column x - tile.min.x.
        RGBf* light = buffers.accumulation->scanline(y - tile.min.y) - tile.min.x;
        for (int32_t x = area.min.x; x < area.max.x; ++x)
        {
            light[x].r += float(in[x].r) * scale;
            light[x].g += float(in[x].g) * scale;
            light[x].b += float(in[x].b) * scale;
        }
    }
}

void PassClampAndConvertTo8bit::render(int, const Box& tile, const CompositorTileBuffers& buffers)
{
    for (int32_t y = tile.min.y; y < tile.max.y; ++y)
    {
        const RGBf* light = buffers.accumulation->scanline(y - tile.min.y);
        RGBA* out = buffers.target.scanline(y) + tile.min.x;
        for (int32_t x = 0; x < tile.width(); ++x)
            out[x] = RGBA{toByte(light[x].r), toByte(light[x].g), toByte(light[x].b), 255};
    }
}

} // namespace plugkit
