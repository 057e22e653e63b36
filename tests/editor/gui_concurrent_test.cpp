// The whole path with the editor open: the engine's processAudio on an audio thread feeds
// the editor's meters, and host automation changes a knob and its label, while the editor
// draws frames on the main thread and its worker pool.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "editor/adv_paramlabel.h"
#include "editor/bargraph.h"
#include "editor/labeltext.h"
#include "openeditor.h"
#include "plugkit/client/floatparameter.h"

namespace
{

using namespace editortest;
using namespace plugkit;
using vellox::ElementId;

TEST(VelloxGUIConcurrent, ProcessAudioFeedsTheMetersWhileTheEditorDraws)
{
    OpenEditor e;
    vellox::VelloxClient* client = e.client;
    constexpr int kFrames = 256;
    client->resetFromHost(48000.0, kFrames, 2, 2);

    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    constexpr long kBlocks = 300;
    std::atomic<long> blocks{0};
    std::atomic<int> framesDrawn{0};
    std::atomic<bool> done{false};
    std::thread audio([&] {
        TimeInfo info;
        // At least kBlocks blocks, and on until the editor has drawn 20 frames meanwhile.
        for (long b = 0; b < kBlocks || framesDrawn.load() < 20; ++b)
        {
            for (int i = 0; i < kFrames; ++i)
            {
                const double t = double(b * kFrames + i) / 48000.0;
                left[size_t(i)] = 0.7f * float(std::sin(2.0 * std::numbers::pi * 220.0 * t));
                right[size_t(i)] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 330.0 * t));
            }
            // Host automation arrives with the audio.
            client->setParameterFromHost(vellox::paramMix, float(b % 100) / 100.0f);
            client->processAudioFromHost(inputs, outputs, kFrames, info, true);
            info.timeInSamples += kFrames;
            blocks.store(b + 1);
        }
        done.store(true);
    });
    while (!done.load())
    {
        e.frame();
        framesDrawn.fetch_add(1);
    }
    audio.join();
    e.frame();

    EXPECT_GE(blocks.load(), kBlocks);
    // The last block's peaks reached the meters: about -4 dB of input gain on the mean of
    // two sines, and the processed output.
    EXPECT_GT(e.gui->meter(ElementId::inputMeter)->getValue(0), 0.8f);
    EXPECT_GT(e.gui->meter(ElementId::outputMeter)->getValue(0), 0.5f);
    // The label shows the last automated value.
    char text[vellox::kLabelTextSize];
    vellox::parameterLabelText(*client->param(vellox::paramMix), false, text);
    EXPECT_STREQ(e.gui->label(ElementId::mixLabel)->displayText(), text);
    // And the window shows lit LEDs: LED position 10 of the input meter's left column.
    const RGBA led = e.shown(27, 127);
    EXPECT_GT(int(led.g), int(led.r));
}

} // namespace
