#pragma once
// The input events of vellox-shot: "move X Y", "press X Y", "release X Y", "dblclick X Y",
// "drag DX DY", "wheel X Y DY" and "key NAME". Positions are in pixels of the editor at
// scale 1 and lie inside it; press, dblclick and wheel may end with the words alt, ctrl,
// shift (keys held) and left, right or middle (the button pressed; a wheel turns with that
// button held, no button otherwise; press and dblclick use the left button otherwise).

#include <string>
#include <vector>

#include "plugkit/window/windowtypes.h"

namespace vellox::shot
{

struct ShotEvent
{
    enum Kind
    {
        move,
        press,
        release,
        doubleClick,
        drag,
        wheel,
        key,
    };
    Kind kind = move;
    int x = 0, y = 0;   // move, press, release, dblclick, wheel
    int dx = 0, dy = 0; // drag: from the last position; wheel: dy notches, positive up
    plugkit::MouseButton button = plugkit::MouseButton::left;
    bool buttonGiven = false; // right or middle was asked for
    bool alt = false, ctrl = false, shift = false;
    plugkit::Key keyName = plugkit::Key::space;
    std::string text; // as given, for messages
};

// Throws render::UsageError with a one-line message for anything else.
ShotEvent parseShotEvent(const std::string& text);

// Throws render::UsageError when a drag comes without a button held (a press must come
// before it, and no release or double click between) or ends outside the editor.
void checkEventSequence(const std::vector<ShotEvent>& events);

// "space", "up", "down", "left", "right", "0" to "9", "a" to "z", "A" to "Z", "backspace",
// "enter", "escape", "delete"; false for any other name.
bool keyFromName(const std::string& name, plugkit::Key& key);

} // namespace vellox::shot
