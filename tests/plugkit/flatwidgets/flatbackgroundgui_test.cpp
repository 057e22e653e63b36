// A picture-based editor on the flat editor base, opened on a headless window: the background
// under everything, resampled once per editor size; a knob, a switch and the grip driven by
// the window's events.

#include "plugkit/flatwidgets/flatbackgroundgui.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/flatwidgets/flatknob.h"
#include "plugkit/flatwidgets/flatswitch.h"
#include "plugkit/flatwidgets/windowresizer.h"
#include "plugkit/gui/testeditor.h"
#include "widgetbench.h"

// An encoder private to this test, for the background file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace plugkit;
using namespace flatwidgetstest;

namespace
{

const RGBA kLeft{200, 150, 100, 255};
const RGBA kRight{30, 60, 90, 255};
const RGBA kSwitchOn{240, 20, 20, 255};
const RGBA kSwitchOff{20, 20, 240, 255};

void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A 120 x 64 PNG file: the left half kLeft, the right half kRight.
std::vector<uint8_t> backgroundFile()
{
    std::vector<RGBA> pixels(120 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 120; ++x)
            pixels[size_t(y * 120 + x)] = x < 60 ? kLeft : kRight;
    std::vector<uint8_t> file;
    stbi_write_png_to_func(append, &file, 120, 64, 4, pixels.data(), 120 * 4);
    return file;
}

// The product's six sizes; widgets placed in proportion to the editor's width: a knob of
// 80 x 80 at (100, 100), a switch of 32 x 32 at (300, 100), the grip in the corner (all at
// scale 1).
class KitEditor : public FlatBackgroundGUI
{
public:
    KitEditor(const std::vector<uint8_t>& file, LinearFloatParameter* knobParam,
              BoolParameter* switchParam)
        : FlatBackgroundGUI(guitest::productSizeConstraints(), file.data(), file.size())
    {
        setWindowFactory(&guitest::makeHeadlessWindow, &windowOptions);
        setUpdateMargin(0);
        makeFilmstrip(strip, 40, 40, 101);
        onPicture.size(16, 16);
        fillBox(onPicture.toRef(), onPicture.toRef().bounds(), kSwitchOn);
        offPicture.size(16, 16);
        fillBox(offPicture.toRef(), offPicture.toRef().bounds(), kSwitchOff);
        knob = mallocNew<UIFilmstripKnob>(uiContext(), knobParam, &strip, 101, 0.25f);
        addChild(knob);
        sw = mallocNew<UIImageSwitch>(uiContext(), switchParam, &onPicture, &offPicture);
        addChild(sw);
        grip = mallocNew<UIWindowResizer>(uiContext());
        addChild(grip);
    }

    void reflow() override
    {
        const float s = float(position().width()) / 1200.0f;
        auto scaled = [s](int32_t x, int32_t y, int32_t w, int32_t h) {
            return Box::fromXYWH(int32_t(x * s), int32_t(y * s), int32_t(w * s), int32_t(h * s));
        };
        knob->setPosition(scaled(100, 100, 80, 80));
        sw->setPosition(scaled(300, 100, 32, 32));
        const int32_t g = int32_t(24 * s);
        grip->setPosition(Box::fromXYWH(position().width() - g, position().height() - g, g, g));
    }

    HeadlessWindow* headless() { return static_cast<HeadlessWindow*>(window()); }
    void frame(uint32_t elapsedMs = 16)
    {
        headless()->tick(elapsedMs);
        headless()->paint();
    }
    RGBA shown(int32_t x, int32_t y)
    {
        return opaqueRGBAFromWindowPixel(windowImage().at(x, y), windowOptions.format);
    }

