/*
 * Opens a shared library by path; bindSymbol looks up one symbol in it. load treats any failure as
 * fatal. tryLoad sets tolerant_ around loadSymbols, so a missing symbol only sets symbolMissing_,
 * after which tryLoad closes the library and returns false, leaving the loader able to try again.
 */
#include "plugkit/core/sharedlib.h"

#include <cstdio>
#include <cstdlib>

#include "plugkit/core/fatal.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/systemlibrary.h"

namespace plugkit
{

SharedLibLoader::SharedLibLoader(const char* libraryPath) : libraryPath_(stringDup(libraryPath))
{
}

void SharedLibLoader::load()
{
    if (libraryPath_ == nullptr)
        fatalError("no library path given");
    handle_ = openSystemLibrary(libraryPath_);
    if (handle_ == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "cannot open library %s", libraryPath_);
        fatalError(message);
    }
    loadSymbols();
}

bool SharedLibLoader::tryLoad()
{
    // Once the library is open, repeated calls succeed without reopening it.
    if (handle_ != nullptr)
        return true;
    if (libraryPath_ == nullptr)
        return false;
    handle_ = openSystemLibrary(libraryPath_);
    if (handle_ == nullptr)
        return false;
    tolerant_ = true;
    symbolMissing_ = false;
    loadSymbols();
    tolerant_ = false;
    // Any missing symbol discards the whole library, so a false return never leaves it half bound.
    if (symbolMissing_)
    {
        closeSystemLibrary(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

void* SharedLibLoader::bindSymbol(const char* name)
{
    if (handle_ == nullptr)
        fatalError("symbol bound before the library was opened");
    void* address = findSystemLibrarySymbol(handle_, name);
    // During tryLoad a missing symbol yields null and sets a flag instead of ending the program.
    if (address == nullptr && tolerant_)
    {
        symbolMissing_ = true;
        return nullptr;
    }
    if (address == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "symbol %s not found in %s", name, libraryPath_);
        fatalError(message);
    }
    return address;
}

} // namespace plugkit
