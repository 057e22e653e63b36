#pragma once
// The records and enumerations that cross between a native window and the editor that
// listens to it (IWindow, IWindowListener).

#include <cstdint>

#include "plugkit/graphics/color.h"

namespace plugkit
{

enum class WindowUsage : int32_t
{
    childView = 0, // a view inside a parent view given by the host
    topLevel = 1,  // a top-level window of its own, for a stand-alone host
};

// Byte order of each 32-bit pixel of the buffer a window shows.
enum class WindowPixelFormat : int32_t
{
    BGRA8 = 0,
    ARGB8 = 1, // what the macOS window asks for
    RGBA8 = 2,
};

enum class MouseButton : int32_t
{
    left = 0,
    right = 1,
    middle = 2,
};

// The buttons down and the modifier keys held when an event is handled. There is no flag for
// the Command key.
struct MouseState
{
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool middleButtonDown = false;
    bool extraButton1Down = false;
    bool extraButton2Down = false;
    bool ctrlPressed = false;
    bool shiftPressed = false;
    bool altPressed = false;

    friend bool operator==(const MouseState&, const MouseState&) = default;
};

static_assert(sizeof(MouseState) == 8);

// The cursor the editor wants shown over it.
enum class MouseCursor : int32_t
{
    arrow = 0,
    pointingHand = 1,
    openHand = 2,
    crosshair = 3,
    resizeUpDown = 4,
    resizeLeftRight = 5,
    resizeCorner = 6,
    invisible = 7,
};

enum class Key : int32_t
{
    space = 0,
    upArrow,
    downArrow,
    leftArrow,
    rightArrow,
    // digit0 + n is the digit n.
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    // lowerA + n is the n-th letter of the alphabet, a to z; upperA + n the same from A to Z.
    lowerA,
    lowerB,
    lowerC,
    lowerD,
    lowerE,
    lowerF,
    lowerG,
    lowerH,
    lowerI,
    lowerJ,
    lowerK,
    lowerL,
    lowerM,
    lowerN,
    lowerO,
    lowerP,
    lowerQ,
    lowerR,
    lowerS,
    lowerT,
    lowerU,
    lowerV,
    lowerW,
    lowerX,
    lowerY,
    lowerZ,
    upperA,
    upperB,
    upperC,
    upperD,
    upperE,
    upperF,
    upperG,
    upperH,
    upperI,
    upperJ,
    upperK,
    upperL,
    upperM,
    upperN,
    upperO,
    upperP,
    upperQ,
    upperR,
    upperS,
    upperT,
    upperU,
    upperV,
    upperW,
    upperX,
    upperY,
    upperZ,
    backspace,
    enter,
    escape,
    forwardDelete,
    unmapped, // any key without a value of its own
};

static_assert(int32_t(Key::digit0) == 5 && int32_t(Key::lowerA) == 15 &&
              int32_t(Key::upperA) == 41);
static_assert(int32_t(Key::backspace) == 67 && int32_t(Key::unmapped) == 71);

inline constexpr Key keyOffset(Key first, int n)
{
    return Key(int32_t(first) + n);
}

// The largest width or height a window takes: larger sizes, like sizes of 0 or less, are
// refused where a caller asks for them.
constexpr int32_t kMaxWindowDimension = 16384;

inline constexpr bool isAcceptableWindowSize(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= kMaxWindowDimension && height <= kMaxWindowDimension;
}

// A pixel of a window buffer, stored in `format`, as opaque RGBA: the alpha the editor wrote
// is not what the window shows (every window shows its buffer without transparency).
inline RGBA opaqueRGBAFromWindowPixel(RGBA stored, WindowPixelFormat format)
{
    const uint8_t b0 = stored.r, b1 = stored.g, b2 = stored.b, b3 = stored.a;
    switch (format)
    {
    case WindowPixelFormat::BGRA8:
        return RGBA{b2, b1, b0, 255};
    case WindowPixelFormat::ARGB8:
        return RGBA{b1, b2, b3, 255};
    case WindowPixelFormat::RGBA8:
        break;
    }
    return RGBA{b0, b1, b2, 255};
}

} // namespace plugkit
