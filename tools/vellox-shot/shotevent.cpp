/*
 * Reads the text of one --event into a ShotEvent, checks a list of events as a sequence, and maps
 * key names to plugkit keys. parseShotEvent splits the text into words and picks a form by the
 * first word. It then reads the form's fixed count of whole numbers, then any modifier and button
 * words. A drag only carries a movement, so checkEventSequence replays positions and button state
 * over the whole list to find where each drag ends. Every failure is a UsageError whose message
 * quotes the event text.
 */
#include "shotevent.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "editor/layout.h"
#include "errors.h"

namespace vellox::shot
{

using render::UsageError;

namespace
{

// Coordinates and movements far outside any editor are typing errors.
constexpr long kCoordinateLimit = 100000;

// Stream extraction splits on any whitespace, so repeated, leading or trailing spaces produce no
// empty words.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Uses strtol in base 10 and rejects an empty word, trailing characters, overflow and anything
// beyond ±100000. "-40" gives -40, while "4.5" stops at the '.' and throws. The unit only changes
// the message.
int whole(const ShotEvent& e, const std::string& word, const char* what, const char* unit = "pixels")
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno != 0 || v < -kCoordinateLimit || v > kCoordinateLimit)
        throw UsageError("event \"" + e.text + "\": " + what + " must be a whole number of " + unit +
                         ", not \"" + word + "\"");
    return int(v);
}

// The range is half-open: x runs from 0 to kLayoutWidth - 1 and y from 0 to kLayoutHeight - 1.
void checkInside(const ShotEvent& e, int x, int y)
{
    if (x < 0 || y < 0 || x >= kLayoutWidth || y >= kLayoutHeight)
        throw UsageError("event \"" + e.text + "\": (" + std::to_string(x) + ", " + std::to_string(y) +
                         ") is outside the editor, which is " + std::to_string(kLayoutWidth) + " x " +
                         std::to_string(kLayoutHeight) + " pixels at scale 1");
}

} // namespace

bool keyFromName(const std::string& name, plugkit::Key& key)
{
    using plugkit::Key;
    struct Named
    {
        const char* name;
        Key key;
    };
    // Names are matched exactly and case-sensitively, so "Space" or "UP" fail.
    static const Named named[] = {
        {"space", Key::space},         {"up", Key::upArrow},       {"down", Key::downArrow},
        {"left", Key::leftArrow},      {"right", Key::rightArrow}, {"backspace", Key::backspace},
        {"enter", Key::enter},         {"escape", Key::escape},    {"delete", Key::forwardDelete},
    };
    for (const Named& n : named)
        if (name == n.name)
        {
            key = n.key;
            return true;
        }
    // A single character maps by its offset from the first digit or letter of its range; for
    // example "c" is lowerA offset by 2, and "C" is upperA offset by 2.
    if (name.size() != 1)
        return false;
    const char c = name[0];
    if (c >= '0' && c <= '9')
        key = plugkit::keyOffset(Key::digit0, c - '0');
    else if (c >= 'a' && c <= 'z')
        key = plugkit::keyOffset(Key::lowerA, c - 'a');
    else if (c >= 'A' && c <= 'Z')
        key = plugkit::keyOffset(Key::upperA, c - 'A');
    else
        return false;
    return true;
}

