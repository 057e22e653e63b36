/*
 * Builds a multipass compositor with two passes: diffuse contribution, then clamping and
 * conversion to 8 bits.
 */
#include "plugkit/gui/pbrcompositor.h"

#include "plugkit/core/memory.h"
#include "plugkit/gui/compositorpasses.h"

namespace plugkit
{

PBRCompositor::PBRCompositor(const CompositorCreationContext& context)
    : MultipassCompositor(context)
{
    addPass(mallocNew<PassDiffuseContribution>());
    addPass(mallocNew<PassClampAndConvertTo8bit>());
}

} // namespace plugkit
