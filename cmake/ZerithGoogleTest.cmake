# GoogleTest: the installed package for a native build. A cross build cannot use the host's
# libraries, so it compiles GoogleTest from Debian's source package (googletest) for the target,
# with the same target names the package file provides.
set(ZERITH_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, compiled for the target when cross-compiling")
if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
    return()
endif()
if(NOT EXISTS ${ZERITH_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ZERITH_GOOGLETEST_SOURCE_DIR} (package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# It names its targets GTest::gtest, GTest::gtest_main, ... as the package file does.
add_subdirectory(${ZERITH_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
