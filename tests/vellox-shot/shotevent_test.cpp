// The events of vellox-shot as written on its command line.

#include "shotevent.h"

#include <gtest/gtest.h>

#include "errors.h"

namespace vellox::shot
{
namespace
{

using plugkit::Key;
using plugkit::MouseButton;

// Each row is one event text and every field parseShotEvent should fill; fields a form does not
// use are expected at zero, with the left button and no modifiers.
TEST(ShotEvent, EveryFormWithItsWords)
{
    struct Case
    {
        const char* text;
        ShotEvent::Kind kind;
        int x, y, dx, dy;
        MouseButton button;
        bool alt, ctrl, shift;
    };
    // The rows show the rules. Spaces before, between and after words are ignored. The button is
    // left unless a button word is given, and modifier words may follow a button. A drag's two
    // numbers land in dx and dy, leaving x and y at zero: "drag 0 -40" gives dy = -40. A wheel's
    // third number is its notches, stored in dy.
    const Case cases[] = {
        {"move 10 20", ShotEvent::move, 10, 20, 0, 0, MouseButton::left, false, false, false},
        {"  press   1077 312  ", ShotEvent::press, 1077, 312, 0, 0, MouseButton::left, false, false, false},
        {"press 5 6 alt shift", ShotEvent::press, 5, 6, 0, 0, MouseButton::left, true, false, true},
        {"press 5 6 right ctrl", ShotEvent::press, 5, 6, 0, 0, MouseButton::right, false, true, false},
        {"release 0 631", ShotEvent::release, 0, 631, 0, 0, MouseButton::left, false, false, false},
        {"press 1199 0 left", ShotEvent::press, 1199, 0, 0, 0, MouseButton::left, false, false, false},
        {"dblclick 1 2 middle", ShotEvent::doubleClick, 1, 2, 0, 0, MouseButton::middle, false, false, false},
        {"drag 0 -40", ShotEvent::drag, 0, 0, 0, -40, MouseButton::left, false, false, false},
        {"wheel 200 300 -3 ctrl", ShotEvent::wheel, 200, 300, 0, -3, MouseButton::left, false, true, false},
    };
    for (const Case& c : cases)
    {
        // Puts the row's text into the message of any failed check below, so a failure names its
        // input.
        SCOPED_TRACE(c.text);
        const ShotEvent e = parseShotEvent(c.text);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.dx, c.dx);
        EXPECT_EQ(e.dy, c.dy);
        EXPECT_EQ(e.button, c.button);
        EXPECT_EQ(e.alt, c.alt);
        EXPECT_EQ(e.ctrl, c.ctrl);
        EXPECT_EQ(e.shift, c.shift);
    }
}

// Names are case sensitive: "a" and "Q" reach a lower and an upper letter key. "up" and "delete"
// are word names for keys whose enumerators are named otherwise.
TEST(ShotEvent, KeysByName)
{
    struct Case
    {
        const char* name;
        Key key;
    };
    const Case cases[] = {{"space", Key::space},   {"up", Key::upArrow},      {"7", Key::digit7},
                          {"a", Key::lowerA},      {"z", Key::lowerZ},        {"Q", Key::upperQ},
                          {"escape", Key::escape}, {"delete", Key::forwardDelete}};
    for (const Case& c : cases)
    {
        // Only keyName is checked; the name is prefixed with "key " to make a whole event text.
        EXPECT_EQ(parseShotEvent(std::string("key ") + c.name).keyName, c.key) << c.name;
    }
}

// Each text must throw render::UsageError, and its message must hold no newline at all.
TEST(ShotEvent, AnythingElseIsAOneLineUsageError)
{
    const char* bad[] = {
        "",                   // nothing
        "click 1 2",          // no such event
        "move 1",             // a number short
        "move 1 two",         // not a number
        "move 1.5 2",         // not whole
        "move 1 999999",      // far outside any editor
        "release 1 2 alt",    // release takes no words
        "press 1 2 up",       // not a word of press
        "press 1 2 right middle", // two buttons
        "drag 1 2 shift",     // drag takes no words
        "wheel 1 2",          // no notches
        "wheel 1 2 0",        // no notches
        "key",                // no name
        "key F1",             // no such key
        "key a b",            // two names
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        try
        {
            parseShotEvent(text);
            // Reached only when parseShotEvent returned, so the text was wrongly accepted. An
            // exception of another type is not caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        }
        catch (const render::UsageError& e)
        {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

// checkEventSequence follows whether a button is down across the events. A press holds one, and a
// release or a double click leaves none held. A drag with none held throws.
TEST(ShotEvent, ADragNeedsAButtonHeld)
{
    // Parses every text before the sequence is checked, so the texts here must each be valid on
    // their own.
    auto sequence = [](std::initializer_list<const char*> texts) {
        std::vector<ShotEvent> events;
        for (const char* t : texts)
            events.push_back(parseShotEvent(t));
        return events;
    };
    // One press may carry several drags before its release.
    EXPECT_NO_THROW(checkEventSequence(sequence({"press 1 1", "drag 5 5", "drag 1 1", "release 7 7"})));
    EXPECT_THROW(checkEventSequence(sequence({"drag 5 5"})), render::UsageError);
    EXPECT_THROW(checkEventSequence(sequence({"press 1 1", "release 1 1", "drag 5 5"})),
                 render::UsageError);
    // A double click after a press still leaves no button held, so the drag that follows is
    // refused.
    EXPECT_THROW(checkEventSequence(sequence({"press 1 1", "dblclick 1 1", "drag 5 5"})),
                 render::UsageError);
}

} // namespace
} // namespace vellox::shot
