#pragma once
// Helpers shared by the flat widget tests: pictures whose pixels say which picture or frame
// they are, a listener that logs what a widget does to its parameter, mouse states, and a
// stand-in for the editor root behind a UI context.

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plugkit/client/floatparameter.h"
#include "plugkit/client/iparameterlistener.h"
#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uicontext.h"

namespace plugkit
{

inline std::ostream& operator<<(std::ostream& out, const RGBA& p)
{
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
               << ")";
}

} // namespace plugkit

namespace flatwidgetstest
{

// Frame f of the strip is filled with the opaque colour (f, 255 - f, 40); the colour of a
// constant area survives resampling exactly, so a drawn pixel names its frame.
inline plugkit::RGBA frameColour(int32_t frame)
{
    return plugkit::RGBA{uint8_t(frame), uint8_t(255 - frame), 40, 255};
}

inline void makeFilmstrip(plugkit::OwnedImage<plugkit::RGBA>& strip, int32_t frameWidth,
                          int32_t frameHeight, int32_t frames)
{
    strip.size(frameWidth, frameHeight * frames);
    for (int32_t f = 0; f < frames; ++f)
        plugkit::fillBox(strip.toRef(), plugkit::Box::fromXYWH(0, f * frameHeight, frameWidth, frameHeight),
                         frameColour(f));
}

// The frame a pixel drawn over anything shows (the frames are opaque).
inline int32_t frameShown(plugkit::RGBA pixel)
{
    return pixel.r;
}

inline plugkit::Vec<plugkit::Box> boxes(std::initializer_list<plugkit::Box> list)
{
    plugkit::Vec<plugkit::Box> v;
    for (const plugkit::Box& b : list)
        v.pushBack(b);
    return v;
}

inline plugkit::MouseState noKeys()
{
    plugkit::MouseState s;
    s.leftButtonDown = true;
    return s;
}

inline plugkit::MouseState withAlt()
{
    plugkit::MouseState s = noKeys();
    s.altPressed = true;
    return s;
}

inline plugkit::MouseState withShift()
{
    plugkit::MouseState s = noKeys();
    s.shiftPressed = true;
    return s;
}

inline plugkit::MouseState withCtrl()
{
    plugkit::MouseState s = noKeys();
    s.ctrlPressed = true;
    return s;
}

// Logs a parameter's notifications as one letter each: C changed, B / E edit begin / end,
// H / h hover begin / end.
struct ParameterLog : plugkit::IParameterListener
{
    std::string events;
    void onParameterChanged(plugkit::Parameter*) override { events += 'C'; }
    void onBeginParameterEdit(plugkit::Parameter*) override { events += 'B'; }
    void onEndParameterEdit(plugkit::Parameter*) override { events += 'E'; }
    void onBeginParameterHover(plugkit::Parameter*) override { events += 'H'; }
    void onEndParameterHover(plugkit::Parameter*) override { events += 'h'; }
    std::string take()
    {
        std::string e = events;
        events.clear();
        return e;
    }
};

// A linear parameter that reports whatever normalised value the test puts in `shown`, as a
// parameter with a faulty mapping might.
struct ScriptedParameter : plugkit::LinearFloatParameter
{
    ScriptedParameter() : plugkit::LinearFloatParameter(0, "Scripted", "", 0.0, 1.0, 0.5) {}
    double shown = 0.0;
    double getNormalized() override { return shown; }
};

// The editor root as the UI context sees it: a current size, a list of valid sizes (the
// nearest is the one with the smallest summed distance) and a host that answers resize
// requests with `acceptResize`.
struct FakeRoot : plugkit::IUIContextRoot
{
    plugkit::Vector userSize{1200, 632};
    std::vector<plugkit::Vector> validSizes{{780, 411}, {1200, 632}, {1500, 790}};
    bool acceptResize = true;
    std::vector<plugkit::Vector> requests;

    plugkit::UIElement* contextRootElement() override { return nullptr; }
    plugkit::Vector contextDefaultSize() override { return {1200, 632}; }
    plugkit::Vector contextUserSize() override { return userSize; }
    plugkit::Vector contextWindowSize() override { return userSize; }
    bool contextRequestResize(int32_t width, int32_t height) override
    {
        requests.push_back({width, height});
        if (acceptResize)
            userSize = {width, height};
        return acceptResize;
    }
    void contextRequestScreenshot() override {}
    void contextNearestValidSize(int32_t* width, int32_t* height) override
    {
        plugkit::Vector best = validSizes.front();
        int64_t bestDistance = INT64_MAX;
        for (const plugkit::Vector& s : validSizes)
        {
            const int64_t d = std::llabs(int64_t(s.x) - *width) + std::llabs(int64_t(s.y) - *height);
            if (d < bestDistance)
            {
                best = s;
                bestDistance = d;
            }
        }
        *width = best.x;
        *height = best.y;
    }
    bool contextIsResizable() override { return validSizes.size() > 1; }
    plugkit::ThreadPool* contextThreadPool() override { return nullptr; }
};

} // namespace flatwidgetstest
