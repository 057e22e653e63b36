#pragma once
// The operating system's run-time library loading, for SharedLibLoader: dlopen / dlsym
// (systemlibrary_posix.cpp) or LoadLibraryW / GetProcAddress (systemlibrary_windows.cpp).

namespace plugkit
{

// Opens the library at a UTF-8 path (or a bare name the system searches for) with every
// symbol resolved now; null when it cannot be opened.
void* openSystemLibrary(const char* path);
// Address of an exported symbol, or null.
void* findSystemLibrarySymbol(void* library, const char* name);
void closeSystemLibrary(void* library);

} // namespace plugkit
