#pragma once
// PBRCompositor: the compositor the editor root builds by default, a MultipassCompositor with
// the passes PassDiffuseContribution and PassClampAndConvertTo8bit, in that order.

#include "plugkit/gui/multipasscompositor.h"

namespace plugkit
{

class PBRCompositor : public MultipassCompositor
{
public:
    explicit PBRCompositor(const CompositorCreationContext& context);
};

} // namespace plugkit
