#pragma once
// CocoaFunctions: every Objective-C runtime, AppKit and CoreGraphics function the macOS window
// calls, as function pointers bound at run time (nothing is linked when the program is
// built, and no system header is used: the records below have the layouts of the system's
// own). The window makes all its calls through one such table, so that the same code runs
// against the system's functions on macOS and against a stand-in anywhere else.
//
// Messages go through objc_msgSend and its two forms, which take the receiver, the selector
// and then the method's own arguments: each call casts the pointer to the exact type of the
// method it sends (see objcmessage.h). On x86-64 a method that returns a rectangle (a
// structure of more than 16 bytes) must be sent with objc_msgSend_stret.

#include <cstddef>
#include <cstdint>

#include "plugkit/core/macosversion.h"

namespace plugkit
{

using ObjcId = void*;         // an object (id)
using ObjcClass = void*;      // a class, itself an object (Class)
using ObjcSel = void*;        // a selector (SEL)
using ObjcIvar = void*;       // an instance variable's description (Ivar)
using ObjcImp = void (*)();   // a method's implementation, cast to its exact type
using ObjcBool = signed char; // BOOL on x86-64: YES is 1, NO is 0
using NSUInteger = uint64_t;
using NSInteger = int64_t;
using unichar = uint16_t;
using CGFloat = double;

constexpr ObjcBool kYES = 1;
constexpr ObjcBool kNO = 0;

struct NSPoint
{
    CGFloat x = 0, y = 0;
};

struct NSSize
{
    CGFloat width = 0, height = 0;
};

// y grows upward from the origin, the bottom-left corner.
struct NSRect
{
    NSPoint origin;
    NSSize size;
};

struct CGPoint
{
    CGFloat x = 0, y = 0;
};

struct CGSize
{
    CGFloat width = 0, height = 0;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

static_assert(sizeof(NSRect) == 32 && sizeof(CGRect) == 32 && sizeof(NSPoint) == 16);

// The receiver and the class whose implementation objc_msgSendSuper looks up (struct
// objc_super).
struct ObjcSuper
{
    ObjcId receiver;
    ObjcClass superClass;
};

using CGContextRef = void*;
using CGImageRef = void*;
using CGDataProviderRef = void*;
using CGColorSpaceRef = void*;
using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, size_t size);

struct CocoaFunctions
{
    // Objective-C runtime.
    ObjcClass (*objc_getClass)(const char* name) = nullptr;
    ObjcSel (*sel_registerName)(const char* name) = nullptr;
    ObjcImp objc_msgSend = nullptr;
    ObjcImp objc_msgSend_stret = nullptr;
    ObjcImp objc_msgSendSuper = nullptr;
    ObjcClass (*objc_allocateClassPair)(ObjcClass superclass, const char* name,
                                        size_t extraBytes) = nullptr;
    void (*objc_registerClassPair)(ObjcClass cls) = nullptr;
    ObjcBool (*class_addMethod)(ObjcClass cls, ObjcSel name, ObjcImp imp,
                                const char* types) = nullptr;
    // alignment is log2 of the alignment in bytes.
    ObjcBool (*class_addIvar)(ObjcClass cls, const char* name, size_t size, uint8_t alignment,
                              const char* types) = nullptr;
    ObjcIvar (*object_setInstanceVariable)(ObjcId object, const char* name, void* value) = nullptr;
    ObjcIvar (*object_getInstanceVariable)(ObjcId object, const char* name,
                                           void** outValue) = nullptr;

    // AppKit.
    ObjcBool (*NSApplicationLoad)() = nullptr;

    // CoreGraphics.
    CGDataProviderRef (*CGDataProviderCreateWithData)(
        void* info, const void* data, size_t size,
        CGDataProviderReleaseDataCallback releaseData) = nullptr;
    void (*CGDataProviderRelease)(CGDataProviderRef provider) = nullptr;
    CGImageRef (*CGImageCreate)(size_t width, size_t height, size_t bitsPerComponent,
                                size_t bitsPerPixel, size_t bytesPerRow, CGColorSpaceRef space,
                                uint32_t bitmapInfo, CGDataProviderRef provider,
                                const CGFloat* decode, bool shouldInterpolate,
                                int32_t intent) = nullptr;
    void (*CGImageRelease)(CGImageRef image) = nullptr;
    void (*CGContextDrawImage)(CGContextRef context, CGRect rect, CGImageRef image) = nullptr;

    // Foundation strings built once: "kCFRunLoopCommonModes" and "RGBA8".
    ObjcId runLoopCommonModes = nullptr;
    ObjcId rgba8 = nullptr;

    // The system's version (getMacOSVersion on macOS).
    MacOSVersion (*macOSVersion)() = nullptr;

    // Every function and constant is there.
    bool complete() const;
};

} // namespace plugkit
