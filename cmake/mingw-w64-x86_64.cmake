# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers: GCC 12 with
# posix threads, which std::thread in the tests needs). Everything is linked statically, so
# the plug-in DLL and the test programs need only the system's own DLLs. Test programs run
# under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELLOX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELLOX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELLOX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELLOX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELLOX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthreads go into each binary.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Debian installs Wine's 64-bit loader here; /usr/bin/wine picks it too.
find_program(VELLOX_WINE NAMES wine64 wine
             PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VELLOX_WINE)
  find_program(VELLOX_WINE NAMES wine64 wine)
endif()
if(VELLOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELLOX_WINE})
endif()
