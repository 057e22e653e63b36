# The editor's font and its licence, fetched by scripts/fetch-font.sh (run by
# scripts/install-deps.sh) into build/deps/font/, shared by every build folder.
set(VELLOX_FONT_DIR "${PROJECT_SOURCE_DIR}/build/deps/font" CACHE PATH
    "Folder holding BigShouldersDisplay_400Regular.ttf and its LICENSE")
set(VELLOX_FONT_FILE "${VELLOX_FONT_DIR}/BigShouldersDisplay_400Regular.ttf")
set(VELLOX_FONT_LICENSE "${VELLOX_FONT_DIR}/LICENSE")
foreach(file ${VELLOX_FONT_FILE} ${VELLOX_FONT_LICENSE})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The editor's font is missing: ${file} does not exist. "
                        "Run scripts/fetch-font.sh (or scripts/install-deps.sh) first, "
                        "or point VELLOX_FONT_DIR at a folder that holds it.")
  endif()
endforeach()
