#pragma once
// The system's CocoaFunctions, bound at run time: CocoaLoader opens the Cocoa framework (the
// Objective-C runtime, NSApplicationLoad, and the two strings the window needs) and
// CoreGraphicsLoader the CoreGraphics framework (its five drawing functions). Each loader is
// made by the first window of the process and stays loaded. A framework that cannot be opened
// (any system but macOS) is not fatal: no window can then be made, and the next window tries
// again.
//
// [main thread]

#include "plugkit/window/cocoafunctions.h"

namespace plugkit
{

constexpr const char* kCocoaFrameworkPath = "/System/Library/Frameworks/Cocoa.framework/Cocoa";
constexpr const char* kCoreGraphicsFrameworkPath =
    "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";

// Each gives whether its part of the table is bound.
bool acquireCocoaFunctions();
bool acquireCoreGraphicsFunctions();

// Both parts bound: the table; otherwise null.
const CocoaFunctions* acquireSystemCocoaFunctions();

} // namespace plugkit
