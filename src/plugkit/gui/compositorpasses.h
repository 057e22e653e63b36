#pragma once
// The passes of the default compositor. The editor's raw layer paints an opaque background over
// everything the compositor writes, so the lighting result is never seen; the passes light
// the diffuse colour evenly and write it out opaque, which keeps every pixel of a tile defined.

#include "plugkit/gui/compositorpass.h"

namespace plugkit
{

// Adds the diffuse colour of level 0, as light in 0..1, to the accumulation.
class PassDiffuseContribution : public CompositorPass
{
public:
    PassDiffuseContribution() : CompositorPass("PassDiffuseContribution") {}
    void render(int threadIndex, const Box& tile, const CompositorTileBuffers& buffers) override;
};

// Writes the accumulation into the target: each component clamped to 0..1, scaled to 0..255
// and rounded to nearest; alpha 255.
class PassClampAndConvertTo8bit : public CompositorPass
{
public:
    PassClampAndConvertTo8bit() : CompositorPass("PassClampAndConvertTo8bit") {}
    void render(int threadIndex, const Box& tile, const CompositorTileBuffers& buffers) override;
};

} // namespace plugkit
