# The portable Windows folder: beside the two programs, the Qt and MinGW-w64 runtime DLLs they
# load and the plug-ins Qt looks for in the program's folder (the platform, the native style, the
# picture formats beyond the built-in ones), so it runs on a Windows machine with nothing
# installed. cpack zips it as ZerithCalculator-<version>-windows-x64.zip.
include(${PROJECT_SOURCE_DIR}/cmake/ZerithMinGWRuntime.cmake)
zerith_mingw_runtime_dlls(runtime_dlls)
install(FILES ${runtime_dlls} $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
    $<TARGET_FILE:Qt6::Widgets> DESTINATION ${ZERITH_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    DESTINATION ${ZERITH_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
    DESTINATION ${ZERITH_INSTALL_BINDIR}/styles)
foreach(plugin QGifPlugin QICOPlugin QJpegPlugin)
    install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION ${ZERITH_INSTALL_BINDIR}/imageformats)
endforeach()
# The DLLs come with their symbol tables (Debian's runtime DLLs with debug sections as well);
# a package made with stripping (cpack does) gets them stripped like the programs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\${CMAKE_INSTALL_PREFIX}/${ZERITH_INSTALL_BINDIR}/*.dll\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${dlls} COMMAND_ERROR_IS_FATAL ANY)
    endif()")
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION ${ZERITH_INSTALL_BINDIR})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ZerithCalculator-${PROJECT_VERSION}-windows-x64)
