# The Windows program as a folder that runs as it is: talvex.exe beside the
# Qt and mingw-w64 runtime DLLs and the Qt plugins it loads; `cpack -G ZIP`
# packs that folder into talvex-<version>-windows-x86_64.zip.
install(TARGETS talvex RUNTIME DESTINATION .)

foreach(module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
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
    install(FILES "${found}" DESTINATION .)
    # Debian ships them with their debugging symbols; the program needs none.
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dll}\")")
endforeach()

set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VENDOR Talvex)
set(CPACK_PACKAGE_VERSION ${TALVEX_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME talvex-${TALVEX_VERSION_TEXT}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
