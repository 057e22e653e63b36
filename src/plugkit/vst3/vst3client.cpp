// VST3Client: lifetime, interface queries, host identification and buses.

#include "plugkit/vst3/vst3client.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plugkit/client/client.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/systemthreads.h"
#include "plugkit/vst3/hostcommand.h"
#include "plugkit/vst3/mainthreadwakeup.h"
#include "plugkit/vst3/midiccparams.h"
#include "plugkit/vst3/text16.h"

namespace plugkit
{

// The client is owned from here on and freed by the destructor; the host command is installed into
// it before any limit or count is read from the client.
VST3Client::VST3Client(Client* client)
    : client_(client), previousSetupSampleRate_(std::nanf(""))
{
    wakeup_ = mallocNew<MainThreadWakeup>(&VST3Client::wakeupCallback, this);
    // Until initialize records the host's thread, the constructing thread counts as the main
    // thread for onMainThread.
    mainThread_.store(currentSystemThreadId());
    hostCommand_ = mallocNew<VST3HostCommand>(this);
    client_->setHostCommand(hostCommand_);
    // A limit of 0 or less, or one above kVST3MaxFramesInProcess, is replaced: a client limit of
    // 1024 becomes 512, while 256 is kept.
    const int limit = client_->maxFramesInProcessLimit();
    if (limit <= 0 || limit > kVST3MaxFramesInProcess)
        client_->setMaxFramesInProcessLimit(kVST3MaxFramesInProcess);
    numParams_ = client_->numParams();
    const int programs = client_->numPrograms();
    // N programs give N - 1 steps of the program-change parameter, so 5 programs sit at normalised
    // 0, 0.25, 0.5, 0.75 and 1; with 0 or 1 program there are no steps and the parameter is not
    // declared a list.
    programSteps_ = programs >= 2 ? programs - 1 : 0;
    if (client_->pluginInfo().receivesMIDI)
    {
        // This array exists only for plug-ins that receive MIDI, and the controller tests it for
        // null to decide whether the MIDI CC parameters exist at all; each value starts at 0.
        midiCCValues_ = static_cast<double*>(safeMalloc(sizeof(double) * kMidiCCParamCount));
        for (int i = 0; i < kMidiCCParamCount; ++i)
            midiCCValues_[i] = 0.0;
    }
}

VST3Client::~VST3Client()
{
    // First: the wake-up's timer lives on a run loop of the host objects released below.
    destroyFree(wakeup_);
    // These are the counted references taken in setHostApplication through queryInterface and in
    // setComponentHandler; the plug frame was never counted and is not released.
    if (hostApplication_ != nullptr)
        hostApplication_->release();
    if (componentHandler_ != nullptr)
        componentHandler_->release();
    // The client goes before the host command installed in it, so the command is still valid while
    // the client is destroyed.
    destroyFree(client_);
    destroyFree(hostCommand_);
    std::free(midiCCValues_);
}

vst3::tresult VST3Client::queryInterface(const vst3::TUID iid, void** obj)
{
    // A null out-pointer is refused before the reference count is touched.
    if (obj == nullptr)
        return vst3::kInvalidArgument;
    void* found = nullptr;
    // FUnknown and IPluginBase both resolve through IComponent, so every query for a shared base
    // yields the same pointer; each cast shifts `this` to the matching base subobject.
    if (vst3::sameID(iid, vst3::FUnknown::iid) || vst3::sameID(iid, vst3::IPluginBase::iid) ||
        vst3::sameID(iid, vst3::IComponent::iid))
        found = static_cast<vst3::IComponent*>(this);
    else if (vst3::sameID(iid, vst3::IAudioProcessor::iid))
        found = static_cast<vst3::IAudioProcessor*>(this);
    else if (vst3::sameID(iid, vst3::IEditController::iid))
        found = static_cast<vst3::IEditController*>(this);
    else if (vst3::sameID(iid, vst3::IEditController2::iid))
        found = static_cast<vst3::IEditController2*>(this);
    else if (vst3::sameID(iid, vst3::IUnitInfo::iid))
        found = static_cast<vst3::IUnitInfo*>(this);
    else if (vst3::sameID(iid, vst3::IMidiMapping::iid))
        found = static_cast<vst3::IMidiMapping*>(this);
    *obj = found;
    // On failure *obj is already null; on success the count rises once and the caller owes one
    // release.
    if (found == nullptr)
        return vst3::kNoInterface;
    addRef();
    return vst3::kResultOk;
}

vst3::uint32 VST3Client::addRef()
{
    // Relaxed order is enough for an increment, since a caller can only add a reference while it
    // already holds one.
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 VST3Client::release()
{
    // The acq_rel decrement makes the other holders' writes visible before the last release
    // destroys the object; the count is returned from a local because `this` may be gone.
    const vst3::uint32 count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        destroyFree(this);
    return count;
}

void VST3Client::setHostApplication(vst3::FUnknown* context)
{
    // A wake-up pending on the old host application's run loop is dropped before that object is
    // released, and the flag is cleared so the next notice asks afresh.
    wakeup_->forget(hostApplication_);
    wakeupRequested_ = false;
    vst3::IHostApplication* host = nullptr;
    // A context without IHostApplication leaves host null: no host object is kept and the name
    // stays empty.
    if (context != nullptr &&
        context->queryInterface(vst3::IHostApplication::iid.bytes, reinterpret_cast<void**>(&host)) != vst3::kResultOk)
        host = nullptr;
    if (hostApplication_ != nullptr)
        hostApplication_->release();
    hostApplication_ = host; // keeps the reference the query added

    // Cleared first so that neither a failed getName nor an absent host keeps the previous host's
    // name.
    hostName_[0] = '\0';
    if (host != nullptr)
    {
        vst3::String128 name;
        // Zeroed so that a short or failed write by the host still leaves terminated text for
        // narrowHostName.
        std::memset(name, 0, sizeof(name));
        if (host->getName(name) == vst3::kResultOk)
            narrowHostName(hostName_, sizeof(hostName_), name, 128);
    }
    daw_ = identifyDAW(hostName_);
    indexIDs_ = daw_ == DAW::VSTHost;
}

void VST3Client::buildBuses()
{
    // All four lists are emptied first, so a second initialize rebuilds them instead of appending
    // duplicates.
    audioInputs_.clearContents();
    audioOutputs_.clearContents();
    eventInputs_.clearContents();
    eventOutputs_.clearContents();
    // Each list holds at most one bus: audio buses take the client's maximum channel counts, MIDI
    // input 16 channels, MIDI output 1; with maxInputs 0, getBusCount reports no audio input.
    if (client_->maxInputs() > 0)
        audioInputs_.pushBack(makeVST3Bus(vst3::kAudio, vst3::kInput, client_->maxInputs(), "Audio Input"));
    if (client_->maxOutputs() > 0)
        audioOutputs_.pushBack(makeVST3Bus(vst3::kAudio, vst3::kOutput, client_->maxOutputs(), "Audio Output"));
    if (client_->pluginInfo().receivesMIDI)
        eventInputs_.pushBack(makeVST3Bus(vst3::kEvent, vst3::kInput, 16, "MIDI Input"));
    if (client_->pluginInfo().sendsMIDI)
        eventOutputs_.pushBack(makeVST3Bus(vst3::kEvent, vst3::kOutput, 1, "MIDI Output"));
}

vst3::tresult VST3Client::initialize(vst3::FUnknown* context)
{
    mainThread_.store(currentSystemThreadId());
    // The host is identified before the buses are built; both happen on the thread just recorded.
    setHostApplication(context);
    buildBuses();
    previousSetupSampleRate_.store(-42.0f);
    return vst3::kResultOk;
}

vst3::tresult VST3Client::terminate()
{
    // Only the host application is dropped here; the component handler and the plug frame stay
    // until they are replaced or the object is destroyed.
    if (hostApplication_ != nullptr)
    {
        wakeup_->forget(hostApplication_);
        wakeupRequested_ = false;
        hostApplication_->release();
        hostApplication_ = nullptr;
    }
    return vst3::kResultOk;
}

void VST3Client::setPlugFrame(vst3::IPlugFrame* frame, vst3::IPlugView* view)
{
    // Pending wake-ups are dropped only when the frame actually changes; setting the same frame
    // again keeps one that is on its way.
    if (frame != plugFrame_)
    {
        wakeup_->forget(plugFrame_);
        wakeupRequested_ = false;
    }
    plugFrame_ = frame;
    frameView_ = view;
    // Flags 0 are posted so the request path runs once more while notices are owed and no wake-up
    // is coming.
    if (notices_.pending() && !wakeupRequested_)
        postHostNotice(0); // asks the new frame's run loop, if any
}

bool VST3Client::onMainThread() const
{
    return currentSystemThreadId() == mainThread_.load(std::memory_order_relaxed);
}

void VST3Client::postHostNotice(vst3::int32 flags)
{
    // Notices are stored before the thread check, so ones posted from the audio thread wait in
    // notices_ for a main-thread moment.
    notices_.post(flags);
    // From any other thread the flags wait for the main thread's next moment.
    if (!onMainThread() || wakeupRequested_)
        return;
    // The component handler and the application object live as long as this instance; the
    // frame only as long as its view.
    vst3::FUnknown* const hosts[] = {componentHandler_, hostApplication_, plugFrame_};
    // All three host objects are offered; false means none will call back, so the notices wait for
    // editorTick or hostQueryMoment.
    wakeupRequested_ = wakeup_->request(hosts, 3);
}

void VST3Client::deliverHostNotices()
{
    notices_.deliver(componentHandler_);
}

void VST3Client::postViewResize(int width, int height)
{
    viewResizeWidth_ = width;
    viewResizeHeight_ = height;
}

bool VST3Client::takeViewResize(int* width, int* height)
{
    // A size with either side 0 or less counts as none owed: postViewResize(0, 300) is never asked
    // of the host.
    if (viewResizeWidth_ <= 0 || viewResizeHeight_ <= 0)
        return false;
    *width = viewResizeWidth_;
    *height = viewResizeHeight_;
    // Cleared so each posted size is asked for only once.
    viewResizeWidth_ = viewResizeHeight_ = 0;
    return true;
}

void VST3Client::editorTick()
{
    deliverHostNotices();
    int width = 0, height = 0;
    // Without an open editor window the size stays owed and is asked for at the first tick after a
    // window opens.
    if (windowView_ != nullptr && takeViewResize(&width, &height))
        hostCommand_->requestResize(width, height); // as the grip asks
}

void VST3Client::hostQueryMoment()
{
    // Host queries can arrive on other threads; there nothing is sent.
    if (!onMainThread())
        return;
    wakeup_->tidy();
    if (!wakeupRequested_)
        notices_.deliver(componentHandler_);
}

void VST3Client::wakeupCallback(void* self)
{
    auto* instance = static_cast<VST3Client*>(self);
    // Cleared before delivery, so a notice posted during delivery can request a new wake-up.
    instance->wakeupRequested_ = false;
    instance->deliverHostNotices();
}

vst3::tresult VST3Client::getControllerClassId(vst3::TUID)
{
    return vst3::kNotImplemented; // this object is its own controller
}

vst3::tresult VST3Client::setIoMode(vst3::IoMode)
{
    return vst3::kNotImplemented;
}

// Any other type and direction pair gives null, which getBusCount turns into 0 and the other
// callers into kInvalidArgument.
Vec<VST3Bus>* VST3Client::busList(vst3::MediaType type, vst3::BusDirection dir)
{
    if (type == vst3::kAudio && dir == vst3::kInput)
        return &audioInputs_;
    if (type == vst3::kAudio && dir == vst3::kOutput)
        return &audioOutputs_;
    if (type == vst3::kEvent && dir == vst3::kInput)
        return &eventInputs_;
    if (type == vst3::kEvent && dir == vst3::kOutput)
        return &eventOutputs_;
    return nullptr;
}

vst3::int32 VST3Client::getBusCount(vst3::MediaType type, vst3::BusDirection dir)
{
    Vec<VST3Bus>* list = busList(type, dir);
    return list == nullptr ? 0 : vst3::int32(list->length());
}

vst3::tresult VST3Client::getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                     vst3::BusInfo& bus)
{
    Vec<VST3Bus>* list = busList(type, dir);
    if (list == nullptr)
        return vst3::kInvalidArgument;
    // An index outside the list gives kResultFalse, distinct from kInvalidArgument for an unknown
    // type or direction.
    if (index < 0 || size_t(index) >= list->length())
        return vst3::kResultFalse;
    bus = (*list)[size_t(index)].info;
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&)
{
    return vst3::kNotImplemented;
}

vst3::tresult VST3Client::activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                      vst3::TBool state)
{
    Vec<VST3Bus>* list = busList(type, dir);
    if (list == nullptr)
        return vst3::kInvalidArgument;
    if (index < 0 || size_t(index) >= list->length())
        return vst3::kResultFalse;
    (*list)[size_t(index)].active = state != 0;
    return vst3::kResultOk;
}

vst3::tresult VST3Client::setActive(vst3::TBool)
{
    return vst3::kResultOk;
}

} // namespace plugkit
