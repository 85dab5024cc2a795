# talvex_add_test(<name> [CORE] SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One QtTest executable, run by ctest on the offscreen platform. A CORE test
# is one of the logic's: it links talvex_core and no widgets.
function(talvex_add_test name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_CORE)
        target_link_libraries(${name} PRIVATE Qt6::Test talvex_coretestsupport ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE Qt6::Test talvex_testsupport ${ARG_LIBS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
        LABELS "${ARG_LABELS}"
        TIMEOUT 120)
endfunction()

# talvex_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] SEEDS <folders...> RUNS <n>)
# A libFuzzer target. With -DTALVEX_FUZZ=ON and clang it is built for
# libFuzzer, the libraries it links instrumented too, once each. Otherwise a
# plain driver (tests/support/fuzzdriver.cpp) runs it in the test suite over
# the seeds and then n inputs changed from them, the same ones every run.
function(talvex_add_fuzzer name)
    cmake_parse_arguments(ARG "" "RUNS" "SOURCES;LIBS;SEEDS" ${ARGN})
    if(NOT TALVEX_FUZZ)
        add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzzdriver.cpp)
        target_link_libraries(${name} PRIVATE talvex_coretestsupport ${ARG_LIBS})
        add_test(NAME ${name} COMMAND ${name} ${ARG_RUNS} ${ARG_SEEDS})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8" LABELS fuzz TIMEOUT 120)
        return()
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TALVEX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    foreach(lib ${ARG_LIBS} talvex_core)
        get_target_property(type ${lib} TYPE)
        get_target_property(options ${lib} COMPILE_OPTIONS)
        if(type STREQUAL "STATIC_LIBRARY" AND NOT "-fsanitize=fuzzer-no-link,address" IN_LIST options)
            target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address)
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE talvex_coretestsupport ${ARG_LIBS})
endfunction()

# talvex_preload_failshim(<test>): the test runs with the file system failure
# shim preloaded (tests/support/failshim.c), idle until the test sets it up.
function(talvex_preload_failshim name)
    if(NOT TARGET talvex_failshim)
        return()
    endif()
    add_dependencies(${name} talvex_failshim)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:talvex_failshim>")
endfunction()
