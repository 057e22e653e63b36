#pragma once
// ContentScale: the host's content scale factor (IPlugViewContentScaleSupport) turned into an
// editor size. The editor is drawn at its own sizes, never scaled afterwards: a factor picks
// the largest valid size that fits in the default size times the factor (for the product's
// six scales: the largest whose width is not above 1200 x factor). A factor of 1 or below
// picks nothing, and the size the editor has (or the musician chose) stays.
//
// The instance keeps the factor last applied, so a host that sends the same factor again
// (each time it opens the editor) does not undo a size chosen with the grip since; only a
// different factor picks a size again.

#include "plugkit/client/igraphics.h"

namespace plugkit
{

// A factor a host may send: finite and above 0.
bool isUsableContentScale(float factor);

// The size `factor` picks for `graphics`; false when it picks none (a factor of 1 or below, or
// not usable).
bool contentScaleSize(IGraphics* graphics, float factor, int* width, int* height);

class ContentScale
{
public:
    // [main thread] Records a usable factor; true when it differs from the one last recorded
    // (the first one differs from none).
    bool change(float factor);
    float factor() const { return factor_; }

private:
    float factor_ = 0.0f; // none yet
};

} // namespace plugkit
