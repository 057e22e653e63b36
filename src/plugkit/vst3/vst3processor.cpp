// VST3Client as audio processor: bus arrangements, processing set-up and the process call.

#include <cmath>
#include <cstring>

#include "plugkit/client/client.h"
#include "plugkit/core/fpcontrol.h"
#include "plugkit/vst3/midiccparams.h"
#include "plugkit/vst3/paramcurve.h"
#include "plugkit/vst3/vst3client.h"

namespace plugkit
{

namespace
{

// Each set bit of an arrangement is one speaker, so the bit count is the channel count: an
// arrangement with two bits set gives 2.
int countSpeakers(vst3::SpeakerArrangement arrangement)
{
    return __builtin_popcountll(arrangement);
}

} // namespace

// The only arguments rejected as invalid are negative counts and null arrays with a nonzero count.
// More buses than the component has gives kResultFalse. Only the first bus of each direction is
// stored, and only after the client accepts the pair of channel counts.
vst3::tresult VST3Client::setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                             vst3::SpeakerArrangement* outputs, vst3::int32 numOuts)
{
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return vst3::kInvalidArgument;
    if (size_t(numIns) > audioInputs_.length() || size_t(numOuts) > audioOutputs_.length())
        return vst3::kResultFalse;
    // A count is taken from an arrangement only when there is exactly one bus in that direction.
    // With none, or with more than one, 0 goes to the legality check, and with more than one that
    // 0 is also what gets stored below.
    const int channelsIn = numIns == 1 ? countSpeakers(inputs[0]) : 0;
    const int channelsOut = numOuts == 1 ? countSpeakers(outputs[0]) : 0;
    // A rejected pair stores nothing, so the arrangements from the last accepted call stay in
    // place.
    if (!client_->isLegalIO(channelsIn, channelsOut))
        return vst3::kResultFalse;
    if (numIns > 0)
    {
        audioInputs_[0].arrangement = inputs[0];
        audioInputs_[0].info.channelCount = channelsIn;
    }
    if (numOuts > 0)
    {
        audioOutputs_[0].arrangement = outputs[0];
        audioOutputs_[0].info.channelCount = channelsOut;
    }
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                            vst3::SpeakerArrangement& arr)
{
    // Any direction other than input or output leaves the list null and is treated like an
    // out-of-range index.
    Vec<VST3Bus>* list = dir == vst3::kOutput ? &audioOutputs_ : dir == vst3::kInput ? &audioInputs_ : nullptr;
    if (list == nullptr || index < 0 || size_t(index) >= list->length())
        return vst3::kInvalidArgument;
    arr = (*list)[size_t(index)].arrangement;
    return vst3::kResultOk;
}

