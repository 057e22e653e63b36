# The editor's pictures, drawn at build time by tools/vellox-assets from the layout, and its
# font, embedded as data in the library vellox_assets (interface: src/editor/assets.h).
# Nothing generated is kept in the repository: the build tree holds the pictures
# (assets/pictures), the embedding source and the font's copyright notice for the bundle.
#
# The generator is a program of the build machine. A cross-build (Windows) cannot run its own
# programs, so it takes the build machine's: VELLOX_ASSETS_TOOL when given (the native build's
# vellox-assets), otherwise one compiled here for the build machine by cmake/hosttools. Either
# way it is the same program on the same machine as the native build's, so the pictures
# embedded are the same bytes.
set(VELLOX_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(VELLOX_ASSETS_SOURCE ${VELLOX_ASSETS_DIR}/vellox_assets_data.cpp)
set(VELLOX_FONT_NOTICE ${VELLOX_ASSETS_DIR}/font-copyright.txt)

if(CMAKE_CROSSCOMPILING)
  set(VELLOX_ASSETS_TOOL "" CACHE FILEPATH
      "vellox-assets built for the build machine; empty: compiled by the cross-build itself")
  if(VELLOX_ASSETS_TOOL)
    set(assets_tool ${VELLOX_ASSETS_TOOL})
    set(assets_tool_target "")
  else()
    include(ExternalProject)
    set(host_tools_dir ${CMAKE_BINARY_DIR}/hosttools)
    set(launcher "")
    if(CMAKE_CXX_COMPILER_LAUNCHER)
      set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
    # No toolchain file is passed on: the build machine's own compiler.
    ExternalProject_Add(vellox_host_tools
      SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/hosttools
      BINARY_DIR ${host_tools_dir}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVELLOX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DVELLOX_FONT_FILE=${VELLOX_FONT_FILE} ${launcher}
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${host_tools_dir}/vellox-assets)
    set(assets_tool ${host_tools_dir}/vellox-assets)
    set(assets_tool_target vellox_host_tools)
  endif()
else()
  set(assets_tool $<TARGET_FILE:vellox-assets>)
  set(assets_tool_target vellox-assets)
endif()

add_custom_command(
  OUTPUT ${VELLOX_ASSETS_SOURCE} ${VELLOX_FONT_NOTICE}
  COMMAND ${assets_tool} --font ${VELLOX_FONT_FILE} --embed ${VELLOX_ASSETS_SOURCE}
          --notice ${VELLOX_FONT_NOTICE} ${VELLOX_ASSETS_DIR}/pictures
  DEPENDS ${assets_tool_target} ${VELLOX_FONT_FILE}
  COMMENT "Drawing the editor's pictures"
  VERBATIM)

add_library(vellox_assets STATIC ${VELLOX_ASSETS_SOURCE})
target_include_directories(vellox_assets PUBLIC ${PROJECT_SOURCE_DIR}/src)
plugkit_plugin_code(vellox_assets)
