# The Windows program as a folder that runs as it is: talvex.exe beside the
# Qt and mingw-w64 runtime DLLs and the Qt plugins it loads; `cpack -G ZIP`
# packs that folder into talvex-<version>-windows-x86_64.zip.
install(TARGETS talvex RUNTIME DESTINATION .)

# A DLL installed without what only a debugger or a linker reads: the Qt we
# build and Debian's runtime keep their debugging sections and symbol
# tables, which Windows never loads (a third of their size).
function(talvex_install_stripped file destination)
    install(FILES "${file}" DESTINATION ${destination})
    # The file's name is taken at install time: file may be a target's path.
    install(CODE "get_filename_component(name \"${file}\" NAME)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/\${name}\" COMMAND_ERROR_IS_FATAL ANY)")
endfunction()

foreach(module Core Gui Widgets)
    talvex_install_stripped($<TARGET_FILE:Qt6::${module}> .)
endforeach()
talvex_install_stripped($<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
    talvex_install_stripped($<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> styles)
endif()

install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_ja.qm DESTINATION translations OPTIONAL)

# The compiler's own runtime: where the cross compiler itself finds it.
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        foreach(dir ${CMAKE_FIND_ROOT_PATH})
            if(EXISTS "${dir}/lib/${dll}")
                set(found "${dir}/lib/${dll}")
            endif()
        endforeach()
    endif()
    if(NOT EXISTS "${found}")
        message(FATAL_ERROR "The mingw-w64 runtime ${dll} was not found")
    endif()
    talvex_install_stripped("${found}" .)
endforeach()

# The licences of everything the folder ships, as Debian gives them for the
# packages the DLLs come from, and a notice of what is where.
function(talvex_debian_package package)
    execute_process(COMMAND dpkg-query -W -f=\${source:Package}|\${source:Version} ${package}
                    OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The Debian package ${package} is not installed: its licence goes into the zip")
    endif()
    string(REPLACE "|" ";" found "${found}")
    list(GET found 0 source)
    list(GET found 1 version)
    set(DEBIAN_SOURCE ${source} PARENT_SCOPE)
    set(DEBIAN_VERSION ${version} PARENT_SCOPE)
endfunction()
talvex_debian_package(libqt6core6)
set(QT_DEBIAN_VERSION ${DEBIAN_VERSION})
talvex_debian_package(gcc-mingw-w64-x86-64-posix-runtime)
set(GCC_DEBIAN_SOURCE ${DEBIAN_SOURCE})
set(GCC_DEBIAN_VERSION ${DEBIAN_VERSION})
talvex_debian_package(mingw-w64-x86-64-dev)
set(MINGW_DEBIAN_SOURCE ${DEBIAN_SOURCE})
string(REGEX REPLACE "-[^-]*$" "" MINGW_VERSION ${DEBIAN_VERSION})
set(QT_VERSION ${Qt6Core_VERSION})
set(GCC_VERSION ${CMAKE_CXX_COMPILER_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/NOTICE.txt.in ${PROJECT_BINARY_DIR}/licenses/NOTICE.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/licenses/NOTICE.txt DESTINATION licenses)
foreach(entry
        libqt6core6:qt6-base gcc-mingw-w64-base:gcc mingw-w64-x86-64-dev:mingw-w64)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 package)
    list(GET entry 1 name)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses RENAME ${name}.copyright.txt)
endforeach()
foreach(text LGPL-3 GPL-3 CC0-1.0 Apache-2.0)
    install(FILES /usr/share/common-licenses/${text} DESTINATION licenses RENAME ${text}.txt)
endforeach()

# The readme for Windows users, in Japanese, CR LF, with the version.
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/readme-ja.txt.in
               ${PROJECT_BINARY_DIR}/readme/はじめにお読みください.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/readme/はじめにお読みください.txt DESTINATION .)

set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VENDOR Talvex)
set(CPACK_PACKAGE_VERSION ${TALVEX_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME talvex-${TALVEX_VERSION_TEXT}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