    guitest::HeadlessWindowOptions windowOptions;
    OwnedImage<RGBA> strip, onPicture, offPicture;
    UIFilmstripKnob* knob = nullptr;
    UIImageSwitch* sw = nullptr;
    UIWindowResizer* grip = nullptr;
};

class FlatEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        knobParam.addListener(&knobLog);
        switchParam.addListener(&switchLog);
        editor = mallocNew<KitEditor>(backgroundFile(), &knobParam, &switchParam);
        client.editor = editor;
        ASSERT_NE(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend::Automatic));
        editor->frame();
    }
    void TearDown() override
    {
        destroyFree(editor);
        knobParam.removeListener(&knobLog);
        switchParam.removeListener(&switchLog);
    }
    HeadlessWindow* window() { return editor->headless(); }

    LinearFloatParameter knobParam{0, "Knob", "", 0.0, 1.0, 0.5};
    BoolParameter switchParam{1, "Switch", false};
    ParameterLog knobLog, switchLog;
    guitest::ResizingClient client;
    KitEditor* editor = nullptr;
};

TEST_F(FlatEditor, BackgroundIsUnderEverything)
{
    EXPECT_EQ(editor->backgroundImage().width(), 120);
    EXPECT_EQ(editor->shown(10, 10), kLeft);
    EXPECT_EQ(editor->shown(1190, 10), kRight);
    EXPECT_EQ(editor->shown(140, 140), frameColour(50));
    EXPECT_EQ(editor->shown(316, 116), kSwitchOff);
    // Where the widgets do not draw the background is copied as it is.
    EXPECT_EQ(editor->shown(99, 99), kLeft);
    EXPECT_EQ(editor->shown(180, 180), kLeft);
}

TEST_F(FlatEditor, BackgroundIsResampledOncePerEditorSize)
{
    EXPECT_EQ(editor->backgroundResamplings(), 1);
    // Widgets changing redraw the background under them from the resampled copy.
    knobParam.setFromHost(0.9);
    switchParam.setFromHost(1.0);
    editor->frame();
    editor->frame();
    EXPECT_EQ(editor->shown(140, 140), frameColour(90));
    EXPECT_EQ(editor->shown(316, 116), kSwitchOn);
    EXPECT_EQ(editor->backgroundResamplings(), 1);

    // The same size again, and a larger window around the same user interface.
    editor->windowListener()->onResized(1200, 632);
    editor->frame();
    EXPECT_TRUE(window()->requestResize(1300, 700, false));
    editor->frame();
    EXPECT_EQ(editor->userSize(), (Vector{1200, 632}));
    EXPECT_EQ(editor->backgroundResamplings(), 1);

    // A new user-interface size resamples once, however many frames follow.
    EXPECT_TRUE(window()->requestResize(1500, 790, false));
    editor->frame();
    editor->frame();
    EXPECT_EQ(editor->backgroundResamplings(), 2);
    EXPECT_EQ(editor->shown(10, 10), kLeft);
    EXPECT_EQ(editor->shown(1490, 780), kRight);
}

TEST_F(FlatEditor, KnobFramesAreResampledOnlyWhenFirstShown)
{
    EXPECT_EQ(editor->knob->framesResampled(), 1);
    for (int i = 0; i <= 20; ++i)
    {
        knobParam.setFromHost(i / 20.0);
        editor->frame();
    }
    knobParam.setFromHost(0.5);
    editor->frame();
    EXPECT_EQ(editor->knob->framesResampled(), 21);

    // At a new size only the frame on show is made; the old ones come back one by one.
    EXPECT_TRUE(window()->requestResize(1500, 790, false));
    editor->frame();
    EXPECT_EQ(editor->knob->framesResampled(), 22);
    knobParam.setFromHost(0.25);
    editor->frame();
    EXPECT_EQ(editor->knob->framesResampled(), 23);
    EXPECT_EQ(editor->shown(125 + 50, 125 + 50), frameColour(25));
}

