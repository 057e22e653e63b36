#pragma once
// Sending Objective-C messages through a CocoaFunctions table: the message functions are cast
// to the exact type of the method sent, so every argument travels as the method expects it.
// Write argument types out at the call (ObjcBool for BOOL, ObjcId(nullptr) for nil, NSUInteger
// for options) since they are deduced from the arguments given.

#include <type_traits>

#include "plugkit/window/cocoafunctions.h"

namespace plugkit
{

// On x86-64 a structure of more than 16 bytes is returned through memory, which needs the
// _stret form of the message functions.
template <class R> constexpr bool returnedThroughMemory()
{
    if constexpr (std::is_class_v<R>)
        return sizeof(R) > 16;
    else
        return false;
}

template <class R> constexpr bool kReturnedThroughMemory = returnedThroughMemory<R>();

template <class R = void, class... Args>
R objcSend(const CocoaFunctions& f, ObjcId receiver, ObjcSel selector, Args... args)
{
    static_assert(!kReturnedThroughMemory<R>,
                  "send methods returning a rectangle with objcSendStret");
    using Method = R (*)(ObjcId, ObjcSel, Args...);
    return reinterpret_cast<Method>(f.objc_msgSend)(receiver, selector, args...);
}

template <class R, class... Args>
R objcSendStret(const CocoaFunctions& f, ObjcId receiver, ObjcSel selector, Args... args)
{
    static_assert(kReturnedThroughMemory<R>, "objcSendStret is for results returned in memory");
    using Method = R (*)(ObjcId, ObjcSel, Args...);
    return reinterpret_cast<Method>(f.objc_msgSend_stret)(receiver, selector, args...);
}

// The implementation of `superClass` (and its ancestors) runs with `receiver` as self.
template <class R = void, class... Args>
R objcSendSuper(const CocoaFunctions& f, ObjcId receiver, ObjcClass superClass, ObjcSel selector,
                Args... args)
{
    static_assert(!kReturnedThroughMemory<R>, "no rectangle is asked of a superclass");
    ObjcSuper super{receiver, superClass};
    using Method = R (*)(ObjcSuper*, ObjcSel, Args...);
    return reinterpret_cast<Method>(f.objc_msgSendSuper)(&super, selector, args...);
}

} // namespace plugkit
