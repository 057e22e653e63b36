# Checks that a module needs no X11 library: the editor's Linux window opens libX11 at run time,
# so hosts and tools (vellox-render) load the module on machines without X. Reads the module's
# needed libraries with ldd, so it holds whatever the module contains.
# Usage: cmake -DMODULE=<path> -DLDD=<ldd> -P check_no_x11.cmake
execute_process(COMMAND ${LDD} ${MODULE}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${MODULE}: ${errors}")
endif()
if(listing MATCHES "libX11|libxcb")
  message(FATAL_ERROR "${MODULE} depends on an X11 library:\n${listing}")
endif()
message(STATUS "No X11 library among the needed libraries of ${MODULE}")
