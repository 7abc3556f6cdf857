# install.cmake - `cmake --install` of a build puts the run time where other
# translated programs can build against it: the static library, the headers
# that runtime/runtime.h needs (and no others), a CMake package giving the
# imported target thrumble::runtime, and a pkg-config file. The target
# carries the i386 and SSE2 options as usage requirements, so a consumer
# needs no flags of its own.
#
# The checked build (THRUMBLE_CHECKED) installs the package thrumble-checked
# instead: the library libthrumble_checked.a, the CMake package
# thrumble-checked with the target thrumble-checked::runtime, and
# thrumble-checked.pc, so that it can lie beside the deliverable's package
# in one prefix (the headers are the same). Its target passes the
# sanitizers' options and THRUMBLE_SANITIZE on to the program, whose inline
# run-time code (counting, the double free list, RT_ASSERT) must be built
# as the library's is.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(THRUMBLE_CHECKED)
  set(package_name thrumble-checked)
  set(library_name thrumble_checked)
  set_target_properties(thrumble_runtime PROPERTIES OUTPUT_NAME ${library_name})
  set(pc_description "The dynamic-value run time for translated programs (i386), checked: AddressSanitizer, UndefinedBehaviorSanitizer and the run time's assertions")
  set(unset_build_type_advice "configure with -DCMAKE_BUILD_TYPE=Debug (or RelWithDebInfo) so that the sanitizers' reports give the program's lines")
else()
  set(package_name thrumble)
  set(library_name thrumble_runtime)
  set(pc_description "The dynamic-value run time for translated programs (i386)")
  set(unset_build_type_advice "configure with -DCMAKE_BUILD_TYPE=Release for a program that runs at full speed")
endif()

# The headers that runtime/runtime.h reaches through its quoted includes,
# runtime.h itself among them. Every include in the run time is written
# relative to the source root, which is also the installed include root.
function(thrumble_header_closure out root)
  set(pending ${root})
  set(seen)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

thrumble_header_closure(public_headers runtime/runtime.h)
# A header that starts or stops including another changes the set.
list(TRANSFORM public_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE header_paths)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header_paths})

set(include_root ${CMAKE_INSTALL_INCLUDEDIR}/thrumble)
foreach(header IN LISTS public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${include_root}/${folder})
endforeach()

# What a consumer of the installed library compiles and links with: the
# options the run time itself is built with, since its inline patterns are
# compiled into the consumer. Inside this tree the global options apply.
set(consumer_compile_options -msse2 -mfpmath=sse -fno-strict-aliasing)
set(consumer_link_options)
set(consumer_definitions)
if(WIN32)
  # The C library's printf as the run time was built with it
  # (cmake/windows.cmake); the consumer uses the same cross toolchain.
  list(APPEND consumer_definitions __USE_MINGW_ANSI_STDIO=1)
else()
  list(PREPEND consumer_compile_options -m32)
  list(APPEND consumer_compile_options -fno-pie)
  list(APPEND consumer_link_options -m32 -no-pie)
endif()
if(thrumble_static_cxx_runtime)
  list(APPEND consumer_link_options -static-libstdc++ -static-libgcc)
endif()
if(THRUMBLE_SECOND_TOOLCHAIN)
  list(APPEND consumer_definitions THRUMBLE_SECOND_BUILD=1)
endif()
if(THRUMBLE_CHECKED)
  list(APPEND consumer_compile_options ${sanitizer_compile_options})
  list(APPEND consumer_link_options ${sanitizer_link_options})
  list(APPEND consumer_definitions THRUMBLE_SANITIZE=1)
endif()

target_include_directories(thrumble_runtime PUBLIC $<INSTALL_INTERFACE:${include_root}>)
target_compile_options(thrumble_runtime INTERFACE $<INSTALL_INTERFACE:${consumer_compile_options}>)
target_link_options(thrumble_runtime INTERFACE $<INSTALL_INTERFACE:${consumer_link_options}>)
target_compile_definitions(thrumble_runtime INTERFACE $<INSTALL_INTERFACE:${consumer_definitions}>)
target_compile_features(thrumble_runtime INTERFACE cxx_std_20)
set_target_properties(thrumble_runtime PROPERTIES EXPORT_NAME runtime)

install(TARGETS thrumble_runtime EXPORT ${package_name}-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package_name})
# A Windows package holds code for i686-w64-mingw32 alone: the toolchain
# file it was built with goes with it, and its CMake package asks for it.
set(thrumble_package_toolchain "")
if(WIN32 AND CMAKE_TOOLCHAIN_FILE)
  get_filename_component(thrumble_package_toolchain ${CMAKE_TOOLCHAIN_FILE} NAME)
  install(FILES ${CMAKE_TOOLCHAIN_FILE} DESTINATION ${package_dir})
endif()
install(EXPORT ${package_name}-targets NAMESPACE ${package_name}:: DESTINATION ${package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/thrumble-config.cmake.in
                              ${PROJECT_BINARY_DIR}/${package_name}-config.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${package_name}-config-version.cmake
                                 COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/${package_name}-config.cmake
              ${PROJECT_BINARY_DIR}/${package_name}-config-version.cmake
        DESTINATION ${package_dir})

# pkg-config: the same options as flat lists.
list(TRANSFORM consumer_definitions PREPEND -D)
list(JOIN consumer_compile_options " " pc_compile_options)
list(JOIN consumer_definitions " " pc_definitions)
if(pc_definitions)
  string(PREPEND pc_definitions " ")
endif()
list(JOIN consumer_link_options " " pc_link_options)
set(pc_libraries)
foreach(library IN ITEMS ${math_library} ${CMAKE_DL_LIBS})
  if(library MATCHES "^-")
    string(APPEND pc_libraries " ${library}")
  else()
    string(APPEND pc_libraries " -l${library}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/thrumble.pc.in ${PROJECT_BINARY_DIR}/${package_name}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${package_name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
