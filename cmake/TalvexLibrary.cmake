# talvex_public_headers(<target> <folder>)
# Makes the headers of src/<folder> reachable as "<folder>/name.h" to the
# target and to whatever links it, and nothing else of src/: each library's
# include root is a folder of its own in the build tree holding one link to
# its sources, so an include of a library the target does not depend on
# fails to compile.
function(talvex_public_headers target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
