# Runs the Windows programs of a cross build under wine: tests, and the test listing that
# GoogleTest's discovery does after each build. The runner finds the Qt and MinGW runtime DLLs
# through WINEPATH and keeps a wine prefix of its own in the build tree.
find_program(ZERITH_WINE wine REQUIRED)

get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin_dir ${qt_core_dll} DIRECTORY)

include(${CMAKE_CURRENT_LIST_DIR}/ZerithMinGWRuntime.cmake)
zerith_mingw_runtime_dlls(runtime_dlls)
set(wine_dll_dirs ${qt_bin_dir})
foreach(dll ${runtime_dlls})
    get_filename_component(runtime_dir ${dll} DIRECTORY)
    list(APPEND wine_dll_dirs ${runtime_dir})
endforeach()
list(REMOVE_DUPLICATES wine_dll_dirs)
list(TRANSFORM wine_dll_dirs PREPEND "Z:")
list(JOIN wine_dll_dirs ";" wine_path)

set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
