#pragma once
// RecordingListener: an IWindowListener that writes each call it receives into a log, in the
// order received, answers with what the test sets, and keeps a window buffer of its own.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugkit/core/fpcontrol.h"
#include "plugkit/window/iwindowlistener.h"

namespace windowtest
{

using plugkit::Box;
using plugkit::ImageRef;
using plugkit::Key;
using plugkit::MouseButton;
using plugkit::MouseCursor;
using plugkit::MouseState;
using plugkit::RGBA;
using plugkit::WindowPixelFormat;

using Log = std::vector<std::string>;

// "lrm12csa" with '-' for each flag not set: left, right, middle, extra 1 and 2, ctrl, shift,
// alt.
inline std::string stateText(MouseState s)
{
    const bool flags[8] = {s.leftButtonDown,   s.rightButtonDown,  s.middleButtonDown,
                           s.extraButton1Down, s.extraButton2Down, s.ctrlPressed,
                           s.shiftPressed,     s.altPressed};
    std::string text = "lrm12csa";
    for (int i = 0; i < 8; ++i)
        if (!flags[i]) text[i] = '-';
    return text;
}

inline const char* buttonText(MouseButton b)
{
    switch (b)
    {
    case MouseButton::left:
        return "left";
    case MouseButton::right:
        return "right";
    case MouseButton::middle:
        return "middle";
    }
    return "?";
}

struct ControlState
{
    uint32_t sse;
    uint16_t x87;
};

class RecordingListener : public plugkit::IWindowListener
{
public:
    // Answers.
    Box dirty;                               // what getDirtyRectangle returns
    MouseCursor cursor = MouseCursor::arrow; // what getMouseCursor returns
    bool handleKeys = false;                 // what onKeyDown and onKeyUp return
    int bufferExtraRows = 0;                 // rows allocated beyond the window's height
    int pitchExtraPixels = 0;                // pixels between the end of a row and the next
    bool returnNoBuffer = false;             // onResized gives an empty ImageRef
    bool logAnimateTimes = true;
    bool logCursorQueries = true;
    // Called at onDraw, after logging (fills the buffer, for example).
    void (*drawHook)(RecordingListener&, WindowPixelFormat) = nullptr;

    // Records.
    Log log;
    std::vector<ControlState> controlStates; // the floating-point control state at each call
    std::vector<RGBA> pixels; // (width + pitchExtraPixels) x (height + bufferExtraRows)
    int32_t width = 0, height = 0;

    RGBA& at(int32_t x, int32_t y)
    {
        return pixels[size_t(y) * size_t(width + pitchExtraPixels) + size_t(x)];
    }

    // Each pixel's four bytes made from its position, different in every byte.
    void fillPattern()
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                at(x, y) = RGBA{uint8_t(x * 7 + y), uint8_t(y * 5 + 3 * x), uint8_t(x ^ (y * 3)),
                                uint8_t(x + y * 11)};
    }

    ImageRef<RGBA> buffer()
    {
        ImageRef<RGBA> b;
        b.width = width;
        b.height = height;
        b.pitch = int64_t(width + pitchExtraPixels) * 4;
        b.pixels = pixels.empty() ? nullptr : pixels.data();
        return b;
    }

    bool onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                      MouseState state) override
    {
        record(format("click %d %d %s %s %s", x, y, buttonText(button),
                      isDoubleClick ? "double" : "single", stateText(state).c_str()));
        return true;
    }
    bool onMouseRelease(int32_t x, int32_t y, MouseButton button, MouseState state) override
    {
        record(format("release %d %d %s %s", x, y, buttonText(button), stateText(state).c_str()));
        return true;
    }
    bool onMouseWheel(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState state) override
    {
        record(format("wheel %d %d %d %d %s", x, y, dx, dy, stateText(state).c_str()));
        return true;
    }
    void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState state) override
    {
        record(format("move %d %d %d %d %s", x, y, dx, dy, stateText(state).c_str()));
    }
    bool onKeyDown(Key key) override
    {
        record(format("keyDown %d", int(key)));
        return handleKeys;
    }
    bool onKeyUp(Key key) override
    {
        record(format("keyUp %d", int(key)));
        return handleKeys;
    }
    void onDraw(WindowPixelFormat format) override
    {
        record(this->format("draw %d", int(format)));
        if (drawHook != nullptr) drawHook(*this, format);
    }
    ImageRef<RGBA> onResized(int32_t w, int32_t h) override
    {
        record(format("resized %d %d", w, h));
        width = w;
        height = h;
        pixels.assign(size_t(w + pitchExtraPixels) * size_t(h + bufferExtraRows), RGBA{});
        return returnNoBuffer ? ImageRef<RGBA>{} : buffer();
    }
    void recomputeDirtyAreas() override { record("recompute"); }
    Box getDirtyRectangle() override
    {
        record("dirty?");
        return dirty;
    }
    void onMouseCaptureCancelled() override { record("captureCancelled"); }
    void onMouseExitedWindow() override { record("exited"); }
    void onAnimate(double dt, double time) override
    {
        record(logAnimateTimes ? format("animate %.3f %.3f", dt, time) : std::string("animate"));
    }
    MouseCursor getMouseCursor() override
    {
        if (logCursorQueries) record("cursor?");
        return cursor;
    }

    template <class... A> static std::string format(const char* f, A... args)
    {
        char text[160];
        std::snprintf(text, sizeof(text), f, args...);
        return text;
    }

private:
    void record(std::string entry)
    {
        controlStates.push_back({plugkit::getSSEControlState(), plugkit::getFPUControlState()});
        log.push_back(std::move(entry));
    }
};

} // namespace windowtest
