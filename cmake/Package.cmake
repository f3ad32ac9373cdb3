# The installed program and its Debian package: `make package` (CPack) builds
# kivo-browser_<version>_<arch>.deb in the build folder. Every file the desktop sees is named
# by the one application id, KIVO_APP_ID: the desktop entry, the metainfo and the icons; the
# program takes it as its program name and window class.
include(GNUInstallDirs)

set(KIVO_PACKAGE_NAME kivo-browser)
set(KIVO_PACKAGE_VERSION 1.2.55)  # "M1.2.55" as Debian orders versions
set(KIVO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
find_program(GZIP gzip REQUIRED)

# The icon: one drawing, rendered at every size the desktop asks for.
set(KIVO_ICON_SOURCE ${CMAKE_SOURCE_DIR}/resources/pictures/kivo-48.svg)
set(KIVO_ICON_SIZES 16 24 32 48 64 128 256)
set(KIVO_DESKTOP_FILES)
foreach(size ${KIVO_ICON_SIZES})
  set(png ${KIVO_PACKAGE_DIR}/icons/${size}x${size}/${KIVO_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_PACKAGE_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${png}
            ${KIVO_ICON_SOURCE}
    DEPENDS ${KIVO_ICON_SOURCE})
  list(APPEND KIVO_DESKTOP_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KIVO_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KIVO_APP_ID}.svg)

# Compressed as Debian wants them: the most, and without a time stamp, so builds compare.
function(kivo_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_PACKAGE_DIR}/gz
    COMMAND ${GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source})
  set(KIVO_DESKTOP_FILES ${KIVO_DESKTOP_FILES} ${output} PARENT_SCOPE)
endfunction()

kivo_gzip(${CMAKE_SOURCE_DIR}/resources/man/kivo.1 ${KIVO_PACKAGE_DIR}/gz/kivo.1.gz)
kivo_gzip(${CMAKE_SOURCE_DIR}/resources/man/zh_CN/kivo.1 ${KIVO_PACKAGE_DIR}/gz/kivo.zh_CN.1.gz)
kivo_gzip(${CMAKE_SOURCE_DIR}/resources/package/changelog ${KIVO_PACKAGE_DIR}/gz/changelog.gz)
add_custom_target(kivo_desktop_files ALL DEPENDS ${KIVO_DESKTOP_FILES})

install(TARGETS kivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/desktop/${KIVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/${KIVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KIVO_PACKAGE_DIR}/gz/kivo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KIVO_PACKAGE_DIR}/gz/kivo.zh_CN.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1
        RENAME kivo.1.gz)
install(FILES resources/package/copyright ${KIVO_PACKAGE_DIR}/gz/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${KIVO_PACKAGE_NAME})

# The main window as the software centre shows it, made by the program itself under a private
# display (`make package` makes it; the address in the metainfo is where it is published).
add_custom_command(
  OUTPUT ${KIVO_PACKAGE_DIR}/screenshots/main-window.png
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with-display.sh ${CMAKE_SOURCE_DIR}/resources/desktop/screenshot.sh
          $<TARGET_FILE:kivo> ${KIVO_PACKAGE_DIR}/screenshots/main-window.png
          ${KIVO_PACKAGE_DIR}/icons/16x16/${KIVO_APP_ID}.png
  DEPENDS kivo ${CMAKE_SOURCE_DIR}/resources/desktop/screenshot.sh
          ${KIVO_PACKAGE_DIR}/icons/16x16/${KIVO_APP_ID}.png
          ${CMAKE_SOURCE_DIR}/resources/desktop/screenshot.html)
add_custom_target(kivo_screenshot DEPENDS ${KIVO_PACKAGE_DIR}/screenshots/main-window.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KIVO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${KIVO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "KIVO Browser M1 Team")
set(CPACK_PACKAGE_CONTACT "KIVO Browser M1 Team <team@kivo-browser.cn>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.kivo-browser.cn/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries it links: the web process's sandbox; the fonts of its Chinese texts.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS bubblewrap xdg-dbus-proxy
     "fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei")
# What lets pages play common audio and video (WebM, Ogg, MP4 with H.264 and AAC, MP3), and
# the English dictionary the text fields are checked with.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS gstreamer1.0-plugins-good
     gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-gl hunspell-en-us)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# The first line is the synopsis; a line holding only "." separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small tabbed web browser (小巧的多标签网页浏览器)
KIVO Browser M1 is a small tabbed web browser: pages open in tabs, the
address bar goes where you type, and back, forward, refresh, stop and home act
on the page in front. It keeps one bookmark, lets you choose a home page and
tells whether a newer version has been published. Its texts are Simplified
Chinese. Pages are shown by WebKitGTK, each in a sandboxed web process.
.
KIVO浏览器M1 是一个小巧的多标签网页浏览器：网页在标签中打开，地址栏直达
输入的网址，后退、前进、刷新、停止和主页按钮作用于当前网页。它保存一个收藏
网址，可以设置主页，并能检查是否有新版本。所有界面文字均为简体中文。网页由
WebKitGTK 显示，每个网页都在受沙箱保护的网页进程中运行。")
include(CPack)
