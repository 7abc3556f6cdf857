# windows_package.cmake - what a Windows build installs and packs besides
# the run-time library, its headers and its CMake package (install.cmake):
# thrumble.exe, and beside it the DLLs of the shared C++ run time that the
# second build and programs built against its package need, so that the
# installed bin folder runs as it is, on Windows or under Wine. `cpack` in
# the build folder makes the same as a ZIP.
install(TARGETS thrumble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(thrumble_runtime_dlls)
  install(FILES ${thrumble_runtime_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME thrumble)
set(CPACK_PACKAGE_VENDOR thrumble)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thrumble, the console benchmark and its run-time library, for 32-bit Windows")
if(THRUMBLE_SECOND_TOOLCHAIN)
  set(CPACK_PACKAGE_FILE_NAME thrumble-${PROJECT_VERSION}-win32-clang)
else()
  set(CPACK_PACKAGE_FILE_NAME thrumble-${PROJECT_VERSION}-win32-gcc)
endif()
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
