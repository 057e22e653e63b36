# The editor's pictures, drawn at build time by tools/vellox-assets from the layout, and its
# font, embedded as data in the library vellox_assets (interface: src/editor/assets.h).
# Nothing generated is kept in the repository: the build tree holds the pictures
# (assets/pictures), the embedding source and the font's copyright notice for the bundle.
set(VELLOX_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(VELLOX_ASSETS_SOURCE ${VELLOX_ASSETS_DIR}/vellox_assets_data.cpp)
set(VELLOX_FONT_NOTICE ${VELLOX_ASSETS_DIR}/font-copyright.txt)

add_custom_command(
  OUTPUT ${VELLOX_ASSETS_SOURCE} ${VELLOX_FONT_NOTICE}
  COMMAND vellox-assets --font ${VELLOX_FONT_FILE} --embed ${VELLOX_ASSETS_SOURCE}
          --notice ${VELLOX_FONT_NOTICE} ${VELLOX_ASSETS_DIR}/pictures
  DEPENDS vellox-assets ${VELLOX_FONT_FILE}
  COMMENT "Drawing the editor's pictures"
  VERBATIM)

add_library(vellox_assets STATIC ${VELLOX_ASSETS_SOURCE})
target_include_directories(vellox_assets PUBLIC ${PROJECT_SOURCE_DIR}/src)
plugkit_plugin_code(vellox_assets)
