/*
 * Binds the Objective-C runtime, NSApplicationLoad and five CoreGraphics functions into one
 * process-wide CocoaFunctions table, gSystem, through two SharedLibLoader subclasses. It then adds
 * the entries it derives itself: the macOS version function and two retained NSStrings.
 * acquireSystemCocoaFunctions runs both acquisitions and hands out the table only when both parts
 * and the table's own completeness check succeed. A failed load clears only the fields of that
 * loader, so the other part stays usable and the next call can retry.
 */
#include "plugkit/window/cocoaloader.h"

#include "plugkit/core/memory.h"
#include "plugkit/core/sharedlib.h"
#include "plugkit/window/objcmessage.h"

namespace plugkit
{

namespace
{

// Both loaders share this table, and each fills only its own fields, so it is complete only after
// both have loaded.
CocoaFunctions gSystem;

// A retained NSString with the characters of `text` (ASCII): the loader keeps it for the life
// of the process, beyond any autorelease pool.
ObjcId makePermanentString(const CocoaFunctions& f, const char* text)
{
    ObjcClass nsString = f.objc_getClass("NSString");
    if (nsString == nullptr) return nullptr;
    // The buffer is fixed, so text past 32 characters is cut off; the two strings made here are
    // shorter than that.
    unichar characters[32];
    NSUInteger length = 0;
    while (text[length] != '\0' && length < 32)
    {
        // Widening each byte to one UTF-16 unit is exact only for ASCII input.
        characters[length] = unichar(text[length]);
        ++length;
    }
    ObjcId string =
        objcSend<ObjcId>(f, nsString, f.sel_registerName("stringWithCharacters:length:"),
                         static_cast<const unichar*>(characters), length);
    if (string != nullptr) objcSend<ObjcId>(f, string, f.sel_registerName("retain"));
    return string;
}

class CocoaLoader final : public SharedLibLoader
{
public:
    CocoaLoader() : SharedLibLoader(kCocoaFrameworkPath) {}

protected:
    // This binds straight into gSystem, so a load that fails partway can leave some of these
    // fields set; clearCocoaPart resets them.
    void loadSymbols() override
    {
        bindFunction(gSystem.objc_getClass, "objc_getClass");
        bindFunction(gSystem.sel_registerName, "sel_registerName");
        bindFunction(gSystem.objc_msgSend, "objc_msgSend");
        bindFunction(gSystem.objc_msgSend_stret, "objc_msgSend_stret");
        bindFunction(gSystem.objc_msgSendSuper, "objc_msgSendSuper");
        bindFunction(gSystem.objc_allocateClassPair, "objc_allocateClassPair");
        bindFunction(gSystem.objc_registerClassPair, "objc_registerClassPair");
        bindFunction(gSystem.class_addMethod, "class_addMethod");
        bindFunction(gSystem.class_addIvar, "class_addIvar");
        bindFunction(gSystem.object_setInstanceVariable, "object_setInstanceVariable");
        bindFunction(gSystem.object_getInstanceVariable, "object_getInstanceVariable");
        bindFunction(gSystem.NSApplicationLoad, "NSApplicationLoad");
    }
};

class CoreGraphicsLoader final : public SharedLibLoader
{
public:
    CoreGraphicsLoader() : SharedLibLoader(kCoreGraphicsFrameworkPath) {}

protected:
    void loadSymbols() override
    {
        bindFunction(gSystem.CGContextDrawImage, "CGContextDrawImage");
        bindFunction(gSystem.CGImageCreate, "CGImageCreate");
        bindFunction(gSystem.CGImageRelease, "CGImageRelease");
        bindFunction(gSystem.CGDataProviderCreateWithData, "CGDataProviderCreateWithData");
        bindFunction(gSystem.CGDataProviderRelease, "CGDataProviderRelease");
    }
};

CocoaLoader* gCocoaLoader = nullptr;
CoreGraphicsLoader* gCoreGraphicsLoader = nullptr;

// Starts from a default-constructed table and copies back the five CoreGraphics fields. A Cocoa
// failure therefore also drops macOSVersion and the two strings, but leaves the CoreGraphics
// loader's bindings in place.
void clearCocoaPart()
{
    CocoaFunctions cleared;
    cleared.CGDataProviderCreateWithData = gSystem.CGDataProviderCreateWithData;
    cleared.CGDataProviderRelease = gSystem.CGDataProviderRelease;
    cleared.CGImageCreate = gSystem.CGImageCreate;
    cleared.CGImageRelease = gSystem.CGImageRelease;
    cleared.CGContextDrawImage = gSystem.CGContextDrawImage;
    gSystem = cleared;
}

// Resets field by field, so the Cocoa part of the table is untouched.
void clearCoreGraphicsPart()
{
    gSystem.CGDataProviderCreateWithData = nullptr;
    gSystem.CGDataProviderRelease = nullptr;
    gSystem.CGImageCreate = nullptr;
    gSystem.CGImageRelease = nullptr;
    gSystem.CGContextDrawImage = nullptr;
}

} // namespace

bool acquireCocoaFunctions()
{
    // The loader is made once with mallocNew and reused by every later call.
    if (gCocoaLoader == nullptr) gCocoaLoader = mallocNew<CocoaLoader>();
    // Once the library is loaded, success still depends on the two strings, which the load that
    // bound the library may have failed to make.
    if (gCocoaLoader->isLoaded())
        return gSystem.runLoopCommonModes != nullptr && gSystem.rgba8 != nullptr;
    if (!gCocoaLoader->tryLoad())
    {
        // A failed load leaves pointers into a library that has been closed again.
        clearCocoaPart();
        return false;
    }
    // These are set only after a successful load, since makePermanentString sends messages through
    // the runtime that was just bound.
    gSystem.macOSVersion = &getMacOSVersion;
    gSystem.runLoopCommonModes = makePermanentString(gSystem, "kCFRunLoopCommonModes");
    gSystem.rgba8 = makePermanentString(gSystem, "RGBA8");
    return gSystem.runLoopCommonModes != nullptr && gSystem.rgba8 != nullptr;
}

bool acquireCoreGraphicsFunctions()
{
    if (gCoreGraphicsLoader == nullptr) gCoreGraphicsLoader = mallocNew<CoreGraphicsLoader>();
    if (gCoreGraphicsLoader->isLoaded()) return true;
    if (!gCoreGraphicsLoader->tryLoad())
    {
        clearCoreGraphicsPart();
        return false;
    }
    return true;
}

const CocoaFunctions* acquireSystemCocoaFunctions()
{
    const bool cocoa = acquireCocoaFunctions();
    const bool coreGraphics = acquireCoreGraphicsFunctions();
    // Both acquisitions run even when the first fails, so each loader gets its own attempt on
    // every call.
    if (!cocoa || !coreGraphics || !gSystem.complete()) return nullptr;
    return &gSystem;
}

} // namespace plugkit
