/*
 * Runs a list of owned passes over tiles of a target image, in parallel when a thread pool exists,
 * with each thread drawing into its own scratch images. resizeBuffers must come before
 * compositeTile: it records the maximum tile size that compositeTile checks, and it sizes the
 * scratch images and every pass to that size. For each tile, renderTile clips it to the target and
 * clears the accumulation image. It then calls every enabled pass, in the order added, with
 * buffers that join the shared maps and that thread's scratch.
 */
#include "plugkit/gui/multipasscompositor.h"

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/threadpool.h"
#include "plugkit/graphics/fillcopy.h"

namespace plugkit
{

MultipassCompositor::MultipassCompositor(const CompositorCreationContext& context)
    : threadPool_(context.threadPool)
{
    // There is one scratch set per pool thread, or a single set for the inline path, which always
    // passes thread index 0.
    const int32_t threads = threadPool_ ? threadPool_->numThreads() : 1;
    for (int32_t i = 0; i < threads; ++i)
        scratch_.pushBack(mallocNew<ThreadScratch>());
}

MultipassCompositor::~MultipassCompositor()
{
    for (CompositorPass* pass : passes_)
        destroyFree(pass);
    for (ThreadScratch* scratch : scratch_)
        destroyFree(scratch);
}

void MultipassCompositor::addPass(CompositorPass* pass)
{
    passes_.pushBack(pass);
}

void MultipassCompositor::resizeBuffers(int32_t width, int32_t height, int32_t maxTileWidth,
                                        int32_t maxTileHeight)
{
    if (maxTileWidth < 0 || maxTileHeight < 0)
        fatalError("compositor sized with a negative tile size");
    maxTileWidth_ = maxTileWidth;
    maxTileHeight_ = maxTileHeight;
    for (ThreadScratch* s : scratch_)
    {
        s->accumulation.size(maxTileWidth, maxTileHeight);
        s->rgba.size(maxTileWidth, maxTileHeight, 0, 16);
        s->luminance.size(maxTileWidth, maxTileHeight);
    }
    for (CompositorPass* pass : passes_)
        pass->resizeBuffers(width, height, maxTileWidth, maxTileHeight);
}

void MultipassCompositor::compositeTile(ImageRef<RGBA> target, const Vec<Box>& tiles,
                                        Mipmap<RGBA>& diffuseMap, Mipmap<RGBA>& materialMap,
                                        Mipmap<L16>& depthMap, IProfiler* profiler)
{
    (void)profiler; // no profiling hooks in this compositor
    if (tiles.empty())
        return;
    for (const Box& tile : tiles)
        if (tile.width() > maxTileWidth_ || tile.height() > maxTileHeight_)
            fatalError("compositor tile larger than the size its buffers were made for");

    CompositorTileBuffers shared;
    shared.target = target;
    shared.diffuseMap = &diffuseMap;
    shared.materialMap = &materialMap;
    shared.depthMap = &depthMap;

    auto task = [&](int item, int threadIndex) { renderTile(threadIndex, tiles[size_t(item)], shared); };
    if (threadPool_ == nullptr)
    {
        for (size_t i = 0; i < tiles.length(); ++i)
            task(int(i), 0);
        return;
    }
    threadPool_->parallelFor(int(tiles.length()), task);
}

void MultipassCompositor::renderTile(int threadIndex, const Box& tileIn,
                                     const CompositorTileBuffers& shared)
{
    // Clipping can shrink a tile that reaches past the target, or empty it entirely.
    const Box tile = tileIn.clip(shared.target.width, shared.target.height);
    if (tile.empty())
        return;
    ThreadScratch& s = *scratch_[size_t(threadIndex)];
    CompositorTileBuffers buffers = shared;
    buffers.accumulation = &s.accumulation;
    buffers.scratchRGBA = &s.rgba;
    buffers.scratchL = &s.luminance;
    // Only the tile-sized corner of the accumulation image is cleared. Scratch images are sized to
    // the maximum tile, so passes address them from the origin.
    fillBox<RGBf>(s.accumulation, Box{{0, 0}, {tile.width(), tile.height()}}, RGBf{});
    for (CompositorPass* pass : passes_)
        if (pass->enabled())
            pass->render(threadIndex, tile, buffers);
}

} // namespace plugkit
