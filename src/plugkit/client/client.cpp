/*
 * Carries a product's plug-in instance from construction to destruction. buildClient collects the
 * product's info, channel layouts, parameters and presets once; the host-facing entry points then
 * feed audio, MIDI and program changes into the product's reset, processAudio and state overrides;
 * the destructor frees what the build made. Audio passes through splitAndProcess, which cuts host
 * buffers into blocks no longer than the block limit. For each block it hands due input MIDI to
 * processAudio and moves due output MIDI into midiOut_. The editor object is shared with the audio
 * thread through the graphicsAvailable_ flag rather than through a lock.
 */
#include "plugkit/client/client.h"

#include <cstdlib>
#include <utility>

#include "plugkit/client/preset.h"
#include "plugkit/client/presetbank.h"
#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

// Processor hint for busy-wait loops on x86; on other targets the body is empty and the caller's
// loop simply spins.
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

Client::Client() = default;

void Client::buildClient()
{
    if (built_)
        fatalError("buildClient called twice");
    built_ = true;

    info_ = buildPluginInfo();
    legalIOs_ = buildLegalIO();
    params_ = buildParameters();
    // Index equality lets setParameterFromHost and param() reach a parameter by position with no
    // lookup.
    for (size_t i = 0; i < params_.length(); ++i)
    {
        if (params_[i]->index() != int(i))
            fatalError("parameter i must have index i");
        params_[i]->setOwner(this);
    }
    maxFramesInProcess_ = maxFramesInProcess();

    // Sizing the pointer vectors for the largest legal layout lets processing run before any
    // resetFromHost; for example, layouts of 2 in / 2 out and 1 in / 4 out give maxima of 2 inputs
    // and 4 outputs.
    for (const LegalIO& io : legalIOs_)
    {
        if (io.numInputChannels > maxInputs_)
            maxInputs_ = io.numInputChannels;
        if (io.numOutputChannels > maxOutputs_)
            maxOutputs_ = io.numOutputChannels;
    }
    sizeChannelPointers(maxInputs_, maxOutputs_);

    midiInputQueue_.initialize();
    midiOutputQueue_.initialize();
    // The lock is created only here, so every user of it first checks sendsMIDI and returns
    // otherwise.
    if (info_.sendsMIDI)
        makeMutex(midiFromUILock_);

    // Must run before buildPresets, because makeDefaultPreset copies defaultState_.
    saveState(defaultState_);

    Vec<Preset*> presets = buildPresets();
    presetBank_ = mallocNew<PresetBank>(this, std::move(presets));
}

void Client::destroyOwnedObjects()
{
    // If no editor was ever created, the flag was never raised and there is nothing to wait for.
    if (graphics_ != nullptr)
    {
        // The audio thread may be using the editor: wait for it to give the flag back, and
        // never give it back ourselves.
        for (;;)
        {
            bool available = true;
            // The weak form may fail spuriously, which the surrounding loop absorbs.
            if (graphicsAvailable_.compare_exchange_weak(available, false,
                                                         std::memory_order_acquire))
                break;
            spinPause();
        }
        destroyFree(graphics_);
        graphics_ = nullptr;
    }
    destroyFree(presetBank_);
    for (Parameter* p : params_)
        destroyFree(p);
}

void Client::appendMIDIFromUI(const MidiMessage* messages, int count)
{
    if (!info_.sendsMIDI || count <= 0)
        return;
    MutexLocker locker(midiFromUILock_);
    midiFromUI_.pushBack(messages, size_t(count));
}

void Client::moveMIDIFromUIToOutputQueue()
{
    if (!info_.sendsMIDI)
        return;
    MutexLocker locker(midiFromUILock_);
    // Each message is a copy whose offset is shifted by the output queue's elapsed frames, the
    // same shift sendMIDIMessage applies; the source list is then emptied under the same lock.
    for (MidiMessage m : midiFromUI_)
    {
        m.offset += midiOutputQueue_.framesElapsed();
        midiOutputQueue_.insertElement(m);
    }
    midiFromUI_.clearContents();
}

void Client::processBlock(const float* const* inputs, float* const* outputs, int frames,
                          TimeInfo info)
{
    if (info_.receivesMIDI)
    {
        // Cleared first so that processAudio sees only the messages due inside this block, not
        // leftovers from the previous one.
        midiInputForBlock_.clearContents();
        midiInputQueue_.moveDueMessages(frames, midiInputForBlock_);
    }
    processAudio(inputs, outputs, frames, info);
    if (info_.sendsMIDI)
        midiOutputQueue_.moveDueMessages(frames, midiOut_);
}

void Client::splitAndProcess(const float* const* inputs, float* const* outputs, int frames,
                             TimeInfo info, bool doNotSplit)
{
    // A limit of zero or less means no limit.
    if (maxFramesInProcess_ <= 0 || doNotSplit)
    {
        processBlock(inputs, outputs, frames, info);
        return;
    }
    // The pointers are copied into owned vectors because the host's arrays are read-only here, and
    // the copies must advance from block to block.
    for (int32_t c = 0; c < numInputs_; ++c)
        blockInputs_[size_t(c)] = inputs[c];
    for (int32_t c = 0; c < numOutputs_; ++c)
        blockOutputs_[size_t(c)] = outputs[c];
    // Example: 1000 frames with a limit of 256 run as blocks of 256, 256, 256 and 232, with
    // timeInSamples rising by each block's length.
    int remaining = frames;
    while (remaining > 0)
    {
        int block = remaining < maxFramesInProcess_ ? remaining : maxFramesInProcess_;
        processBlock(blockInputs_.ptr(), blockOutputs_.ptr(), block, info);
        for (int32_t c = 0; c < numInputs_; ++c)
            blockInputs_[size_t(c)] += block;
        for (int32_t c = 0; c < numOutputs_; ++c)
            blockOutputs_[size_t(c)] += block;
        info.timeInSamples += block;
        remaining -= block;
    }
}