vst3::tresult VST3Client::canProcessSampleSize(vst3::int32 symbolicSampleSize)
{
    // Only 32-bit float samples are accepted; process reads channelBuffers32 alone.
    return symbolicSampleSize == vst3::kSample32 ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::uint32 VST3Client::getLatencySamples()
{
    // The client is asked at the rate from the last setupProcessing, and a negative latency is
    // reported as 0.
    NoDenormalsGuard guard;
    const int latency = client_->latencySamples(double(setupSampleRate_.load()));
    return latency > 0 ? vst3::uint32(latency) : 0;
}

vst3::uint32 VST3Client::getTailSamples()
{
    // Adding 0.5 before truncation rounds to the nearest sample: a 0.1 s tail at 48000 Hz gives
    // 4800.5, which becomes 4800.
    const double t = double(client_->tailSizeInSeconds()) * double(setupSampleRate_.load()) + 0.5;
    if (t >= 4294967295.0)
        return vst3::kInfiniteTail;
    // Every value that rounds below 3 is reported as 2: a tail of 0.00005 s at 48000 Hz gives 2.9,
    // which truncates to 2.
    if (!(t >= 3.0)) // below 3, negative or NaN
        return 2;
    return vst3::uint32(t);
}

vst3::tresult VST3Client::setupProcessing(vst3::ProcessSetup& setup)
{
    NoDenormalsGuard guard;
    const float rate = float(setup.sampleRate);
    // The exchange keeps the rate of the previous call, so a latency change is posted only when
    // the rate actually moves.
    const float previous = previousSetupSampleRate_.exchange(rate);
    setupSampleRate_.store(rate);
    // process compares processingSampleRate_ with the rate of its last reset, so storing it here
    // makes the next process call reset the client.
    processingSampleRate_.store(rate);
    // Told later on the main thread, never from inside this call (see postHostNotice).
    if (rate != previous)
        postHostNotice(vst3::kLatencyChanged);
    maxBlockSize_.store(setup.maxSamplesPerBlock);
    // The rate and block size are stored even when the sample size is refused.
    return setup.symbolicSampleSize == vst3::kSample32 ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult VST3Client::setProcessing(vst3::TBool state)
{
    // Only a start requests a reset, which the next process call performs; a stop changes nothing.
    if (state != 0)
        resetRequest_.store(true);
    return vst3::kResultOk;
}

// The scratch buffers are sized to the block size of the last reset. zeroBuffer_ stands in for
// missing host inputs, scratchOutput_ takes writes to missing host outputs, and inputCopies_ holds
// one run of scratchLength_ floats per client input. A non-positive size empties them.
void VST3Client::resizeScratchBuffers(int maxBlockSize)
{
    const size_t length = maxBlockSize > 0 ? size_t(maxBlockSize) : 0;
    zeroBuffer_.resize(length);
    // The buffer is cleared explicitly so that it reads as silence whatever resize leaves in it.
    std::memset(zeroBuffer_.ptr(), 0, length * sizeof(float));
    scratchOutput_.resize(length);
    inputCopies_.resize(length * size_t(client_->maxInputs()));
    scratchLength_ = int(length);
}

void VST3Client::updateTimeInfo(const vst3::ProcessContext* context)
{
    if (context == nullptr)
        return;
    // Without the valid flag the previous tempo is kept, while position and playing state are
    // always taken from the context.
    if ((context->state & vst3::ProcessContext::kTempoValid) != 0)
        timeInfo_.tempo = context->tempo;
    timeInfo_.timeInSamples = context->projectTimeSamples;
    timeInfo_.hostIsPlaying = (context->state & vst3::ProcessContext::kPlaying) != 0;
}

int VST3Client::programIndexFromNormalized(double value) const
{
    // The normalized range is cut into programSteps_ + 1 equal bins. With 3 steps, 0.74 scales to
    // 2.96 and gives program 2; 1.0 scales to 4 and is clamped to 3.
    const double scaled = double(programSteps_ + 1) * value;
    if (!(scaled >= 0.0)) // negative or NaN: the first preset
        return 0;
    if (scaled >= double(programSteps_))
        return programSteps_;
    return int(scaled);
}

bool VST3Client::programStepsAreValid() const
{
    // A step count is valid only if its last index names one of the client's programs. Otherwise
    // program-change values are ignored.
    return programSteps_ >= 0 && programSteps_ < client_->numPrograms();
}

void VST3Client::setParamValue(vst3::ParamID id, double value)
{
    // MIDI CC parameters only record their value in the table, at an offset from kMidiCCParamBase;
    // they never reach the client's parameters.
    if (midiCCValues_ != nullptr && isMidiCCParamID(id))
    {
        midiCCValues_[id - kMidiCCParamBase] = value;
        return;
    }
    if (id == kProgramChangeParamID)
    {
        // The changed values go back to the host with this block's output parameter
        // changes, and as a notice sent later on the main thread: restartComponent is never
        // called from here.
        if (programStepsAreValid())
        {
            client_->loadProgramFromHost(programIndexFromNormalized(value));
            programValuesToReport_ = true;
            postHostNotice(vst3::kParamValuesChanged);
        }
        return;
    }
    if (id == kBypassParamID)
    {
        // The threshold is the midpoint: 0.5 and above bypasses.
        bypass_.store(value >= 0.5);
        return;
    }
    if (indexIDs_)
    {
        // VSTHost sends the position in the parameter list: bypass and program change are
        // positions 0 and 1, the client's parameters follow.
        if (id < 2)
            return;
        // After the shift, list position 2 is client parameter 0.
        id -= 2;
    }
    // IDs past the client's parameter count are dropped.
    if (id < vst3::ParamID(numParams_))
        client_->setParameterFromHost(int(id), float(value));
}

// The order of steps is: fix the rate and block size, clamp channel counts to the client's maxima,
// reset if anything changed, map the host buffers, read MIDI, process in blocks, report program
// values, silence extra outputs, then send MIDI out.
vst3::tresult VST3Client::process(vst3::ProcessData& data)
{
    NoDenormalsGuard guard;

    const float sampleRate = processingSampleRate_.load();
    int maxBlock = maxBlockSize_.load();
    if (data.numSamples > maxBlock)
    {
        // A host that sends more than it announced would overrun the buffers sized for the
        // announced maximum: adopt the larger size (this resets and resizes once).
        maxBlock = data.numSamples;
        maxBlockSize_.store(maxBlock);
    }
    if (maxBlock < 1) // no set-up yet and no audio: any valid size will do
        maxBlock = kVST3MaxFramesInProcess;
    // Only the first bus of each direction carries audio here, and a negative channel count is
    // treated as none.
    int numInputs = (data.numInputs > 0 && data.inputs != nullptr) ? data.inputs[0].numChannels : 0;
    int numOutputs = (data.numOutputs > 0 && data.outputs != nullptr) ? data.outputs[0].numChannels : 0;
    if (numInputs < 0)
        numInputs = 0;
    if (numOutputs < 0)
        numOutputs = 0;
    // The client has buffers and input copies for its legal maxima only.
    const int clientInputs = numInputs < client_->maxInputs() ? numInputs : client_->maxInputs();
    const int clientOutputs = numOutputs < client_->maxOutputs() ? numOutputs : client_->maxOutputs();

    // The exchange consumes the request, so each setProcessing start causes one reset. A reset
    // also follows any change of rate, block size or clamped channel count since the previous
    // reset.
    const bool requested = resetRequest_.exchange(false);
    if (requested || sampleRate != resetSampleRate_ || maxBlock != resetBlockSize_ ||
        clientInputs != resetNumInputs_ || clientOutputs != resetNumOutputs_)
    {
        resetSampleRate_ = sampleRate;
        resetBlockSize_ = maxBlock;
        resetNumInputs_ = clientInputs;
        resetNumOutputs_ = clientOutputs;
        client_->resetFromHost(double(sampleRate), maxBlock, clientInputs, clientOutputs);
        // The scratch buffers are resized after the client reset, to the new maxBlock, which stays
        // at least as large as numSamples.
        resizeScratchBuffers(maxBlock);
        inputPointers_.resize(size_t(clientInputs));
        outputPointers_.resize(size_t(clientOutputs));
        blockInputs_.resize(size_t(clientInputs));
        blockOutputs_.resize(size_t(clientOutputs));
    }

    for (int c = 0; c < clientInputs; ++c)
    {
        float* host = data.inputs[0].channelBuffers32 != nullptr ? data.inputs[0].channelBuffers32[c] : nullptr;
        // A null host input channel reads from the zero buffer.
        inputPointers_[size_t(c)] = host != nullptr ? host : zeroBuffer_.ptr();
    }
    for (int c = 0; c < clientOutputs; ++c)
    {
        float* host = data.outputs[0].channelBuffers32 != nullptr ? data.outputs[0].channelBuffers32[c] : nullptr;
        // A null host output channel writes into scratchOutput_; several such channels share it
        // and overwrite one another.
        outputPointers_[size_t(c)] = host != nullptr ? host : scratchOutput_.ptr();
    }

    // MIDI is read only when the component has an event input bus.
    if (eventInputs_.length() > 0 && data.inputEvents != nullptr)
        readMidiEvents(data.inputEvents);

    processBlocks(data, clientInputs, clientOutputs);
    // This is set when setParamValue loaded a program during the blocks.
    if (programValuesToReport_)
        reportProgramValues(data.outputParameterChanges);

    // Host output channels beyond the client's own stay silent.
    for (int c = clientOutputs; c < numOutputs; ++c)
    {
        float* host = data.outputs[0].channelBuffers32 != nullptr ? data.outputs[0].channelBuffers32[c] : nullptr;
        if (host != nullptr && data.numSamples > 0)
            std::memset(host, 0, sizeof(float) * size_t(data.numSamples));
    }
    if (client_->pluginInfo().sendsMIDI)
    {
        // The client's MIDI output is cleared after it is written, so each message is sent once.
        writeMidiEvents(data.outputEvents);
        client_->clearMidiOut();
    }
    return vst3::kResultOk;
}

void VST3Client::reportProgramValues(vst3::IParameterChanges* changes)
{
    // The flag is cleared first, so the values are offered once even when the host gives no output
    // change list.
    programValuesToReport_ = false;
    if (changes == nullptr)
        return;
    // The values after the whole buffer: a host keeps the last point of each queue.
    for (int i = 0; i < numParams_; ++i)
    {
        vst3::int32 queueIndex = 0;
        // One point at offset 0 is added per client parameter, holding the value after the program
        // load, with the parameter index as the ID.
        vst3::IParamValueQueue* queue = changes->addParameterData(vst3::ParamID(i), queueIndex);
        vst3::int32 pointIndex = 0;
        if (queue != nullptr)
            queue->addPoint(0, client_->param(i)->getForHost(), pointIndex);
    }
}

// The buffer is split into blocks no longer than the client's limit. Each input parameter queue is
// sampled once at every block start plus once at the end, giving blocks + 1 values. The samples
// are applied before their block, and the last ones after the final block. For example, 1000
// frames with a 256 limit give 4 blocks of 256, 256, 256 and 232 frames, and 5 values per
// parameter.
void VST3Client::processBlocks(vst3::ProcessData& data, int numInputs, int numOutputs)
{
    const int frames = data.numSamples > 0 ? data.numSamples : 0;
    const int blockLength = client_->maxFramesInProcessLimit();
    const int blocks = (frames + blockLength - 1) / blockLength;

    updateTimeInfo(data.processContext);

    // Private input copies: the client may then write outputs that alias the host's inputs.
    for (int c = 0; c < numInputs; ++c)
    {
        // The copies use a stride of scratchLength_, which is at least frames because process
        // raises maxBlock to numSamples and resets before this call.
        float* copy = inputCopies_.ptr() + size_t(c) * size_t(scratchLength_);
        if (frames > 0)
            std::memcpy(copy, inputPointers_[size_t(c)], sizeof(float) * size_t(frames));
        // From here on the client reads only the copies, including copies of the zero buffer for
        // missing channels.
        inputPointers_[size_t(c)] = copy;
    }

    changedParams_.clearContents();
    changedValues_.clearContents();
    constexpr size_t kNoProgramChange = ~size_t(0);
    size_t programValues = kNoProgramChange; // first value of the program change
    if (data.inputParameterChanges != nullptr)
    {
        const vst3::int32 queues = data.inputParameterChanges->getParameterCount();
        for (vst3::int32 q = 0; q < queues; ++q)
        {
            vst3::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
            if (queue == nullptr)
                continue;
            const vst3::ParamID id = queue->getParameterId();
            if (midiCCValues_ != nullptr && isMidiCCParamID(id))
            {
                midiCCPointsToMessages(id, queue);
                continue;
            }
            // Each parameter owns a run of blocks + 1 values in one flat array, starting at first.
            // With 4 blocks, a second queue's run starts at index 5.
            const size_t first = changedValues_.length();
            changedValues_.resize(first + size_t(blocks) + 1); // keeps its capacity between calls
            // The parameter's current normalized value is passed together with the queue, and the
            // samples are written into its run.
            sampleCurveAtBlockStarts(queue, currentNormalized(id), blockLength, blocks,
                                     changedValues_.ptr() + first);
            if (id == kProgramChangeParamID)
                programValues = first;
            else
                changedParams_.pushBack(ChangedParam{id, first});
        }
    }

    if (client_->pluginInfo().sendsMIDI)
        client_->moveMIDIFromUIToOutputQueue();

    // The block pointers are copies advanced after each block, which leaves the start pointers
    // untouched.
    for (int c = 0; c < numInputs; ++c)
        blockInputs_[size_t(c)] = inputPointers_[size_t(c)];
    for (int c = 0; c < numOutputs; ++c)
        blockOutputs_[size_t(c)] = outputPointers_[size_t(c)];
    // A program change goes before the other values of a block: the program sets every
    // parameter, and values sent with it for single parameters apply on top. It is applied at
    // the first block and again only when the selection moves, since applying the same
    // program again would undo those values.
    int appliedProgram = -1;
    // appliedProgram starts at -1, so the first call that finds a program queue always loads it.
    const auto changeProgram = [&](int k) {
        if (programValues == kNoProgramChange)
            return;
        const double value = changedValues_[programValues + size_t(k)];
        const int program = programIndexFromNormalized(value);
        if (program == appliedProgram)
            return;
        appliedProgram = program;
        setParamValue(kProgramChangeParamID, value);
    };

    int remaining = frames;
    for (int k = 0; k < blocks; ++k)
    {
        // Every block but the last is full; the last takes what is left, for example 232 of 1000
        // frames.
        const int length = remaining < blockLength ? remaining : blockLength;
        changeProgram(k);
        for (const ChangedParam& p : changedParams_)
            setParamValue(p.id, changedValues_[p.firstValue + size_t(k)]);
        if (bypass_.load(std::memory_order_relaxed))
        {
            // When bypassed, inputs pass straight to outputs channel by channel, and outputs
            // beyond the inputs are zeroed.
            const int through = numInputs < numOutputs ? numInputs : numOutputs;
            for (int c = 0; c < through; ++c)
                std::memmove(blockOutputs_[size_t(c)], blockInputs_[size_t(c)], sizeof(float) * size_t(length));
            for (int c = through; c < numOutputs; ++c)
                std::memset(blockOutputs_[size_t(c)], 0, sizeof(float) * size_t(length));
        }
        else
        {
            client_->processAudioFromHost(blockInputs_.ptr(), blockOutputs_.ptr(), length, timeInfo_, true);
        }
        for (int c = 0; c < numInputs; ++c)
            blockInputs_[size_t(c)] += length;
        for (int c = 0; c < numOutputs; ++c)
            blockOutputs_[size_t(c)] += length;
        // Each block sees its own position. The next call's context overwrites this value whenever
        // a context is given.
        timeInfo_.timeInSamples += length;
        remaining -= length;
    }
    // Index blocks holds the value at the buffer's end, so the state left after the call matches
    // the queues' last points. With zero frames there are no blocks, and only this step runs, at
    // index 0.
    changeProgram(blocks);
    for (const ChangedParam& p : changedParams_)
        setParamValue(p.id, changedValues_[p.firstValue + size_t(blocks)]);
}

} // namespace plugkit
