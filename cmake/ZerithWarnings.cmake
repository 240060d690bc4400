# Warnings for the project's own targets, chosen by compiler; warnings fail the build. Third-party
# code built inside this tree (GoogleTest for a cross build) keeps its own flags.
add_library(zerith_warnings INTERFACE)
if(MSVC)
    # /utf-8: the sources hold Chinese texts and are UTF-8 without a byte-order mark.
    target_compile_options(zerith_warnings INTERFACE /W4 /WX /utf-8 /permissive-)
else()
    target_compile_options(zerith_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
    # GCC 12 at -O3 reports a string built as "text" + std::string as an overlapping copy of
    # 2^63 bytes inside its own library (a known false report, gone in GCC 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(zerith_warnings INTERFACE -Wno-restrict)
    endif()
endif()

# Gives every target defined in DIRECTORY and below the warnings, so a new target added anywhere
# in the project cannot miss them; directories from outside the source tree are left alone.
# Called once at the end of the top-level list file.
function(zerith_apply_warnings directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE zerith_warnings)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdirectory} NORMALIZE inside)
        if(inside)
            zerith_apply_warnings(${subdirectory})
        endif()
    endforeach()
endfunction()
