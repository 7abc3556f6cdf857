# windows.cmake - what the Windows builds add: the C library's modes that
# the run time relies on, the DLLs a build needs beside its programs, and
# Wine as the way CTest runs them.

# The C library as the run time uses it on both systems: printf and its
# kin formatted by MinGW-w64's C99 code rather than msvcrt.dll's, as
# libstdc++ asks for anyway (two-digit exponents, %lld), whatever header
# comes first; localtime_r; and getc_unlocked under msvcrt's name.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 _POSIX_THREAD_SAFE_FUNCTIONS=200112L getc_unlocked=_getc_nolock)

# The second build links the shared C++ run time, whose DLLs every program
# needs beside it (or on Wine's path).
set(thrumble_runtime_dlls)
if(NOT thrumble_static_cxx_runtime AND THRUMBLE_MINGW_DLL_DIR)
  foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll)
    list(APPEND thrumble_runtime_dlls ${THRUMBLE_MINGW_DLL_DIR}/${dll})
  endforeach()
endif()

if(CMAKE_CROSSCOMPILING AND THRUMBLE_TESTS)
  find_program(THRUMBLE_WINE wine)
  if(NOT THRUMBLE_WINE)
    message(WARNING "wine not found: the Windows programs are built but the tests cannot run (scripts/setup installs it)")
  endif()
  # The programs run in a console that no window shows (tests/wine/run.in),
  # with this build's own Wine prefix.
  add_executable(headless_console ${PROJECT_SOURCE_DIR}/tests/wine/headless_console.cpp)
  # It starts before anything can set Wine's path for the DLLs of the C++
  # run time, so it carries its own.
  target_link_options(headless_console PRIVATE -static)
  set(THRUMBLE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine/prefix)
  set(THRUMBLE_HEADLESS_CONSOLE ${PROJECT_BINARY_DIR}/headless_console.exe)
  # The C++ run time's DLLs are found on Wine's path, by the name that
  # Wine's drive Z: (the root of the file system) gives their folder.
  set(THRUMBLE_WINE_PATH "")
  if(thrumble_runtime_dlls)
    string(REPLACE "/" "\\" THRUMBLE_WINE_PATH "Z:${THRUMBLE_MINGW_DLL_DIR}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/tests/wine/run.in ${PROJECT_BINARY_DIR}/wine/run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine/run)
endif()
