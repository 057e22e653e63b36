// dlopen: Linux and macOS, where paths are bytes and UTF-8 passes through unchanged.
#if !defined(_WIN32)

#include "plugkit/core/systemlibrary.h"

#include <dlfcn.h>

namespace plugkit
{

void* openSystemLibrary(const char* path)
{
    return dlopen(path, RTLD_NOW);
}

void* findSystemLibrarySymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void closeSystemLibrary(void* library)
{
    dlclose(library);
}

} // namespace plugkit

#endif
