#pragma once
// The view class of the macOS window: a subclass of NSView registered at run time under a
// name of its own for each window, with the methods below and one instance variable, "this",
// through which each method reaches its CocoaWindow. A view whose "this" is null (its window
// has been destroyed) does nothing at all when AppKit still calls it.

#include <cstddef>

#include "plugkit/window/cocoafunctions.h"

namespace plugkit
{

class CocoaWindow;

struct CocoaViewMethod
{
    const char* selector;
    const char* types; // type encoding: result, self, _cmd, arguments
    ObjcImp implementation;
};

// The methods every view class is registered with.
const CocoaViewMethod* cocoaViewMethods(size_t* count);

constexpr const char* kCocoaViewInstanceVariable = "this";
constexpr const char* kCocoaViewInstanceVariableType = "^v";
constexpr size_t kCocoaViewInstanceVariableSize = 8;
constexpr uint8_t kCocoaViewInstanceVariableAlignment = 3; // log2 of 8 bytes

// Allocates, fills and registers a subclass of `nsView` named `name`; null when the runtime
// refuses the name, a method or the instance variable (then it is not registered). The views'
// methods read "this" through `cocoa` from then on: a process has one table of functions.
ObjcClass registerCocoaViewClass(const CocoaFunctions& cocoa, ObjcClass nsView, const char* name);

void setCocoaViewWindow(const CocoaFunctions& cocoa, ObjcId view, CocoaWindow* window);

} // namespace plugkit
