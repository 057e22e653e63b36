/*
 * Checks that a table of Objective-C runtime, AppKit and CoreGraphics pointers has every entry
 * set.
 */
#include "plugkit/window/cocoafunctions.h"

namespace plugkit
{

bool CocoaFunctions::complete() const
{
    // One null entry makes the result false; a table with everything set except CGImageRelease is
    // not complete.
    return objc_getClass != nullptr && sel_registerName != nullptr && objc_msgSend != nullptr &&
           objc_msgSend_stret != nullptr && objc_msgSendSuper != nullptr &&
           objc_allocateClassPair != nullptr && objc_registerClassPair != nullptr &&
           class_addMethod != nullptr && class_addIvar != nullptr &&
           object_setInstanceVariable != nullptr && object_getInstanceVariable != nullptr &&
           NSApplicationLoad != nullptr && CGDataProviderCreateWithData != nullptr &&
           CGDataProviderRelease != nullptr && CGImageCreate != nullptr &&
           CGImageRelease != nullptr && CGContextDrawImage != nullptr &&
           runLoopCommonModes != nullptr && rgba8 != nullptr && macOSVersion != nullptr;
}

} // namespace plugkit
