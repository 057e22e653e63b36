// VST3Client as component: interfaces, host identification, buses, arrangements; when and
// where it calls the host back.

#include <gtest/gtest.h>

#include "engine/main.h"
#include "plugkit/vst3/abi/icomponent.h"
#include "plugkit/vst3/abi/imidimapping.h"
#include "plugkit/vst3/abi/iunitinfo.h"
#include "plugkit/vst3/fakerunloop.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/vst3/recordingclient.h"

namespace
{

using namespace vst3test;
using vellox::VelloxClient;

TEST(VST3Client, AnswersEveryInterfaceOfTheObjectWithAReference)
{
    Instance<VelloxClient> i;
    const v::InterfaceID* ids[] = {&v::FUnknown::iid, &v::IPluginBase::iid, &v::IComponent::iid,
                                   &v::IAudioProcessor::iid, &v::IEditController::iid,
                                   &v::IEditController2::iid, &v::IUnitInfo::iid, &v::IMidiMapping::iid};
    for (const v::InterfaceID* id : ids)
    {
        void* obj = nullptr;
        ASSERT_EQ(v::kResultOk, i.vst->queryInterface(id->bytes, &obj));
        ASSERT_NE(nullptr, obj);
        // Every interface pointer leads back to the same object.
        void* component = nullptr;
        static_cast<v::FUnknown*>(obj)->queryInterface(v::IComponent::iid.bytes, &component);
        EXPECT_EQ(static_cast<v::IComponent*>(i.vst), component);
        EXPECT_EQ(2u, i.vst->release());
        EXPECT_EQ(1u, i.vst->release());
    }
    void* obj = &obj;
    EXPECT_EQ(v::kNoInterface, i.vst->queryInterface(v::IPlugView::iid.bytes, &obj));
    EXPECT_EQ(nullptr, obj);
}

TEST(VST3Client, EffectHasOneStereoBusEachWayAndNoEventBus)
{
    Instance<VelloxClient> i;
    EXPECT_EQ(1, i.vst->getBusCount(v::kAudio, v::kInput));
    EXPECT_EQ(1, i.vst->getBusCount(v::kAudio, v::kOutput));
    EXPECT_EQ(0, i.vst->getBusCount(v::kEvent, v::kInput));
    EXPECT_EQ(0, i.vst->getBusCount(v::kEvent, v::kOutput));
    EXPECT_EQ(0, i.vst->getBusCount(7, v::kInput));

    v::BusInfo bus;
    ASSERT_EQ(v::kResultOk, i.vst->getBusInfo(v::kAudio, v::kInput, 0, bus));
    EXPECT_EQ(2, bus.channelCount);
    EXPECT_EQ(u"Audio Input", std::u16string(bus.name));
    EXPECT_EQ(v::kMain, bus.busType);
    EXPECT_EQ(1u, bus.flags);
    ASSERT_EQ(v::kResultOk, i.vst->getBusInfo(v::kAudio, v::kOutput, 0, bus));
    EXPECT_EQ(u"Audio Output", std::u16string(bus.name));
    EXPECT_EQ(v::kOutput, bus.direction);

    EXPECT_EQ(v::kResultFalse, i.vst->getBusInfo(v::kAudio, v::kInput, 1, bus));
    EXPECT_EQ(v::kInvalidArgument, i.vst->getBusInfo(5, v::kInput, 0, bus));
    EXPECT_EQ(v::kInvalidArgument, i.vst->getBusInfo(v::kAudio, 3, 0, bus));
    EXPECT_EQ(v::kResultOk, i.vst->activateBus(v::kAudio, v::kInput, 0, 0));
    EXPECT_EQ(v::kResultFalse, i.vst->activateBus(v::kEvent, v::kInput, 0, 1));
    EXPECT_EQ(v::kInvalidArgument, i.vst->activateBus(9, v::kInput, 0, 1));

    v::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(v::kResultOk, i.vst->getBusArrangement(v::kOutput, 0, arrangement));
    EXPECT_EQ(v::kArrangementStereo, arrangement);
    EXPECT_EQ(v::kInvalidArgument, i.vst->getBusArrangement(v::kOutput, 1, arrangement));
    EXPECT_EQ(v::kInvalidArgument, i.vst->getBusArrangement(2, 0, arrangement));
}

TEST(VST3Client, AcceptsOnlyTheStereoLayout)
{
    Instance<VelloxClient> i;
    struct Case
    {
        v::SpeakerArrangement in, out;
        v::int32 numIns, numOuts;
        v::tresult expected;
    };
    const Case cases[] = {
        {v::kArrangementMono, v::kArrangementMono, 1, 1, v::kResultFalse},
        {v::kArrangementMono, v::kArrangementStereo, 1, 1, v::kResultFalse},
        {v::kArrangementStereo, v::kArrangementMono, 1, 1, v::kResultFalse},
        {0x7, v::kArrangementStereo, 1, 1, v::kResultFalse},
        {v::kArrangementStereo, v::kArrangementStereo, 0, 1, v::kResultFalse}, // 0 inputs
        {v::kArrangementStereo, v::kArrangementStereo, 1, 1, v::kResultOk},
        {v::kArrangementStereo, v::kArrangementStereo, -1, 1, v::kInvalidArgument},
    };
    for (const Case& c : cases)
    {
        v::SpeakerArrangement in[2] = {c.in, c.in}, out[2] = {c.out, c.out};
        EXPECT_EQ(c.expected, i.vst->setBusArrangements(in, c.numIns, out, c.numOuts))
            << c.in << " " << c.out << " " << c.numIns;
    }
    v::SpeakerArrangement in[2] = {v::kArrangementStereo, v::kArrangementStereo};
    EXPECT_EQ(v::kResultFalse, i.vst->setBusArrangements(in, 2, in, 1)); // more buses than exist

    // A refused layout leaves the previous one in place.
    v::SpeakerArrangement mono = v::kArrangementMono;
    EXPECT_EQ(v::kResultFalse, i.vst->setBusArrangements(&mono, 1, &mono, 1));
    v::SpeakerArrangement arrangement = 0;
    i.vst->getBusArrangement(v::kInput, 0, arrangement);
    EXPECT_EQ(v::kArrangementStereo, arrangement);
}

TEST(VST3Client, NotImplementedComponentCalls)
{
    Instance<VelloxClient> i;
    v::TUID cid;
    v::RoutingInfo a{}, b{};
    EXPECT_EQ(v::kNotImplemented, i.vst->getControllerClassId(cid));
    EXPECT_EQ(v::kNotImplemented, i.vst->setIoMode(0));
    EXPECT_EQ(v::kNotImplemented, i.vst->getRoutingInfo(a, b));
    EXPECT_EQ(v::kResultOk, i.vst->setActive(1));
}

TEST(VST3Client, IdentifiesTheHostByItsLowerCasedName)
{
    struct Case
    {
        std::u16string name;
        plugkit::DAW daw;
        const char* stored;
    };
    const Case cases[] = {
        {u"REAPER", plugkit::DAW::Reaper, "reaper"},
        {u"Cubase 12", plugkit::DAW::Cubase, "cubase 12"},
        {u"VST3PluginTestHost", plugkit::DAW::VST3PluginTestHost, "vst3plugintesthost"},
        {u"Ardour \u00e9dition", plugkit::DAW::Ardour, "ardour ?dition"},
        {u"", plugkit::DAW::Unknown, ""},
    };
    for (const Case& c : cases)
    {
        Instance<VelloxClient> i(c.name);
        EXPECT_EQ(c.daw, i.vst->daw());
        EXPECT_STREQ(c.stored, i.vst->hostName());
    }
    // No host application in the context: unknown host.
    Instance<VelloxClient> i;
    i.vst->initialize(nullptr);
    EXPECT_EQ(plugkit::DAW::Unknown, i.vst->daw());
}

TEST(VST3Client, HoldsTheHostApplicationWhileInitialised)
{
    Instance<VelloxClient> i(u"Some Host");
    EXPECT_EQ(2, i.host.refs); // the test's own and the instance's
    i.vst->terminate();
    EXPECT_EQ(1, i.host.refs);
    i.vst->initialize(static_cast<v::IHostApplication*>(&i.host));
    i.vst->initialize(static_cast<v::IHostApplication*>(&i.host)); // again: still one reference
    EXPECT_EQ(2, i.host.refs);
}

TEST(VST3Client, LimitsClientBlocksTo512Frames)
{
    Instance<RecordingClient> i;
    EXPECT_EQ(512, i.client->maxFramesInProcessLimit());
    Instance<VelloxClient> vellox;
    EXPECT_EQ(512, vellox.client->maxFramesInProcessLimit());
}

} // namespace