void Client::sizeChannelPointers(int numInputs, int numOutputs)
{
    numInputs_ = numInputs > 0 ? numInputs : 0;
    numOutputs_ = numOutputs > 0 ? numOutputs : 0;
    // The vectors only grow, so a later reset to fewer channels does not allocate; negative counts
    // are treated as 0.
    if (size_t(numInputs_) > blockInputs_.length())
        blockInputs_.resize(size_t(numInputs_));
    if (size_t(numOutputs_) > blockOutputs_.length())
        blockOutputs_.resize(size_t(numOutputs_));
}

bool Client::isLegalIO(int numInputs, int numOutputs) const
{
    for (const LegalIO& io : legalIOs_)
        if (io.numInputChannels == numInputs && io.numOutputChannels == numOutputs)
            return true;
    return false;
}

IGraphics* Client::graphicsAcquire()
{
    bool available = true;
    // A single strong attempt is used because a spurious failure of the weak form would make a
    // free editor look taken.
    if (graphicsAvailable_.compare_exchange_strong(available, false, std::memory_order_acquire))
        return graphics_;
    return nullptr;
}

void Client::graphicsRelease()
{
    graphicsAvailable_.store(true, std::memory_order_release);
}

IGraphics* Client::getOrCreateGraphics()
{
    if (graphics_ == nullptr)
    {
        graphics_ = createGraphics();
        if (graphics_ != nullptr)
            graphicsAvailable_.store(true, std::memory_order_release);
    }
    return graphics_;
}

Preset* Client::makeDefaultPreset()
{
    Vec<float> values(params_.length());
    for (size_t i = 0; i < params_.length(); ++i)
        values[i] = static_cast<float>(params_[i]->getNormalizedDefault());
    // Each default goes through getNormalizedDefault, so the preset stores normalised floats
    // whatever the parameter kind.
    return mallocNew<Preset>("Default", values.ptr(), values.length(), defaultState_.ptr(),
                             defaultState_.length());
}

// Default behaviour of the overridable operations.

Client::~Client()
{
    destroyOwnedObjects();
}

void Client::setParameterFromHost(int index, float value)
{
    params_[size_t(index)]->setFromHost(value);
}

IGraphics* Client::createGraphics()
{
    return nullptr;
}

void Client::sendMIDIMessage(MidiMessage message)
{
    // Adding the queue's elapsed frame count moves the offset from the block start onto the
    // queue's own timeline.
    message.offset += midiOutputQueue_.framesElapsed();
    midiOutputQueue_.insertElement(message);
}

void Client::sendMIDIMessagesFromUI(const MidiMessage* messages, int count)
{
    appendMIDIFromUI(messages, count);
}

int Client::latencySamples(double)
{
    return 0;
}

float Client::tailSizeInSeconds()
{
    return 0.0f;
}

int Client::maxFramesInProcess()
{
    return 0;
}

void Client::enqueueMIDIFromHost(MidiMessage message)
{
    message.offset += midiInputQueue_.framesElapsed();
    midiInputQueue_.insertElement(message);
}

void Client::processAudioFromHost(const float* const* inputs, float* const* outputs,
                                         int frames, TimeInfo info, bool doNotSplit)
{
    splitAndProcess(inputs, outputs, frames, info, doNotSplit);
}

void Client::resetFromHost(double sampleRate, int maxFrames, int numInputs,
                                  int numOutputs)
{
    midiInputQueue_.initialize();
    midiOutputQueue_.initialize();
    sizeChannelPointers(numInputs, numOutputs);
    // Example: a host block of 1024 with a limit of 256 gives reset a maxFrames of 256, the most
    // that splitAndProcess will ever pass.
    if (maxFramesInProcess_ > 0 && maxFrames > maxFramesInProcess_)
        maxFrames = maxFramesInProcess_;
    reset(sampleRate, maxFrames, numInputs, numOutputs);
}

bool Client::requestResize(int width, int height)
{
    return hostCommand_ != nullptr && hostCommand_->requestResize(width, height);
}

bool Client::notifyResized()
{
    return hostCommand_ != nullptr && hostCommand_->notifyResized();
}

void Client::onEditorTimer()
{
    if (hostCommand_ != nullptr)
        hostCommand_->onEditorTimer();
}

DAW Client::getDAW()
{
    // The resize calls fall back to false without a host command, but these two have no value to
    // fall back on.
    if (hostCommand_ == nullptr)
        fatalError("getDAW needs a host command");
    return hostCommand_->getDAW();
}

PluginFormat Client::getPluginFormat()
{
    if (hostCommand_ == nullptr)
        fatalError("getPluginFormat needs a host command");
    return hostCommand_->getPluginFormat();
}

void Client::saveState(Vec<uint8_t>&)
{
}

bool Client::loadState(const uint8_t*, size_t)
{
    return true;
}

int Client::numPrograms()
{
    // The bank exists only after buildClient, so the program calls need a built client.
    return presetBank_->numPresets();
}

const char* Client::programName(int index)
{
    return presetBank_->preset(index)->name();
}

void Client::loadProgramFromHost(int index)
{
    presetBank_->loadPresetFromHost(index);
}

int Client::currentProgram()
{
    return presetBank_->currentPresetIndex();
}

Vec<Preset*> Client::buildPresets()
{
    Vec<Preset*> presets;
    presets.pushBack(makeDefaultPreset());
    return presets;
}

} // namespace plugkit
