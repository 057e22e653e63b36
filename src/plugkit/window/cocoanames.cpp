/*
 * Turns the class and selector enumerations into their runtime name strings. It indexes arrays
 * built from the same X-macro lists as the enums, so entry i of each array is the name of
 * enumerator i.
 */
#include "plugkit/window/cocoanames.h"

namespace plugkit
{

namespace
{

const char* const kClassNames[] = {
#define PLUGKIT_NAME_ENTRY(name) #name,
    PLUGKIT_COCOA_CLASSES(PLUGKIT_NAME_ENTRY)
#undef PLUGKIT_NAME_ENTRY
};

const char* const kSelectorNames[] = {
#define PLUGKIT_NAME_ENTRY(name, text) text,
    PLUGKIT_COCOA_SELECTORS(PLUGKIT_NAME_ENTRY)
#undef PLUGKIT_NAME_ENTRY
};

static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) == kCocoaClassCount);
static_assert(sizeof(kSelectorNames) / sizeof(kSelectorNames[0]) == kCocoaSelectorCount);

} // namespace

const char* cocoaClassName(CocoaClass c)
{
    return kClassNames[size_t(c)];
}

const char* cocoaSelectorName(CocoaSelector s)
{
    return kSelectorNames[size_t(s)];
}

} // namespace plugkit