TEST_F(FlatEditor, KnobDragThroughTheWindow)
{
    window()->mouseMove(140, 140);
    window()->mouseDown(140, 140, MouseButton::left);
    window()->mouseMove(140, 130); // the window reports no movement for the first move
    window()->mouseMove(140, 110);
    window()->mouseUp(140, 110, MouseButton::left);
    EXPECT_NEAR(knobParam.value(), 0.5 + 20.0 / 320.0, 1e-6);
    EXPECT_EQ(knobLog.take(), "HBCE");
    editor->frame();
    EXPECT_EQ(editor->shown(140, 140), frameColour(56));

    // A double click resets inside one edit and starts a drag of its own.
    window()->mouseDown(140, 140, MouseButton::left, 2);
    window()->mouseUp(140, 140, MouseButton::left);
    EXPECT_DOUBLE_EQ(knobParam.value(), 0.5);
    EXPECT_EQ(knobLog.take(), "BCEBE");

    // The wheel, one edit per gesture, ended by the animation's rest.
    window()->mouseWheel(140, 140, 0, 1);
    window()->mouseWheel(140, 140, 0, 1);
    editor->frame(300);
    editor->frame(300);
    EXPECT_NEAR(knobParam.value(), 0.55, 1e-6);
    EXPECT_EQ(knobLog.take(), "BCCE");
}

TEST_F(FlatEditor, SwitchRearmsAfterACancelledCapture)
{
    window()->mouseDown(316, 116, MouseButton::left);
    EXPECT_TRUE(switchParam.value());
    editor->windowListener()->onMouseCaptureCancelled();
    EXPECT_TRUE(editor->sw->clickArmed());
    window()->mouseUp(316, 116, MouseButton::left);
    window()->mouseDown(316, 116, MouseButton::left);
    window()->mouseUp(316, 116, MouseButton::left);
    EXPECT_FALSE(switchParam.value());
    EXPECT_EQ(switchLog.take(), "BCHEBCE");
}

TEST_F(FlatEditor, RefusedGripResizeShowsRedForItsDuration)
{
    client.hostAccepts = false;
    const RGBA rest = editor->shown(1199, 631);
    window()->mouseMove(1190, 622);
    window()->mouseDown(1190, 622, MouseButton::left);
    window()->mouseMove(1250, 680);
    window()->mouseMove(1400, 800);
    window()->mouseUp(1400, 800, MouseButton::left);
    EXPECT_EQ(client.requests, 1);
    EXPECT_EQ(editor->userSize(), (Vector{1200, 632}));
    editor->frame();
    const RGBA red = editor->shown(1199, 631);
    EXPECT_NE(red, rest);
    EXPECT_GT(red.r, red.g);
    // 1.2 s of animation time (ticks of 100 ms), then the colour at rest.
    for (int i = 0; i < 11; ++i)
        editor->frame(100);
    EXPECT_EQ(editor->shown(1199, 631), red);
    editor->frame(150);
    EXPECT_EQ(editor->shown(1199, 631), rest);

    // Accepted: the editor takes the nearest valid size.
    client.hostAccepts = true;
    window()->mouseMove(1190, 622);
    window()->mouseDown(1190, 622, MouseButton::left);
    window()->mouseMove(1191, 622);
    window()->mouseMove(1500, 790);
    window()->mouseUp(1500, 790, MouseButton::left);
    EXPECT_EQ(editor->userSize(), (Vector{1500, 790}));
}

TEST(FlatEditorLifetime, WidgetsGoneBeforeTheirParametersChange)
{
    LinearFloatParameter knobParam(0, "Knob", "", 0.0, 1.0, 0.5);
    BoolParameter switchParam(1, "Switch", false);
    guitest::ResizingClient client;
    KitEditor* editor = mallocNew<KitEditor>(backgroundFile(), &knobParam, &switchParam);
    client.editor = editor;
    ASSERT_NE(nullptr, editor->openUI(nullptr, nullptr, &client, WindowBackend::Automatic));
    editor->frame();
    // Destroyed in the middle of a knob drag: the edit is closed, the listeners are gone.
    editor->headless()->mouseDown(140, 140, MouseButton::left);
    EXPECT_TRUE(knobParam.isEditing());
    destroyFree(editor);
    EXPECT_FALSE(knobParam.isEditing());
    knobParam.setFromHost(0.1);
    switchParam.setFromHost(1.0);
    EXPECT_DOUBLE_EQ(knobParam.value(), 0.1);
}

} // namespace
