// VelloxGUI: the editor opened as a host opens it, on a headless window: its elements in
// order with their parameters, the layout at the six scales, the grip, reopening, clicks and
// hover between overlapping elements, the preset menu above the meters, the meter feeds,
// and value texts that fit their labels.

#include "editor/gui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/adv_paramlabel.h"
#include "editor/bargraph.h"
#include "editor/enummenu.h"
#include "openeditor.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/flatwidgets/flatknob.h"
#include "plugkit/flatwidgets/flatswitch.h"
#include "plugkit/flatwidgets/sharedpictures.h"
#include "plugkit/flatwidgets/windowresizer.h"
#include "plugkit/graphics/filltext.h"
#include "plugkit/graphics/ownedimage.h"

namespace
{

using namespace editortest;
using namespace plugkit;
using vellox::ElementId;
using vellox::ElementKind;
using vellox::kLayout;
using vellox::kLayoutScales;

Box box(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return Box{{l, t}, {r, b}};
}

std::string describe(const Box& b)
{
    return "(" + std::to_string(b.min.x) + ", " + std::to_string(b.min.y) + ")-(" +
           std::to_string(b.max.x) + ", " + std::to_string(b.max.y) + ")";
}

TEST(VelloxGUI, EveryElementOfTheLayoutInOrderWithItsParameter)
{
    OpenEditor e;
    const Vec<UIElement*>& children = e.gui->children();
    ASSERT_EQ(children.length(), vellox::kElementCount);
    for (size_t i = 0; i < vellox::kElementCount; ++i)
    {
        SCOPED_TRACE(i);
        const vellox::LayoutElement& l = kLayout[i];
        EXPECT_EQ(children[i], e.gui->element(l.id));
        EXPECT_EQ(children[i]->zOrder(), 0);
        Parameter* expected = l.parameter >= 0 ? e.client->param(l.parameter) : nullptr;
        switch (l.kind)
        {
        case ElementKind::filmstripKnob:
            EXPECT_EQ(e.gui->knob(l.id)->parameter(), expected);
            EXPECT_EQ(e.gui->knob(l.id)->frameCount(), 101);
            EXPECT_EQ(e.gui->knob(l.id)->sensivity(), 0.25f);
            break;
        case ElementKind::paramLabel:
            EXPECT_EQ(e.gui->label(l.id)->boundParam(), expected);
            EXPECT_EQ(e.gui->label(l.id)->showDecimals(), l.showDecimals);
            EXPECT_EQ(e.gui->label(l.id)->color(), (RGBA{10, 10, 10, 255}));
            EXPECT_EQ(e.gui->label(l.id)->font(), e.gui->editorFont());
            break;
        case ElementKind::imageSwitch:
            EXPECT_EQ(e.gui->powerSwitch(l.id)->parameter(), expected);
            break;
        case ElementKind::fixedHorizontalMenu:
        case ElementKind::horizontalFloatMenu:
        case ElementKind::downVerticalPresetMenu:
            EXPECT_EQ(e.gui->menu(l.id)->boundParam(), expected);
            EXPECT_EQ(e.gui->menu(l.id)->cellCount(), l.items);
            EXPECT_EQ(e.gui->menu(l.id)->isOpen(), l.kind == ElementKind::fixedHorizontalMenu);
            break;
        case ElementKind::bargraph:
            EXPECT_EQ(e.gui->meter(l.id)->feed().minDb(), -119.0f);
            EXPECT_EQ(e.gui->meter(l.id)->feed().maxDb(), l.maxDb);
            break;
        case ElementKind::windowResizer:
            EXPECT_EQ(e.gui->grip()->idleColor, (RGBA{250, 250, 250, 96}));
            EXPECT_EQ(e.gui->grip()->hoverColor, (RGBA{70, 70, 70, 96}));
            break;
        }
    }
    // The preset menu is the last child: drawn last, hit-tested first.
    EXPECT_EQ(children[vellox::kElementCount - 1], e.gui->element(ElementId::presetMenu));
    EXPECT_EQ(e.gui->rawElements()[e.gui->rawElements().length() - 1],
              e.gui->element(ElementId::presetMenu));
}

// Every box is truncate(roundf(c x s)) with s and the product in single precision; the grip
// keeps 30 x 30 pixels in the corner; text settings follow s unrounded.
TEST(VelloxGUI, LayoutAtTheSixScales)
{
    struct Worked
    {
        float scale;
        ElementId id;
        Box expected;
    };
    const Worked worked[] = {
        {1.5f, ElementId::mixKnob, box(1523, 375, 1709, 561)},         // 1522.5 rounds up
        {0.65f, ElementId::inputGainKnob, box(692, 65, 744, 117)},     // 692.25, 117
        {0.65f, ElementId::outputGainKnob, box(692, 280, 744, 332)},   // 430 x 0.65f = 279.5
        {0.65f, ElementId::resizeGrip, box(750, 381, 780, 411)},
        {1.5f, ElementId::resizeGrip, box(1770, 918, 1800, 948)},
        {1.25f, ElementId::presetMenu, box(20, 25, 133, 675)},
        {0.85f, ElementId::filterGainLabel, box(718, 281, 786, 308)},
    };

    OpenEditor e;
    // At the default size every box is the table's.
    for (const vellox::LayoutElement& l : kLayout)
        EXPECT_EQ(e.gui->element(l.id)->position(), l.box) << int(l.id) << " " << describe(l.box);

    for (float s : kLayoutScales)
    {
        SCOPED_TRACE(s);
        e.setScale(s);
        const Vector size = sizeAtScale(s);
        ASSERT_EQ(e.gui->userSize(), size);
        EXPECT_EQ(e.gui->scale(), float(size.x) / 1200.0f);
        for (const vellox::LayoutElement& l : kLayout)
        {
            const Box expected =
                l.kind == ElementKind::windowResizer
                    ? box(size.x - 30, size.y - 30, size.x, size.y)
                    : box(int32_t(std::roundf(float(l.box.min.x) * s)),
                          int32_t(std::roundf(float(l.box.min.y) * s)),
                          int32_t(std::roundf(float(l.box.max.x) * s)),
                          int32_t(std::roundf(float(l.box.max.y) * s)));
            EXPECT_EQ(e.gui->element(l.id)->position(), expected) << int(l.id);
            if (l.kind == ElementKind::paramLabel)
            {
                EXPECT_EQ(e.gui->label(l.id)->textSize(), 32.0f * s);
                EXPECT_EQ(e.gui->label(l.id)->letterSpacing(), 2.0f * s);
            }
        }
        EXPECT_EQ(e.gui->menu(ElementId::presetMenu)->textSize(), 20.0f * s);
        EXPECT_EQ(e.gui->menu(ElementId::presetMenu)->letterSpacing(), 2.0f * s);
        EXPECT_EQ(e.gui->menu(ElementId::textureMenu)->textSize(), 24.0f * s);
        EXPECT_EQ(e.gui->menu(ElementId::filterModeMenu)->textSize(), 24.0f * s);
        EXPECT_EQ(e.gui->menu(ElementId::filterModeMenu)->letterSpacing(), s);
        for (const Worked& w : worked)
        {
            if (w.scale == s)
            {
                EXPECT_EQ(e.gui->element(w.id)->position(), w.expected) << describe(w.expected);
            }
        }
    }
}

TEST(VelloxGUI, TheGripResizesToTheNearestScale)
{
    OpenEditor e;
    HeadlessWindow* w = e.window();
    w->mouseMove(1185, 617);
    w->mouseDown(1185, 617, MouseButton::left);
    w->mouseMove(1186, 618); // the first move after a press reports no movement
    w->mouseMove(1185 + 290, 617 + 150);
    w->mouseUp(1185 + 290, 617 + 150, MouseButton::left);
    e.frame();
    EXPECT_EQ(e.gui->userSize(), (Vector{1500, 790}));
    EXPECT_EQ(e.gui->grip()->position(), box(1470, 760, 1500, 790));
}

// Every editor of the process shows the same decoded pictures: the first decodes them, a
// second instance's editor decodes nothing and shows what a lone editor shows, and the
// pictures go with the last editor, whichever closes first.
TEST(VelloxGUI, EditorsOfTheProcessShareTheirPictures)
{
    ASSERT_EQ(SharedPictures::heldInProcess(), 0);
    auto* first = new OpenEditor;
    EXPECT_EQ(first->gui->picturesDecodedHere(), 8);
    {
        OpenEditor second;
        EXPECT_EQ(second.gui->picturesDecodedHere(), 0);
        EXPECT_EQ(second.gui->picturesDecoded(), 8);
        for (const vellox::PictureInfo& info : vellox::kPictures)
            EXPECT_EQ(&second.gui->picture(info.id), &first->gui->picture(info.id)) << info.name;
        EXPECT_EQ(SharedPictures::heldInProcess(), 9); // the background too

        delete first; // the first instance goes while the second's editor is open
        second.gui->setDirtyWhole(layerAll);
        second.frame();
        OpenEditor third; // decodes nothing either, and shows the same
        EXPECT_EQ(third.gui->picturesDecodedHere(), 0);
        third.frame();
        for (int32_t y = 0; y < 632; y += 3)
            for (int32_t x = 0; x < 1200; x += 3)
                ASSERT_EQ(second.shown(x, y), third.shown(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(SharedPictures::heldInProcess(), 0);
}

TEST(VelloxGUI, OpeningAgainDecodesAndRebuildsNothing)
{
    OpenEditor e;
    vellox::VelloxClient* client = e.client;
    EXPECT_EQ(e.gui->picturesDecoded(), 8); // everything but the background, which the base has
    std::vector<UIElement*> elements(e.gui->children().begin(), e.gui->children().end());
    auto* mix = e.gui->knob(ElementId::mixKnob);
    auto* bass = e.gui->powerSwitch(ElementId::bassSwitch);
    const int64_t frames = mix->framesResampled(), pictures = bass->picturesResampled();
    const int64_t backgrounds = e.gui->backgroundResamplings();

    e.close();
    EXPECT_EQ(client->getOrCreateGraphics(), e.gui); // the client keeps its editor
    e.open();
    e.frame();
    EXPECT_EQ(e.gui->picturesDecoded(), 8);
    EXPECT_EQ(std::vector<UIElement*>(e.gui->children().begin(), e.gui->children().end()), elements);
    EXPECT_EQ(mix->framesResampled(), frames);
    EXPECT_EQ(bass->picturesResampled(), pictures);
    EXPECT_EQ(e.gui->backgroundResamplings(), backgrounds);
}

// The mix label lies inside the mix knob and above it: it takes the hover, declines the
// click, and the knob below gets it.
TEST(VelloxGUI, TheMixLabelPassesClicksToTheMixKnob)
{
    OpenEditor e;
    HeadlessWindow* w = e.window();
    UIElement* label = e.gui->element(ElementId::mixLabel);
    auto* mix = static_cast<FloatParameter*>(e.client->param(vellox::paramMix));
    const double before = mix->value();

    w->mouseMove(1080, 315);
    EXPECT_EQ(e.gui->uiContext()->mouseOver(), label);
    w->mouseDown(1080, 315, MouseButton::left);
    EXPECT_EQ(e.gui->uiContext()->dragged(), e.gui->element(ElementId::mixKnob));
    w->mouseMove(1080, 314);
    w->mouseMove(1080, 284); // 30 px up on a 124-px knob
    w->mouseUp(1080, 284, MouseButton::left);
    EXPECT_NEAR(mix->value(), before + 100.0 * 30.0 / 124.0 * 0.25, 1e-3);
    ASSERT_FALSE(e.host.calls.empty());
    EXPECT_EQ(e.host.calls.front().what, 'b');
    EXPECT_EQ(e.host.calls.front().index, vellox::paramMix);
}

// Feeds a lit input meter, then compares a pixel of an LED under the unfolded preset menu
// with the meter dark: the menu's ground, drawn above, hides most of the difference.
TEST(VelloxGUI, ThePresetMenuIsDrawnAboveTheMetersAndClickedFirst)
{
    OpenEditor e;
    HeadlessWindow* w = e.window();
    auto ledPixelDifference = [&]() {
        std::vector<float> loud(256, 1.0f), quiet(256, 0.0f);
        e.gui->sendinputBargraphLinearValueToUI(loud.data(), 256, 48000.0f);
        e.frame();
        // LED position 10 of the left column: its centre lies at about (8.7, 82.1) in the
        // meter's box.
        const RGBA lit = e.shown(27, 127);
        e.gui->sendinputBargraphLinearValueToUI(quiet.data(), 256, 48000.0f);
        e.frame();
        const RGBA dark = e.shown(27, 127);
        return std::abs(int(lit.r) - int(dark.r)) + std::abs(int(lit.g) - int(dark.g)) +
               std::abs(int(lit.b) - int(dark.b));
    };
    const int folded = ledPixelDifference();
    ASSERT_GT(folded, 30);

    w->mouseMove(60, 30);
    w->mouseDown(60, 30, MouseButton::left);
    w->mouseUp(60, 30, MouseButton::left);
    ASSERT_TRUE(e.gui->menu(ElementId::presetMenu)->isOpen());
    const int unfolded = ledPixelDifference();
    EXPECT_LT(unfolded * 4, folded);

    // Over the input meter the unfolded menu takes the click: row (127 - 20) / 28 = 3.
    w->mouseMove(27, 127);
    w->mouseDown(27, 127, MouseButton::left);
    w->mouseUp(27, 127, MouseButton::left);
    EXPECT_FALSE(e.gui->menu(ElementId::presetMenu)->isOpen());
    EXPECT_EQ(static_cast<IntegerParameter*>(e.client->param(vellox::paramPresets))->value(), 3);
}

TEST(VelloxGUI, EachMeterFeedReachesItsOwnMeter)
{
    OpenEditor e;
    float block[64];
    for (float& v : block)
        v = 0.5f;
    vellox::UIBargraph* in = e.gui->meter(ElementId::inputMeter);
    vellox::UIBargraph* out = e.gui->meter(ElementId::outputMeter);
    e.gui->sendinputBargraphLinearValueToUI(block, 64, 44100.0f);
    const float inputValue = (20.0f * std::log10(0.5f) + 119.0f) / 125.0f;
    EXPECT_NEAR(in->getValue(0), inputValue, 1e-4);
    EXPECT_EQ(out->getValue(0), 0.0f);
    e.gui->sendoutputBargraphLinearValueToUI(block, 64, 44100.0f);
    EXPECT_NEAR(out->getValue(1), (20.0f * std::log10(0.5f) + 119.0f) / 131.0f, 1e-4);
    EXPECT_NEAR(in->getValue(0), inputValue, 1e-4);
}

// For every label, the widest of its texts over the parameter's range (measured at scale 1)
// is drawn whole inside the label at every scale: smaller when it would not fit, at the
// label's own size when it does.
TEST(VelloxGUI, TheWidestTextOfEveryLabelFitsAtEveryScale)
{
    OpenEditor e;
    Font& font = *e.gui->editorFont();

    // Each label's parameter over a fine sweep of its range, the far ends of the gains
    // included; the widest text at scale 1 wins and stays on show.
    struct Widest
    {
        vellox::UIAdvParamLabel* label;
        std::string text;
    };
    std::vector<Widest> labels;
    std::vector<double> values;
    for (int i = 0; i <= 4000; ++i)
        values.push_back(i / 4000.0);
    for (double tiny : {1e-6, 1e-9, 1e-15})
        values.push_back(tiny);
    for (const vellox::LayoutElement& l : kLayout)
    {
        if (l.kind != ElementKind::paramLabel)
            continue;
        vellox::UIAdvParamLabel* label = e.gui->label(l.id);
        Parameter* p = e.client->param(l.parameter);
        double widestValue = 0.0;
        int32_t widest = -1;
        for (double v : values)
        {
            p->setFromHost(v);
            const int32_t width = font.measureText(label->displayText(), 32.0f, 2.0f).width();
            if (width > widest)
            {
                widest = width;
                widestValue = v;
            }
        }
        p->setFromHost(widestValue);
        labels.push_back({label, label->displayText()});
    }

    for (float s : kLayoutScales)
    {
        SCOPED_TRACE(s);
        e.setScale(s);
        OwnedImage<RGBA> drawn, expected;
        drawn.size(e.gui->userSize().x, e.gui->userSize().y);
        expected.size(e.gui->userSize().x, e.gui->userSize().y);
        for (const Widest& w : labels)
        {
            SCOPED_TRACE(w.text);
            vellox::UIAdvParamLabel* label = w.label;
            const Box b = label->position();
            const float size = label->fittedTextSize(w.text);
            ASSERT_GT(size, 0.0f);
            EXPECT_LE(size, label->textSize());
            const float cx = float(b.min.x) + float(b.width()) / 2.0f;
            const float cy = float(b.min.y) + float(b.height()) / 2.0f;
            const Box ink = textInkBounds(font, w.text, size, label->letterSpacing(), cx, cy,
                                          hAlignCenter, vAlignCenter);
            EXPECT_GE(ink.min.x, b.min.x);
            EXPECT_LE(ink.max.x, b.max.x);
            // Just small enough: a size 2 % larger would reach past the edges.
            if (size < label->textSize())
            {
                const Box larger = textInkBounds(font, w.text, size * 1.02f, label->letterSpacing(),
                                                 cx, cy, hAlignCenter, vAlignCenter);
                EXPECT_TRUE(larger.min.x < b.min.x || larger.max.x > b.max.x);
            }

            // The label draws exactly that: the text at the fitted size over what is below.
            fillBox(drawn.toRef(), b, RGBA{200, 190, 170, 255});
            fillBox(expected.toRef(), b, RGBA{200, 190, 170, 255});
            Vec<Box> rects;
            rects.pushBack(b);
            label->renderRaw(rects, drawn.toRef());
            fillText(expected.toRef().crop(b), font, w.text, size, label->letterSpacing(),
                     label->color(), cx - float(b.min.x), cy - float(b.min.y), hAlignCenter,
                     vAlignCenter);
            bool same = true;
            for (int32_t y = b.min.y; y < b.max.y && same; ++y)
                for (int32_t x = b.min.x; x < b.max.x && same; ++x)
                    same = drawn.at(x, y) == expected.at(x, y);
            EXPECT_TRUE(same);
        }
    }
}

// The two texts that made the filter gain label too narrow at scale 1.
TEST(VelloxGUI, FilterGainTextsWiderThanTheLabelAreDrawnSmaller)
{
    OpenEditor e;
    vellox::UIAdvParamLabel* label = e.gui->label(ElementId::filterGainLabel);
    Font& font = *e.gui->editorFont();
    for (const char* text : {"-96.3 dB", "-120.5 dB"})
    {
        SCOPED_TRACE(text);
        EXPECT_GT(font.measureText(text, 32.0f, 2.0f).width(), 80);
        EXPECT_LT(label->fittedTextSize(text), 32.0f);
        EXPECT_GT(label->fittedTextSize(text), 24.0f);
    }
    EXPECT_EQ(label->fittedTextSize("32.0 dB"), 32.0f);
}

} // namespace
