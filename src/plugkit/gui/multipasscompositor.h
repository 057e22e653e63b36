#pragma once
// MultipassCompositor: an ICompositor that runs an ordered list of passes over each tile, the
// tiles spread over the editor's worker pool. Each worker thread has its own scratch images,
// sized to the maximum tile.

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/gui/compositorpass.h"
#include "plugkit/gui/icompositor.h"

namespace plugkit
{

class MultipassCompositor : public ICompositor
{
public:
    explicit MultipassCompositor(const CompositorCreationContext& context);
    ~MultipassCompositor() override;
    MultipassCompositor(const MultipassCompositor&) = delete;
    MultipassCompositor& operator=(const MultipassCompositor&) = delete;

    // Appends a pass, which the compositor then owns (created with mallocNew).
    void addPass(CompositorPass* pass);
    int32_t numPasses() const { return int32_t(passes_.length()); }
    CompositorPass* pass(int32_t index) const { return passes_[size_t(index)]; }

    void resizeBuffers(int32_t width, int32_t height, int32_t maxTileWidth,
                       int32_t maxTileHeight) override;

    // A tile larger than the maximum tile size is a programming error (fatal): it would not fit
    // the scratch images.
    void compositeTile(ImageRef<RGBA> target, const Vec<Box>& tiles, Mipmap<RGBA>& diffuseMap,
                       Mipmap<RGBA>& materialMap, Mipmap<L16>& depthMap,
                       IProfiler* profiler) override;

private:
    struct ThreadScratch
    {
        OwnedImage<RGBf> accumulation;
        OwnedImage<RGBAf> rgba;
        OwnedImage<Lf> luminance;
    };

    void renderTile(int threadIndex, const Box& tile, const CompositorTileBuffers& shared);

    ThreadPool* threadPool_;
    Vec<CompositorPass*> passes_;
    Vec<ThreadScratch*> scratch_; // one per worker thread
    int32_t maxTileWidth_ = 0;
    int32_t maxTileHeight_ = 0;
};

} // namespace plugkit