ShotEvent parseShotEvent(const std::string& text)
{
    ShotEvent e;
    e.text = text;
    const std::vector<std::string> w = words(text);
    if (w.empty())
        throw UsageError("empty event");
    struct Form
    {
        const char* name;
        ShotEvent::Kind kind;
        size_t numbers;
        bool takesWords;
    };
    // numbers is how many whole numbers follow the name; takesWords says whether modifier and
    // button words may come after them.
    static const Form forms[] = {
        {"move", ShotEvent::move, 2, false},          {"press", ShotEvent::press, 2, true},
        {"release", ShotEvent::release, 2, false},    {"dblclick", ShotEvent::doubleClick, 2, true},
        {"drag", ShotEvent::drag, 2, false},          {"wheel", ShotEvent::wheel, 3, true},
        {"key", ShotEvent::key, 0, false},
    };
    const Form* form = nullptr;
    for (const Form& f : forms)
        if (w[0] == f.name)
            form = &f;
    if (form == nullptr)
        throw UsageError("unknown event \"" + text +
                         "\"; events are move, press, release, dblclick, drag, wheel and key");
    e.kind = form->kind;

    // key has its own shape: exactly one word after "key", and no numbers or modifiers.
    if (e.kind == ShotEvent::key)
    {
        if (w.size() != 2)
            throw UsageError("event \"" + text + "\": expected \"key NAME\"");
        if (!keyFromName(w[1], e.keyName))
            throw UsageError("event \"" + text + "\": unknown key \"" + w[1] +
                             "\"; keys are space, up, down, left, right, backspace, enter, "
                             "escape, delete, a digit or a letter");
        return e;
    }

    // Only the minimum word count is checked here; extra words are judged by the loop below.
    if (w.size() < 1 + form->numbers)
        throw UsageError("event \"" + text + "\": " + form->name + " needs " +
                         std::to_string(form->numbers) + " numbers");
    // A drag holds a relative movement, so it cannot be checked for bounds alone;
    // checkEventSequence checks where it ends.
    if (e.kind == ShotEvent::drag)
    {
        e.dx = whole(e, w[1], "DX");
        e.dy = whole(e, w[2], "DY");
    }
    else
    {
        e.x = whole(e, w[1], "X");
        e.y = whole(e, w[2], "Y");
        checkInside(e, e.x, e.y);
    }
    // The wheel's third number is stored in dy as notches. For example "wheel 10 10 3" gives dy 3,
    // while 0 or anything beyond ±100 is rejected.
    if (e.kind == ShotEvent::wheel)
    {
        e.dy = whole(e, w[3], "DY", "notches");
        if (e.dy == 0 || e.dy < -100 || e.dy > 100)
            throw UsageError("event \"" + text + "\": DY must be a number of notches from -100 to 100 other than 0, not " +
                             w[3]);
    }

    // Modifier words may repeat. Only one button word is taken: after one has set buttonGiven, a
    // second falls through to the error, so "press 5 5 right left" fails on "left".
    for (size_t i = 1 + form->numbers; i < w.size(); ++i)
    {
        const std::string& word = w[i];
        if (!form->takesWords)
            throw UsageError("event \"" + text + "\": unexpected \"" + word + "\"");
        bool* keyFlag = word == "alt" ? &e.alt : word == "ctrl" ? &e.ctrl : word == "shift" ? &e.shift : nullptr;
        if (keyFlag != nullptr)
        {
            *keyFlag = true;
            continue;
        }
        if ((word == "left" || word == "right" || word == "middle") && !e.buttonGiven)
        {
            e.button = word == "left"    ? plugkit::MouseButton::left
                       : word == "right" ? plugkit::MouseButton::right
                                         : plugkit::MouseButton::middle;
            e.buttonGiven = true;
            continue;
        }
        throw UsageError("event \"" + text + "\": unexpected \"" + word +
                         "\"; after the coordinates come alt, ctrl, shift, and left, right or middle");
    }
    return e;
}

// Starts at (0, 0) with no button held. press sets held, release and dblclick clear it, and move,
// wheel and key leave it unchanged. For example, "press 1077 312" then "drag 0 -40" puts the
// drag's end at (1077, 272), which is checked against the editor's bounds.
void checkEventSequence(const std::vector<ShotEvent>& events)
{
    bool held = false;
    int x = 0, y = 0;
    for (const ShotEvent& e : events)
    {
        // A drag before any event with a position starts from (0, 0).
        if (e.kind == ShotEvent::drag)
        {
            x += e.dx;
            y += e.dy;
            checkInside(e, x, y);
        }
        else if (e.kind != ShotEvent::key)
        {
            x = e.x;
            y = e.y;
        }
        if (e.kind == ShotEvent::press)
            held = true;
        else if (e.kind == ShotEvent::release || e.kind == ShotEvent::doubleClick)
            held = false;
        else if (e.kind == ShotEvent::drag && !held)
            throw UsageError("event \"" + e.text + "\": a drag needs a button held (a press before it)");
    }
}

} // namespace vellox::shot
