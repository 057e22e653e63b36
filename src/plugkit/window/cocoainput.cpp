/*
 * Translates raw AppKit input values into the editor's own types: the button and modifier bit
 * masks become a MouseState, a virtual key code plus the first character of the event become a
 * Key, and a MouseCursor becomes the NSCursor selector that shows it. The functions keep no state.
 * CocoaWindow reads the values from NSEvent and passes them in.
 */
#include "plugkit/window/cocoainput.h"

namespace plugkit
{

MouseState cocoaMouseState(NSUInteger pressedMouseButtons, NSUInteger modifierFlags)
{
    MouseState state;
    // Each test reads one bit on its own, so any mix of buttons held at once is reported, and
    // higher bits are ignored.
    state.leftButtonDown = (pressedMouseButtons & 1) != 0;
    state.rightButtonDown = (pressedMouseButtons & 2) != 0;
    state.middleButtonDown = (pressedMouseButtons & 4) != 0;
    state.ctrlPressed = (modifierFlags & kCocoaControlKeyMask) != 0;
    state.shiftPressed = (modifierFlags & kCocoaShiftKeyMask) != 0;
    state.altPressed = (modifierFlags & kCocoaOptionKeyMask) != 0;
    return state;
}

Key cocoaKey(uint16_t keyCode, bool hasCharacter, unichar c)
{
    // The key code is checked before the character, so these keys map the same way whatever
    // characters the event carries.
    switch (keyCode)
    {
    case 36: // Return
        return Key::enter;
    case 51: // Delete
        return Key::backspace;
    case 53: // Escape
        return Key::escape;
    case 117: // Forward Delete
        return Key::forwardDelete;
    case 123:
        return Key::leftArrow;
    case 124:
        return Key::rightArrow;
    case 125:
        return Key::downArrow;
    case 126:
        return Key::upArrow;
    case 82: // keypad 0 to 7
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        // The offset counts from digit0: keypad code 85, for example, gives 85 - 82 = 3, which is
        // digit 3.
        return keyOffset(Key::digit0, keyCode - 82);
    case 91: // keypad 8 and 9 (90 is not a keypad key)
    case 92:
        // Here the offset is one less, because of the gap at 90: code 91 gives 91 - 83 = 8.
        return keyOffset(Key::digit0, keyCode - 83);
    default:
        break;
    }
    if (!hasCharacter) return Key::unmapped;
    // Characters are compared as UTF-16 units, and case is kept as given: '7' is offset 7 from
    // digit0, 'C' is offset 2 from upperA and 'c' is offset 2 from lowerA.
    if (c >= '0' && c <= '9') return keyOffset(Key::digit0, c - '0');
    if (c >= 'A' && c <= 'Z') return keyOffset(Key::upperA, c - 'A');
    if (c >= 'a' && c <= 'z') return keyOffset(Key::lowerA, c - 'a');
    return Key::unmapped;
}

CocoaSelector cocoaCursorSelector(MouseCursor cursor)
{
    // resizeCorner has no selector of its own in this list and shares the crosshair.
    switch (cursor)
    {
    case MouseCursor::pointingHand:
        return CocoaSelector::pointingHandCursor;
    case MouseCursor::openHand:
        return CocoaSelector::openHandCursor;
    case MouseCursor::crosshair:
    case MouseCursor::resizeCorner:
        return CocoaSelector::crosshairCursor;
    case MouseCursor::resizeUpDown:
        return CocoaSelector::resizeUpDownCursor;
    case MouseCursor::resizeLeftRight:
        return CocoaSelector::resizeLeftRightCursor;
    case MouseCursor::arrow:
    case MouseCursor::invisible:
        break;
    }
    // invisible lands here too. setMouseCursor hides the cursor for it and never asks for this
    // selector.
    return CocoaSelector::arrowCursor;
}

} // namespace plugkit
