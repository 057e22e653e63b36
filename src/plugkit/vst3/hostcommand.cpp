/*
 * Forwards the editor's parameter edits to the host's component handler, with the parameter index
 * as its ID, and resize requests to the host's plug frame for the view it was given to; editor
 * ticks and host queries go to the owning VST3Client.
 */
#include "plugkit/vst3/hostcommand.h"

#include "plugkit/vst3/vst3client.h"

namespace plugkit
{

void VST3HostCommand::beginParamEdit(int index)
{
    if (vst3::IComponentHandler* handler = instance_->componentHandler())
        handler->beginEdit(vst3::ParamID(index));
}

void VST3HostCommand::paramAutomate(int index, float normalizedValue)
{
    if (vst3::IComponentHandler* handler = instance_->componentHandler())
        handler->performEdit(vst3::ParamID(index), double(normalizedValue));
}

void VST3HostCommand::endParamEdit(int index)
{
    if (vst3::IComponentHandler* handler = instance_->componentHandler())
        handler->endEdit(vst3::ParamID(index));
}

bool VST3HostCommand::requestResize(int width, int height)
{
    vst3::IPlugFrame* frame = instance_->plugFrame();
    vst3::IPlugView* view = instance_->frameView();
    // With no frame, or no view it was set for, there is nothing to ask, so the request reports
    // false.
    if (frame == nullptr || view == nullptr)
        return false;
    // The rectangle starts at the origin, so right and bottom are the width and height.
    vst3::ViewRect rect{0, 0, width, height};
    return frame->resizeView(view, &rect) == vst3::kResultOk;
}

bool VST3HostCommand::notifyResized()
{
    // Nothing is sent to the host here; the caller always gets false.
    return false;
}

void VST3HostCommand::onEditorTimer()
{
    instance_->editorTick();
}

DAW VST3HostCommand::getDAW()
{
    return instance_->daw();
}

PluginFormat VST3HostCommand::getPluginFormat()
{
    return PluginFormat::VST3;
}

} // namespace plugkit
