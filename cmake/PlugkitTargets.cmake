# Flags for code that ends up inside the plug-in: no exceptions, no RTTI, hidden symbols.
function(plugkit_plugin_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# The test folders the Windows build runs: every one of the plug-in's code. (The Linux and
# macOS windows run there too, against their fakes.)
set(PLUGKIT_WINDOWS_TEST_FOLDERS plugkit/core plugkit/client plugkit/dsp plugkit/vst3 engine
    plugkit/graphics plugkit/canvas plugkit/window plugkit/gui plugkit/flatwidgets editor)
# Tests in those folders that cannot run there: the macOS window's fake runtime is written for
# the calling convention of macOS (x86-64 System V), which Windows does not use.
set(PLUGKIT_WINDOWS_SKIPPED_TESTS plugkit/window/cocoawindow_test.cpp)

# One test executable per folder of tests/: every *_test.cpp in it.
function(plugkit_add_test_folder folder)
  if(WIN32 AND NOT folder IN_LIST PLUGKIT_WINDOWS_TEST_FOLDERS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(WIN32)
    foreach(skipped ${PLUGKIT_WINDOWS_SKIPPED_TESTS})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${skipped})
    endforeach()
  endif()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Same object model as the code under test: test doubles subclass framework classes.
  target_compile_options(${name} PRIVATE -fno-rtti)
  plugkit_register_gtest(${name} "unit")
endfunction()

# Registers a GoogleTest executable with ctest. Natively each test is its own ctest test. A
# cross-built program runs whole, once, through the emulator (Wine): starting it for each
# test would cost more than the tests.
function(plugkit_register_gtest target label)
  set_property(GLOBAL APPEND PROPERTY PLUGKIT_TEST_PROGRAMS ${target})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${target} PROPERTIES LABELS "${label}")
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      PROPERTIES LABELS "${label}")
  endif()
endfunction()
