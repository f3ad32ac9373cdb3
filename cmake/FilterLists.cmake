# The content filters: the ad and tracker lists Debian ships (webext-ublock-origin-firefox)
# converted at build time by our own converter (filterlists/) into WebKit's content-blocker JSON,
# in <build>/filters/, where a build run from the tree finds them; the package installs them
# with the lists' licence notice under share/kivo-browser/filters/.
file(GLOB KIVO_FILTERLISTS_SOURCES CONFIGURE_DEPENDS filterlists/*.cpp)
list(FILTER KIVO_FILTERLISTS_SOURCES EXCLUDE REGEX "convert_main\\.cpp$")
add_library(kivo_filterlists STATIC ${KIVO_FILTERLISTS_SOURCES})
kivo_include_root(kivo_filterlists PUBLIC filterlists)

add_executable(kivo_filter_convert filterlists/convert_main.cpp)
target_link_libraries(kivo_filter_convert PRIVATE kivo_filterlists)

# The compiler the browser starts for filters not yet compiled (WebKit's work, out of the
# browser's process); beside the program in the build, in libexec in the package.
add_executable(kivo_filter_compile platform/gtk/filters/compile_main.cpp
                                   platform/gtk/filters/FilterFiles.cpp)
set_target_properties(kivo_filter_compile PROPERTIES OUTPUT_NAME kivo-filter-compile)
kivo_include_root(kivo_filter_compile PRIVATE platform/gtk/filters)
target_link_libraries(kivo_filter_compile PRIVATE PkgConfig::WEBKIT)
install(TARGETS kivo_filter_compile RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kivo-browser)
add_dependencies(kivo kivo_filter_compile)

set(KIVO_FILTER_LIST_DIR
    "/usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/uBlock0@raymondhill.net/assets/thirdparties/easylist"
    CACHE PATH "Folder of the EasyList and EasyPrivacy filter lists")
set(KIVO_FILTER_LISTS ${KIVO_FILTER_LIST_DIR}/easylist.txt ${KIVO_FILTER_LIST_DIR}/easyprivacy.txt)
set(KIVO_FILTERS_DIR ${CMAKE_BINARY_DIR}/filters)
set(KIVO_FILTERS_INSTALL_DIR ${CMAKE_INSTALL_FULL_DATADIR}/kivo-browser/filters)
if(EXISTS ${KIVO_FILTER_LIST_DIR}/easylist.txt AND EXISTS ${KIVO_FILTER_LIST_DIR}/easyprivacy.txt)
  set(stamp ${KIVO_FILTERS_DIR}/converted.txt)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_FILTERS_DIR}
    # The lists' element hiding for every site (some fourteen thousand selectors) would cost
    # every page's process more than all the network rules together; the hiding for named
    # sites stays.
    COMMAND kivo_filter_convert --without-generic-hiding ${KIVO_FILTERS_DIR}/ads-and-trackers
            ${KIVO_FILTER_LISTS}
            > ${stamp}
    COMMAND ${CMAKE_COMMAND} -E cat ${stamp}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/package/filter-lists-notice
            ${KIVO_FILTERS_DIR}/NOTICE
    DEPENDS kivo_filter_convert ${KIVO_FILTER_LISTS}
            ${CMAKE_SOURCE_DIR}/resources/package/filter-lists-notice
    COMMENT "Converting the ad and tracker lists into content filters")
  add_custom_target(kivo_filters ALL DEPENDS ${stamp})
  install(DIRECTORY ${KIVO_FILTERS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kivo-browser/filters
          FILES_MATCHING PATTERN "*.json" PATTERN "*.checksum" PATTERN "NOTICE")
else()
  message(WARNING "No filter lists in ${KIVO_FILTER_LIST_DIR} (make deps installs "
                  "webext-ublock-origin-firefox): the browser is built without ad blocking")
endif()
