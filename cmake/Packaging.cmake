# Installing on Linux: the program (installed by src/app), its desktop entry,
# AppStream metadata, manual pages and icons in the hicolor theme; `cpack -G DEB` makes a
# Debian package of the same tree.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
    return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(TALVEX_APP_ID com.example.Talvex)
set(_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)
set(_hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES ${_linux}/${TALVEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_linux}/${TALVEX_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/resources/linux/${TALVEX_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/resources/linux/${TALVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_icons}/talvex.png DESTINATION ${_hicolor}/32x32/apps)
install(FILES ${_icons}/talvex-48.png DESTINATION ${_hicolor}/48x48/apps RENAME talvex.png)
install(FILES ${_icons}/talvex-256.png DESTINATION ${_hicolor}/256x256/apps RENAME talvex.png)
install(FILES ${_icons}/talvex.svg DESTINATION ${_hicolor}/scalable/apps)
# The manual page, in English and in Japanese, with the project's version,
# compressed as Debian keeps them.
foreach(_page talvex.1 ja/talvex.1)
    set(_man ${PROJECT_BINARY_DIR}/man/${_page})
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${_page}.in ${_man} @ONLY)
    set(_gz ${_man}.gz)
    add_custom_command(OUTPUT ${_gz}
                       COMMAND gzip -9nc ${_man} > ${_gz}
                       DEPENDS ${_man} VERBATIM)
    list(APPEND _man_pages ${_gz})
endforeach()
add_custom_target(talvex_man ALL DEPENDS ${_man_pages})
install(FILES ${PROJECT_BINARY_DIR}/man/talvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/ja/talvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
# Machine-readable (DEP-5), where Debian keeps every package's copyright.
install(FILES ${_linux}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvex)

set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VERSION ${TALVEX_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR Talvex)
set(CPACK_PACKAGE_CONTACT "Talvex <talvex@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fill in prize entry forms from your stored details")
set(CPACK_PACKAGE_DESCRIPTION [=[A narrow palette at the right edge of the screen shows your personal
details as rows: click a row to copy its text, or drag it onto another
program's text field to write the text there. A simple log keeps the
campaigns entered, with totals and the win rate. The program is in Japanese.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.com/talvex/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Qt and ICU, as dpkg-shlibdeps finds them
# Japanese fonts the program maps its two font families to, and Qt's own
# texts in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
include(CPack)
