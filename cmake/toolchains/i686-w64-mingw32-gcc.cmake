# i686-w64-mingw32-gcc.cmake - the first Windows deliverable: MinGW-w64's GCC
# for 32-bit x86 (Debian's g++-mingw-w64-i686, the win32 thread model, which
# needs no threading DLL). Everything is cross-built from Linux; the tests
# run under Wine (cmake/windows.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages such as an installed thrumble are also found where
# CMAKE_PREFIX_PATH points.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