// ---- Telling the host: never from inside its call ----

// A host whose restartComponent waits for a lock it holds while it calls into the plug-in (as
// Ardour 7 does around a program change): a call back from inside would freeze it.
struct LockingHost : ComponentHandler
{
    bool insideCall = false;
    int calledBackInside = 0;
    v::tresult PLUGKIT_VST3_CALL restartComponent(v::int32 flags) override
    {
        if (insideCall)
            ++calledBackInside;
        return ComponentHandler::restartComponent(flags);
    }
};

// Every host call that makes the plug-in owe a notice: none is sent from inside it; the host's
// next parameter query (with no run loop at hand, the earliest main-thread moment) sends it.
TEST(VST3Client, NeverCallsTheHostBackFromInsideItsCall)
{
    struct Case
    {
        const char* what;
        void (*call)(Instance<VelloxClient>&);
        const char* notice;
    };
    const Case cases[] = {
        {"program through the controller",
         [](Instance<VelloxClient>& i) { i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 3 / 17.0); },
         "restart 4"},
        {"program with audio",
         [](Instance<VelloxClient>& i) {
             ParameterChanges changes;
             changes.queues.push_back(ParamQueue(plugkit::kProgramChangeParamID, {{0, 9 / 17.0}}));
             i.process(64, &changes);
         },
         "restart 4"},
        {"new sample rate", [](Instance<VelloxClient>& i) { i.setup(96000.0, 512); }, "restart 8"},
    };
    for (const Case& c : cases)
    {
        Instance<VelloxClient> i;
        LockingHost host;
        i.vst->setComponentHandler(&host);
        i.prepare(48000.0, 512);
        mainThreadMoment(i.vst); // the first set-up's notice
        host.calls.clear();

        host.insideCall = true;
        c.call(i);
        host.insideCall = false;
        EXPECT_EQ(0, host.calledBackInside) << c.what;
        EXPECT_TRUE(host.calls.empty()) << c.what;
        mainThreadMoment(i.vst);
        EXPECT_EQ(std::vector<std::string>{c.notice}, host.calls) << c.what;
        i.vst->setComponentHandler(nullptr);
    }
}

