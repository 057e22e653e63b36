#pragma once
// The macOS window's translation of AppKit's input into the editor's terms: keys, mouse state
// and cursors.

#include <cstdint>

#include "plugkit/window/cocoafunctions.h"
#include "plugkit/window/cocoanames.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

// Modifier masks of NSEvent's modifierFlags.
constexpr NSUInteger kCocoaShiftKeyMask = 0x20000;
constexpr NSUInteger kCocoaControlKeyMask = 0x40000;
constexpr NSUInteger kCocoaOptionKeyMask = 0x80000;

// Bits 0, 1 and 2 of NSEvent's pressedMouseButtons are the left, right and middle buttons; the
// modifier flags give Control, Shift and Option. The extra buttons are never reported.
MouseState cocoaMouseState(NSUInteger pressedMouseButtons, NSUInteger modifierFlags);

// A key by its macOS virtual key code: Return, Delete, Escape, Forward Delete, the arrows and
// the keypad digits by code; any other key by the first UTF-16 unit of its characters
// (ignoring modifiers): digits and letters, everything else (the space bar included) unmapped.
// `hasCharacter` is false for an empty string.
Key cocoaKey(uint16_t keyCode, bool hasCharacter, unichar firstCharacter);

// The NSCursor class method that gives the cursor shown for `cursor` (not for invisible,
// which hides the cursor instead). Values outside the enumeration show the arrow.
CocoaSelector cocoaCursorSelector(MouseCursor cursor);

} // namespace plugkit
