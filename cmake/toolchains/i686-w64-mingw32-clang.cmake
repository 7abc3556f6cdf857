# i686-w64-mingw32-clang.cmake - the second Windows deliverable: Clang for
# i686-w64-mingw32 with lld, against MinGW-w64's headers and import
# libraries and the shared libstdc++ of Debian's g++-mingw-w64-i686 (its
# libstdc++-6.dll and libgcc_s_dw2-1.dll ship beside the executables).
#
# Clang 14 does not find that GCC's C++ headers by itself (Debian names the
# folder 12-win32, which is no version it knows), so they are given here,
# and the sysroot keeps the host's own /usr/lib out of the link.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_triple i686-w64-mingw32)
set(mingw_sysroot /usr/${mingw_triple})
execute_process(COMMAND ${mingw_triple}-g++-win32 -print-libgcc-file-name
                OUTPUT_VARIABLE mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(mingw_gcc_dir "${mingw_libgcc}" DIRECTORY)
if(NOT IS_DIRECTORY "${mingw_gcc_dir}/include/c++")
  message(FATAL_ERROR "No libstdc++ of ${mingw_triple}-g++-win32 found (install g++-mingw-w64-i686)")
endif()
# Where the C++ run time's DLLs are, for running and installing.
set(THRUMBLE_MINGW_DLL_DIR "${mingw_gcc_dir}" CACHE INTERNAL "")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${mingw_triple})
set(CMAKE_CXX_COMPILER_TARGET ${mingw_triple})
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_SYSROOT ${mingw_sysroot})

set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${mingw_gcc_dir}/include/c++ ${mingw_gcc_dir}/include/c++/${mingw_triple}
    ${mingw_gcc_dir}/include/c++/backward)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${mingw_gcc_dir}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${mingw_gcc_dir}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${mingw_gcc_dir}")

set(CMAKE_FIND_ROOT_PATH ${mingw_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages such as an installed thrumble are also found where
# CMAKE_PREFIX_PATH points.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
