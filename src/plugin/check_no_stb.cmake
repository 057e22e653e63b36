# Checks that a module needs no shared stb library: the stb code the plug-in uses is compiled
# into it, and musicians' machines do not have libstb. Reads the module's needed libraries
# with ldd, so it holds whatever the module contains.
# Usage: cmake -DMODULE=<path> -DLDD=<ldd> -P check_no_stb.cmake
execute_process(COMMAND ${LDD} ${MODULE}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${MODULE}: ${errors}")
endif()
if(listing MATCHES "libstb")
  message(FATAL_ERROR "${MODULE} depends on a shared stb library:\n${listing}")
endif()
message(STATUS "No shared stb library among the needed libraries of ${MODULE}")
