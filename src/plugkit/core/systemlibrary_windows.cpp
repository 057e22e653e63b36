// LoadLibraryW: the path is converted from UTF-8 to UTF-16, so any file name opens, whatever
// the system's ANSI code page.
#if defined(_WIN32)

#include "plugkit/core/systemlibrary.h"

#include <cstdlib>
#include <windows.h>

#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

// Zero-terminated UTF-16 copy of zero-terminated UTF-8 text (free it with free()), or null
// when the text is not valid UTF-8.
wchar_t* utf16FromUtf8(const char* text)
{
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    auto* wide = static_cast<wchar_t*>(safeMalloc(sizeof(wchar_t) * size_t(units)));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, units) != units)
    {
        std::free(wide);
        return nullptr;
    }
    return wide;
}

} // namespace

void* openSystemLibrary(const char* path)
{
    wchar_t* widePath = utf16FromUtf8(path);
    if (widePath == nullptr)
        return nullptr;
    // No "cannot find the DLL" message box: a missing library is reported to the caller.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryW(widePath);
    SetThreadErrorMode(previousMode, nullptr);
    std::free(widePath);
    return reinterpret_cast<void*>(module);
}

void* findSystemLibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeSystemLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace plugkit

#endif