// A component handler that also answers IRunLoop.
struct RunLoopHandler : ComponentHandler
{
    FakeRunLoop* runLoop = nullptr;
    v::tresult PLUGKIT_VST3_CALL queryInterface(const v::TUID iid, void** obj) override
    {
        if (runLoop != nullptr && v::sameID(iid, v::IRunLoop::iid))
        {
            runLoop->addRef();
            *obj = static_cast<v::IRunLoop*>(runLoop);
            return v::kResultOk;
        }
        return ComponentHandler::queryInterface(iid, obj);
    }
};

// With a run loop at hand the notice waits for it (queries in between do not send it); the
// spent timer is taken out at the next moment outside the loop's calls.
TEST(VST3Client, ANoticeComesFromTheHostsRunLoopWhenItOffersOne)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows wakes its main thread through a window of the plug-in's own";
#endif
    FakeRunLoop loop;
    RunLoopHandler handler;
    handler.runLoop = &loop;
    {
        Instance<VelloxClient> i;
        i.vst->setComponentHandler(&handler);
        i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 3 / 17.0);
        ASSERT_EQ(1u, loop.timers.size());
        i.vst->getParamNormalized(0);
        EXPECT_TRUE(handler.calls.empty()) << "the run loop's call is on its way";
        loop.fireTimers();
        EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls);
        loop.fireTimers();
        EXPECT_EQ(1u, handler.calls.size());
        i.vst->getParamNormalized(0);
        EXPECT_TRUE(loop.timers.empty()) << "tidied at the next query";
        i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 5 / 17.0);
        EXPECT_EQ(1u, loop.timers.size());
        i.vst->setComponentHandler(nullptr);
        EXPECT_TRUE(loop.timers.empty()) << "the old handler's loop is left with the handler";
    }
    EXPECT_TRUE(loop.problems.empty()) << loop.problems[0];
}

// The plug frame's run loop serves while the view has its frame; when the frame goes, the
// timer goes first and the notice falls back to the next query.
TEST(VST3Client, TheFramesRunLoopServesOnlyWhileTheFrameIsSet)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows wakes its main thread through a window of the plug-in's own";
#endif
    FakeRunLoop loop;
    RunLoopFrame frame;
    frame.runLoop = &loop;
    ComponentHandler handler;
    {
        Instance<VelloxClient> i;
        i.vst->setComponentHandler(&handler);
        v::IPlugView* view = i.editorView();
        view->setFrame(&frame);
        i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 3 / 17.0);
        ASSERT_EQ(1u, loop.timers.size());
        view->setFrame(nullptr);
        EXPECT_TRUE(loop.timers.empty());
        EXPECT_TRUE(handler.calls.empty());
        i.vst->getParamNormalized(0);
        EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls);

        // Owed before the frame came: the new frame's loop is asked at once.
        i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 4 / 17.0);
        handler.calls.clear();
        i.vst->setComponentHandler(nullptr);
        i.vst->setComponentHandler(&handler);
        view->setFrame(&frame);
        EXPECT_EQ(1u, loop.timers.size());
        loop.fireTimers();
        EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls);
        view->release();
        EXPECT_TRUE(loop.timers.empty()) << "the view's release takes its frame, and the timer";
    }
    EXPECT_TRUE(loop.problems.empty()) << loop.problems[0];
}

// The editor's timer tick is a main-thread moment outside any host call.
TEST(VST3Client, TheEditorsTickSendsWhatIsOwed)
{
    Instance<VelloxClient> i;
    ComponentHandler handler;
    i.vst->setComponentHandler(&handler);
    i.vst->setParamNormalized(plugkit::kProgramChangeParamID, 3 / 17.0);
    EXPECT_TRUE(handler.calls.empty());
    i.client->onEditorTimer();
    EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls);
    i.client->onEditorTimer();
    EXPECT_EQ(1u, handler.calls.size());
}
