# The window's own font (cmake/ui_font.py): the system Han font's glyphs for the program's own
# texts, made at build time from Debian's fonts-wqy-microhei with python3-fonttools, in
# <build>/fonts/ where a build run from the tree finds it; the package installs it under
# share/kivo-browser/fonts/. Without either, the window draws with the whole font as before.
set(KIVO_UI_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    CACHE FILEPATH "The Han font whose glyphs the window's own font carries")
set(KIVO_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
set(KIVO_FONTS_INSTALL_DIR ${CMAKE_INSTALL_FULL_DATADIR}/kivo-browser/fonts)
# Debian's own Python, which python3-fonttools is installed for (another one may come first on
# the PATH).
find_program(KIVO_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KIVO_FONT_PYTHON)
  set(KIVO_FONT_PYTHON ${Python3_EXECUTABLE})
endif()
execute_process(COMMAND ${KIVO_FONT_PYTHON} -c "import fontTools" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(EXISTS ${KIVO_UI_FONT_SOURCE} AND no_fonttools EQUAL 0)
  # Every text the window shows is in these files.
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h
       ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/core/*.h
       ${CMAKE_SOURCE_DIR}/downloads/*.cpp ${CMAKE_SOURCE_DIR}/downloads/*.h
       ${CMAKE_SOURCE_DIR}/history/*.cpp ${CMAKE_SOURCE_DIR}/history/*.h
       ${CMAKE_SOURCE_DIR}/info/*.cpp ${CMAKE_SOURCE_DIR}/info/*.h
       ${CMAKE_SOURCE_DIR}/memory/*.cpp ${CMAKE_SOURCE_DIR}/memory/*.h
       ${CMAKE_SOURCE_DIR}/nav/*.cpp ${CMAKE_SOURCE_DIR}/nav/*.h
       ${CMAKE_SOURCE_DIR}/pagetools/*.cpp ${CMAKE_SOURCE_DIR}/pagetools/*.h
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
       ${CMAKE_SOURCE_DIR}/settings/*.cpp ${CMAKE_SOURCE_DIR}/settings/*.h
       ${CMAKE_SOURCE_DIR}/tabs/*.cpp ${CMAKE_SOURCE_DIR}/tabs/*.h
       ${CMAKE_SOURCE_DIR}/resources/windows/*.desc)
  set(font ${KIVO_FONTS_DIR}/kivo-ui-han.ttf)
  add_custom_command(
    OUTPUT ${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_FONTS_DIR}
    COMMAND ${KIVO_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/ui_font.py ${KIVO_UI_FONT_SOURCE}
            ${font} ${texts}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/ui_font.py ${KIVO_UI_FONT_SOURCE} ${texts}
    COMMENT "The window's own font from ${KIVO_UI_FONT_SOURCE}")
  add_custom_target(kivo_ui_font ALL DEPENDS ${font})
  add_dependencies(kivo kivo_ui_font)
  install(FILES ${font} DESTINATION ${CMAKE_INSTALL_DATADIR}/kivo-browser/fonts)
else()
  message(WARNING "No ${KIVO_UI_FONT_SOURCE} or no python3-fonttools (make deps installs "
                  "both): the window draws its texts with the whole font")
endif()
