#pragma once
// A small editor for the widgets' tests: a context, a root of the editor's size that declines
// every click, the effect's client reporting to a recording host, and the editor's font.
// Clicks go through the root as the window sends them; one that nobody handles drops the
// focus, as the editor root does.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/main.h"
#include "plugkit/client/boolparameter.h"
#include "plugkit/client/floatparameter.h"
#include "plugkit/client/ihostcommand.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/font.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uicontext.h"
#include "plugkit/gui/uielement.h"

namespace editortest
{

using namespace plugkit;

// Records what the parameters report to the host.
struct RecordingHost : IHostCommand
{
    struct Call
    {
        char what; // 'b'egin, 'a'utomate, 'e'nd
        int index;
        float value;
    };
    std::vector<Call> calls;

    void beginParamEdit(int index) override { calls.push_back({'b', index, 0.0f}); }
    void paramAutomate(int index, float v) override { calls.push_back({'a', index, v}); }
    void endParamEdit(int index) override { calls.push_back({'e', index, 0.0f}); }
    bool requestResize(int, int) override { return false; }
    bool notifyResized() override { return false; }
    DAW getDAW() override { return DAW(0); }
    PluginFormat getPluginFormat() override { return PluginFormat(1); }
};

inline const std::vector<uint8_t>& editorFontBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(VELLOX_FONT_FILE, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Takes the focus on a click: a knob, for the menus' point of view.
struct ClickTaker : UIElement
{
    explicit ClickTaker(UIContext* context) : UIElement(context, uiFlagRaw) {}
    Click onMouseClick(int32_t, int32_t, MouseButton, bool, MouseState) override
    {
        ++clicks;
        return clickHandled;
    }
    int clicks = 0;
};

class WidgetTree
{
public:
    static constexpr int32_t kWidth = 1200, kHeight = 632;

    WidgetTree()
        : client(mallocNew<vellox::VelloxClient>()),
          font(mallocNew<Font>(editorFontBytes().data(), editorFontBytes().size())),
          root(mallocNew<UIElement>(&ctx, 0u))
    {
        client->setHostCommand(&host);
        root->setPosition(Box{{0, 0}, {kWidth, kHeight}});
    }
    ~WidgetTree()
    {
        destroyFree(root);
        destroyFree(font);
        destroyFree(client);
    }
    WidgetTree(const WidgetTree&) = delete;
    WidgetTree& operator=(const WidgetTree&) = delete;

    template <class T>
    T* add(T* element, Box box)
    {
        root->addChild(element);
        element->setPosition(box);
        return element;
    }

    // Returns whether an element handled the click.
    bool click(int32_t x, int32_t y, bool alt = false)
    {
        MouseState state;
        state.leftButtonDown = true;
        state.altPressed = alt;
        const bool handled = root->mouseClick(x, y, MouseButton::left, false, state);
        if (!handled)
            ctx.looseFocus();
        // The button goes up at once: a drag the click started ends.
        if (ctx.dragged() != nullptr)
            ctx.stopDrag();
        return handled;
    }
    void move(int32_t x, int32_t y) { root->mouseMove(x, y, 0, 0, MouseState{}, false); }

    // Draws `element` over a picture of the editor's size filled with `background`, in the
    // rectangles given (the element's whole box by default), as a frame does.
    OwnedImage<RGBA>& draw(UIElement* element, RGBA background = RGBA{40, 80, 120, 255},
                           std::vector<Box> rects = {})
    {
        picture.size(kWidth, kHeight);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                picture.at(x, y) = background;
        Vec<Box> boxes;
        if (rects.empty())
            rects.push_back(element->position());
        for (const Box& b : rects)
            boxes.pushBack(b);
        element->renderRaw(boxes, picture.toRef());
        return picture;
    }

    double plain(int index)
    {
        Parameter* p = client->param(index);
        if (auto* f = parameterCast<FloatParameter>(p))
            return f->value();
        if (auto* i = parameterCast<IntegerParameter>(p))
            return i->value();
        return parameterCast<BoolParameter>(p)->value() ? 1.0 : 0.0;
    }
    std::vector<double> allPlain()
    {
        std::vector<double> v;
        for (int i = 0; i < client->numParams(); ++i)
            v.push_back(plain(i));
        return v;
    }

    UIContext ctx;
    RecordingHost host;
    vellox::VelloxClient* client;
    Font* font;
    UIElement* root;
    OwnedImage<RGBA> picture;
};

} // namespace editortest
