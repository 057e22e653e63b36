// The Linux window's input translation: buttons and wheel, state, keys, cursors, double clicks.

#include "plugkit/window/x11input.h"

#include <gtest/gtest.h>

#include "plugkit/window/recordinglistener.h"

namespace
{

using namespace plugkit;
using windowtest::stateText;

TEST(X11Input, ButtonNumbers)
{
    struct Case
    {
        unsigned int button;
        X11Button::Kind kind;
        MouseButton mouse;
        int32_t wheelX, wheelY;
    };
    const Case cases[] = {
        {1, X11Button::mouse, MouseButton::left, 0, 0},
        {2, X11Button::mouse, MouseButton::middle, 0, 0},
        {3, X11Button::mouse, MouseButton::right, 0, 0},
        {4, X11Button::wheel, MouseButton::left, 0, 1},
        {5, X11Button::wheel, MouseButton::left, 0, -1},
        {6, X11Button::wheel, MouseButton::left, 1, 0},
        {7, X11Button::wheel, MouseButton::left, -1, 0},
        {0, X11Button::ignored, MouseButton::left, 0, 0},
        {8, X11Button::ignored, MouseButton::left, 0, 0},
        {9, X11Button::ignored, MouseButton::left, 0, 0},
        {255, X11Button::ignored, MouseButton::left, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        const X11Button b = x11Button(c.button);
        EXPECT_EQ(c.kind, b.kind);
        if (c.kind == X11Button::mouse)
        {
            EXPECT_EQ(c.mouse, b.button);
        }
        EXPECT_EQ(c.wheelX, b.wheelX);
        EXPECT_EQ(c.wheelY, b.wheelY);
    }
}

// X reports the state before the event: a press adds its button, a release removes it.
TEST(X11Input, StateOfAnEvent)
{
    struct Case
    {
        unsigned int state;
        unsigned int button; // 0: a motion, the state as it is
        bool isRelease;
        const char* expected;
    };
    const unsigned int ctrl = x11::kControlMask, shift = x11::kShiftMask, alt = x11::kMod1Mask;
    const unsigned int b1 = x11::kButton1Mask, b2 = x11::kButton2Mask, b3 = x11::kButton3Mask;
    const Case cases[] = {
        {0, 0, false, "--------"},
        {b1 | b2 | b3, 0, false, "lrm-----"},
        {ctrl, 0, false, "-----c--"},
        {shift, 0, false, "------s-"},
        {alt, 0, false, "-------a"},
        {ctrl | shift | alt, 0, false, "-----csa"},
        // Caps Lock, Num Lock (Mod2) and the Super key (Mod4) are not reported.
        {x11::kLockMask | (1u << 4) | (1u << 6), 0, false, "--------"},
        {0, 1, false, "l-------"},
        {0, 2, false, "--m-----"},
        {0, 3, false, "-r------"},
        {b3 | ctrl, 1, false, "lr---c--"},
        {b1, 1, true, "--------"},
        {b1 | b3, 1, true, "-r------"},
        {b2 | alt, 2, true, "-------a"},
        {b1, 4, false, "l-------"}, // a wheel notch is no button of the editor's
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.button << " " << c.isRelease);
        const MouseState s = c.button == 0 ? x11MouseState(c.state)
                                           : x11MouseStateAfter(c.state, c.button, c.isRelease);
        EXPECT_EQ(c.expected, stateText(s));
    }
}

TEST(X11Input, KeysBySymbol)
{
    struct Case
    {
        x11::KeySym keysym;
        Key key;
    };
    const Case cases[] = {
        {x11::kKeysymReturn, Key::enter},
        {x11::kKeysymBackSpace, Key::backspace},
        {x11::kKeysymEscape, Key::escape},
        {x11::kKeysymDelete, Key::forwardDelete},
        {x11::kKeysymLeft, Key::leftArrow},
        {x11::kKeysymRight, Key::rightArrow},
        {x11::kKeysymUp, Key::upArrow},
        {x11::kKeysymDown, Key::downArrow},
        {x11::kKeysymKP0, Key::digit0},
        {x11::kKeysymKP0 + 7, Key::digit7},
        {x11::kKeysymKP9, Key::digit9},
        {'0', Key::digit0},
        {'7', Key::digit7},
        {'a', Key::lowerA},
        {'z', Key::lowerZ},
        {'A', Key::upperA},
        {'Q', Key::upperQ},
        {'Z', Key::upperZ},
        // As on the macOS window: no space, no keypad Enter, no punctuation.
        {x11::kKeysymSpace, Key::unmapped},
        {x11::kKeysymKPEnter, Key::unmapped},
        {'/', Key::unmapped},
        {'@', Key::unmapped},
        {'[', Key::unmapped},
        {0xe9 /* eacute */, Key::unmapped},
        {0xffb0 - 1, Key::unmapped}, // just below the keypad digits
        {0xffba, Key::unmapped},     // just above
        {0, Key::unmapped},          // NoSymbol
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(c.key, x11Key(c.keysym));
    }
}

TEST(X11Input, CursorShapes)
{
    EXPECT_EQ(x11::kCursorShapeLeftPtr, x11CursorShape(MouseCursor::arrow));
    EXPECT_EQ(x11::kCursorShapeHand2, x11CursorShape(MouseCursor::pointingHand));
    EXPECT_EQ(x11::kCursorShapeFleur, x11CursorShape(MouseCursor::openHand));
    EXPECT_EQ(x11::kCursorShapeCrosshair, x11CursorShape(MouseCursor::crosshair));
    EXPECT_EQ(x11::kCursorShapeSbVDoubleArrow, x11CursorShape(MouseCursor::resizeUpDown));
    EXPECT_EQ(x11::kCursorShapeSbHDoubleArrow, x11CursorShape(MouseCursor::resizeLeftRight));
    EXPECT_EQ(x11::kCursorShapeBottomRightCorner, x11CursorShape(MouseCursor::resizeCorner));
    EXPECT_EQ(x11::kCursorShapeLeftPtr, x11CursorShape(MouseCursor(42)));
    EXPECT_EQ(x11::kCursorShapeLeftPtr, x11CursorShape(MouseCursor(-1)));
}

// Each row is a press following the previous row's press.
TEST(X11Input, DoubleClicksFromTimeAndDistance)
{
    struct Press
    {
        unsigned int button;
        x11::Time time;
        int32_t x, y;
        bool isDouble;
    };
    const Press presses[] = {
        {1, 1000, 50, 50, false}, // the first press
        {1, 1400, 54, 46, true},  // 400 ms, 4 pixels: the limits
        {1, 1800, 54, 46, true},  // a third press counts again
        {1, 2201, 54, 46, false}, // 401 ms
        {1, 2300, 59, 46, false}, // 5 pixels on x
        {1, 2400, 59, 51, false}, // 5 pixels on y
        {3, 2500, 59, 51, false}, // another button
        {1, 2600, 59, 51, false}, // back to the first, but the last press was button 3
        {1, 2700, 59, 51, true},  {1, 0xFFFFFF00ul, 59, 51, false}, // the server's clock far on
        {1, 0x10, 59, 51, true}, // ... and wrapped round: 0x110 ms later
        {2, 0x20, 59, 51, false}, {2, 0x30, -2147483647 - 1, 51, false}, // far away, no overflow
    };
    X11DoubleClick detector;
    int row = 0;
    for (const Press& p : presses)
    {
        SCOPED_TRACE(row++);
        EXPECT_EQ(p.isDouble, detector.press(p.button, p.time, p.x, p.y));
    }
}

} // namespace
