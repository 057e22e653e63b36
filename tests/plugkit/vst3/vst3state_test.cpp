// The state stream: a 0 byte, the bypass byte, then the client's chunk.

#include <gtest/gtest.h>

#include "engine/factorypresets.h"
#include "engine/main.h"
#include "plugkit/vst3/instance.h"

namespace
{

using namespace vst3test;
using vellox::VelloxClient;

// Checks the saved layout byte by byte: byte 0 is the stream's format (0), byte 1 the bypass flag,
// and bytes 2 onward the client's 120-byte chunk, whose first four bytes are fixed; the
// wrong-magic case further down breaks byte 2 of these.
TEST(VST3State, StreamIsTwoBytesThenThe120ByteChunk)
{
    Instance<VelloxClient> i;
    MemoryStream stream;
    ASSERT_EQ(v::kResultOk, i.component()->getState(&stream));
    ASSERT_EQ(2u + 120u, stream.bytes.size());
    EXPECT_EQ(0, stream.bytes[0]);
    EXPECT_EQ(0, stream.bytes[1]); // not bypassed
    EXPECT_EQ(0x0B, stream.bytes[2]);
    EXPECT_EQ(0x20, stream.bytes[3]);
    EXPECT_EQ(0xBA, stream.bytes[4]);
    EXPECT_EQ(0x92, stream.bytes[5]);
    // The value 23 matches the number of parameter ids, 0 to 22, that the round-trip tests below
    // compare.
    EXPECT_EQ(23, stream.bytes[2 + 20]); // N
    EXPECT_EQ(0, stream.bytes[2 + 116]);  // L = 0

    // Bypass is kept outside the chunk: turning it on shows up in byte 1, ahead of the client's
    // data.
    i.vst->setParamNormalized(plugkit::kBypassParamID, 1.0);
    MemoryStream bypassed;
    ASSERT_EQ(v::kResultOk, i.component()->getState(&bypassed));
    EXPECT_EQ(1, bypassed.bytes[1]);
}

// Five scattered ids get assorted values, bypass is turned on, and then all 23 ids are compared as
// floats with EXPECT_FLOAT_EQ, which allows a difference of a few units in the last place.
TEST(VST3State, RoundTripRestoresEveryValueAndBypass)
{
    Instance<VelloxClient> a;
    const double values[] = {0.25, 0.9, 0.0, 1.0, 0.33};
    const v::ParamID ids[] = {1, 4, 7, 15, 21};
    for (int k = 0; k < 5; ++k)
        a.vst->setParamNormalized(ids[k], values[k]);
    a.vst->setParamNormalized(plugkit::kBypassParamID, 1.0);
    MemoryStream saved;
    ASSERT_EQ(v::kResultOk, a.component()->getState(&saved));

    Instance<VelloxClient> b;
    // getState left the stream's position at its end, so it is rewound before setState reads it.
    saved.position = 0;
    ASSERT_EQ(v::kResultOk, b.component()->setState(&saved));
    for (v::ParamID id = 0; id < 23; ++id)
        EXPECT_FLOAT_EQ(float(a.vst->getParamNormalized(id)), float(b.vst->getParamNormalized(id))) << id;
    EXPECT_TRUE(b.vst->isBypassed());

    // Saving the restored instance must give the same bytes, so a load followed by a save is
    // stable.
    MemoryStream again;
    ASSERT_EQ(v::kResultOk, b.component()->getState(&again));
    EXPECT_EQ(saved.bytes, again.bytes);
}

// An offline host may send the program change with audio only and save right after: the state
// holds the preset's values (the chunk's layout and its bank index stay as they were), and a
// second instance reopens with them.
TEST(VST3State, AProgramChosenWithAudioIsInTheStateSavedAfterIt)
{
    Instance<VelloxClient> a;
    a.prepare(44100.0, 512);
    const int voice = vellox::findFactoryPreset("VOICE");
    ParameterChanges changes;
    // The program index reaches the plug-in as a normalised value, voice / 17.0, at sample offset
    // 0 of the 256-sample block processed next.
    changes.queues.push_back(ParamQueue(plugkit::kProgramChangeParamID, {{0, voice / 17.0}}));
    a.process(256, &changes);
    MemoryStream saved;
    ASSERT_EQ(v::kResultOk, a.component()->getState(&saved));
    ASSERT_EQ(2u + 120u, saved.bytes.size());
    EXPECT_EQ(0, saved.bytes[2 + 16]); // the bank's preset index

    // The expected values come from a separate client with the same preset applied; it is made
    // with mallocNew and so must be freed with destroyFree.
    VelloxClient* menu = plugkit::mallocNew<VelloxClient>();
    vellox::applyFactoryPreset(*menu, voice, vellox::PresetSetting::EditorEdits);
    Instance<VelloxClient> b;
    saved.position = 0;
    ASSERT_EQ(v::kResultOk, b.component()->setState(&saved));
    for (v::ParamID id = 0; id < 23; ++id)
        EXPECT_FLOAT_EQ(float(menu->param(int(id))->getNormalized()), float(b.vst->getParamNormalized(id)))
            << menu->param(int(id))->name();
    // The program-change parameter itself also comes back, at the same voice / 17.0.
    EXPECT_DOUBLE_EQ(voice / 17.0, b.vst->getParamNormalized(plugkit::kProgramChangeParamID));
    plugkit::destroyFree(menu);
}

TEST(VST3State, RefusesAStreamOfAnotherFormat)
{
    Instance<VelloxClient> source;
    source.vst->setParamNormalized(4, 0.9);
    MemoryStream saved;
    source.component()->getState(&saved);
    // Setting bytes 0 and 1 to 1 gives a format byte other than 0; the load must be refused, and
    // parameter 4 and bypass of the fresh instance must keep their values, so nothing is
    // half-applied.
    saved.bytes[0] = 1;
    saved.bytes[1] = 1;
    saved.position = 0;

    Instance<VelloxClient> i;
    const double before = i.vst->getParamNormalized(4);
    EXPECT_EQ(v::kResultFalse, i.component()->setState(&saved));
    EXPECT_EQ(before, i.vst->getParamNormalized(4));
    EXPECT_FALSE(i.vst->isBypassed());
}

TEST(VST3State, RefusesTruncatedAndMalformedStreams)
{
    Instance<VelloxClient> source;
    MemoryStream saved;
    source.component()->getState(&saved);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Keeps the first 60 bytes: the two header bytes and only 58 of the chunk's 120.
    std::vector<uint8_t> cut(saved.bytes.begin(), saved.bytes.begin() + 60);
    std::vector<uint8_t> badMagic = saved.bytes;
    badMagic[2] = 0x92;
    const Case cases[] = {
        {"empty", {}},
        {"format byte only", {0}},
        {"no chunk", {0, 0}},
        {"chunk cut in its values", cut},
        {"wrong magic", badMagic},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh instance, so one refusal cannot affect the next.
        Instance<VelloxClient> i;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(v::kResultFalse, i.component()->setState(&stream)) << c.what;
    }
}

TEST(VST3State, HostStreamFailuresAreReported)
{
    Instance<VelloxClient> i;
    MemoryStream failing;
    // failWrites makes the stream reject writes and failTell makes its position query fail; both
    // must come back as kResultFalse rather than a partial success.
    failing.failWrites = true;
    EXPECT_EQ(v::kResultFalse, i.component()->getState(&failing));

    MemoryStream saved;
    i.component()->getState(&saved);
    saved.position = 0;
    saved.failTell = true;
    EXPECT_EQ(v::kResultFalse, i.component()->setState(&saved));

    // A null stream is a different error, kInvalidArgument, from a stream with bad contents.
    EXPECT_EQ(v::kInvalidArgument, i.component()->getState(nullptr));
    EXPECT_EQ(v::kInvalidArgument, i.component()->setState(nullptr));
}

TEST(VST3State, ControllerStateIsNotSeparate)
{
    Instance<VelloxClient> i;
    MemoryStream stream;
    // The same object also serves as the edit controller; the component's state carries
    // everything, so the controller's own state calls answer kNotImplemented and write nothing to
    // the stream.
    auto* controller = static_cast<v::IEditController*>(i.vst);
    EXPECT_EQ(v::kNotImplemented, controller->getState(&stream));
    EXPECT_EQ(v::kNotImplemented, controller->setState(&stream));
    EXPECT_EQ(v::kNotImplemented, controller->setComponentState(&stream));
    EXPECT_TRUE(stream.bytes.empty());
}

} // namespace
