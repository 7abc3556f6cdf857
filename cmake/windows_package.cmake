# windows_package.cmake - what a Windows build installs and packs besides
# the run-time library, its headers and its CMake package with the
# toolchain file (install.cmake): thrumble.exe, beside it the DLLs of the
# shared C++ run time that programs built against the second build's
# package may need, and a README.txt for whoever unpacks it, made from
# windows_readme.txt.in for the build. `cpack` in the build folder makes the
# same as a ZIP.
install(TARGETS thrumble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(thrumble_runtime_dlls)
  install(FILES ${thrumble_runtime_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# What the README says of this build.
set(readme_toolchain ${thrumble_package_toolchain})
if(THRUMBLE_SECOND_TOOLCHAIN)
  set(readme_build "the second build (Clang, the C++ run time as DLLs)")
  set(readme_compiler "Clang for i686-w64-mingw32, lld, and MinGW-w64's headers and libstdc++")
  set(readme_packages "clang, lld and g++-mingw-w64-i686")
  set(readme_definitions "\n\nThe target also defines THRUMBLE_SECOND_BUILD, which selects the second\nbuild's differences in the run time's headers.")
  set(readme_dll_lines "  bin\\libstdc++-6.dll           the C++ run time of MinGW-w64's GCC as DLLs\n"
                       "  bin\\libgcc_s_dw2-1.dll        (see \"Building a program\" below)\n")
  set(readme_dll_paragraph
      "\nThe two DLLs in bin are the C++ run time of MinGW-w64's GCC, which this\n"
      "build links as DLLs. thrumble.exe needs neither of them, nor does a\n"
      "program that, like it, uses the run time alone (examples/word_count in\n"
      "thrumble's sources is one). A program that uses the C++ library\n"
      "(strings, containers, streams) imports libstdc++-6.dll, and one that uses\n"
      "the compiler's support routines (exceptions, 64-bit division) imports\n"
      "libgcc_s_dw2-1.dll: ship them beside its .exe, or put bin on its PATH\n"
      "(under Wine: WINEPATH). What a program imports is listed by\n"
      "\n    i686-w64-mingw32-objdump -p PROGRAM.exe | grep \"DLL Name\"\n")
  set(readme_native_line
      "- This build has no native calls: calling a native routine ends the\n"
      "  program with \"c_proc/c_func is not supported in Quenby for WIN32\", as\n"
      "  in the second Linux build.")
else()
  set(readme_build "the first build (MinGW-w64 GCC, the C++ run time linked in)")
  set(readme_compiler "MinGW-w64's GCC for i686 (i686-w64-mingw32-g++-win32)")
  set(readme_packages "g++-mingw-w64-i686")
  set(readme_definitions "")
  set(readme_dll_lines "")
  set(readme_dll_paragraph
      "\nA program built so needs no DLL but the system's own and msvcrt.dll,\n"
      "as thrumble.exe does.\n")
  set(readme_native_line
      "- Native calls reach the system's DLLs (LoadLibraryA, GetProcAddress),\n"
      "  and call-back entries pop their own arguments, as Win32 call-backs do.")
endif()
foreach(name readme_dll_lines readme_dll_paragraph readme_native_line)
  string(JOIN "" ${name} ${${name}})
endforeach()
# With Windows' line ends, the substituted lines' as well.
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_readme.txt.in ${PROJECT_BINARY_DIR}/README.txt.in @ONLY)
file(READ ${PROJECT_BINARY_DIR}/README.txt.in readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${readme}")
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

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
