# Checks the Windows DLL: its export table names exactly the entry points a Windows host calls,
# and it imports only DLLs every Windows system has (libgcc, libstdc++ and winpthreads are
# linked in, so no MinGW runtime DLL must be shipped beside it). Reads `objdump -p`.
# Usage: cmake -DMODULE=<path> -DOBJDUMP=<objdump> -P check_windows_dll.cmake
set(expected_exports ExitDll GetPluginFactory InitDll)
set(system_dlls kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${MODULE}")
endif()

# The export names follow "[Ordinal/Name Pointer] Table" as "\t[   0] Name", one a line, up
# to the first empty line.
string(REPLACE "\n" ";" lines "${listing}")
set(in_table FALSE)
set(exports "")
set(imports "")
foreach(line ${lines})
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_table TRUE)
  elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] +([^ ]+)$")
    list(APPEND exports ${CMAKE_MATCH_1})
  elseif(in_table)
    set(in_table FALSE)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports ${dll})
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL expected_exports)
  message(FATAL_ERROR "Exported symbols wrong: [${exports}], expected [${expected_exports}]")
endif()
foreach(dll ${imports})
  list(FIND system_dlls ${dll} index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${MODULE} imports ${dll}, which is not a system DLL (imports: ${imports})")
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "No import table read from ${MODULE}")
endif()
message(STATUS "Exports are exactly: ${exports}; imports: ${imports}")
