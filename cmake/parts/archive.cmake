# Archive extraction.
#
# The library binds its unpacking module at run time (dlopen / LoadLibrary).
# The module itself is a shared library of the project's own on top of
# libarchive: file name "nvxzip" plus ".dll" on Windows and ".so" elsewhere
# (no "lib" prefix, the same name on every POSIX system), built into the
# launcher executable's folder and installed beside it in bin/, since the
# library loads modules from the executable's own folder only.
target_link_libraries(karvel PUBLIC ${CMAKE_DL_LIBS})

if(CMAKE_CROSSCOMPILING)
  # A cross toolchain rarely has libarchive; the library builds without the module.
  find_package(LibArchive QUIET)
else()
  find_package(LibArchive REQUIRED)
endif()

if(LibArchive_FOUND)
  add_library(nvxzip SHARED archive/module/nvxzip.cpp archive/EntryPath.cpp)
  set_target_properties(nvxzip PROPERTIES
    PREFIX ""
    OUTPUT_NAME nvxzip
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(WIN32)
    set_target_properties(nvxzip PROPERTIES SUFFIX ".dll")
    # The entry points are looked up by their plain names.
    target_link_options(nvxzip PRIVATE -Wl,--kill-at)
  else()
    set_target_properties(nvxzip PROPERTIES SUFFIX ".so")
  endif()
  target_include_directories(nvxzip PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(nvxzip PRIVATE ${KARVEL_WARNINGS})
  target_link_libraries(nvxzip PRIVATE LibArchive::LibArchive)
  install(TARGETS nvxzip
    LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Tests, test tools and benchmarks are defined after this file is read; hook
# them up once the whole tree is configured.
function(karvel_archive_hook_targets)
  set(writer ${PROJECT_SOURCE_DIR}/tests/support/RarWriter.cpp)
  if(TARGET karvel_tests AND TARGET nvxzip)
    add_dependencies(karvel_tests nvxzip)
    # A module that lacks most entry points, for the load-failure tests.
    add_library(archive_stub_module SHARED ${PROJECT_SOURCE_DIR}/tests/archive/stub_module.c)
    set_target_properties(archive_stub_module PROPERTIES
      PREFIX "" OUTPUT_NAME nvxzip SUFFIX ".so" C_VISIBILITY_PRESET hidden
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/stub_module)
    add_dependencies(karvel_tests archive_stub_module)
    target_compile_definitions(karvel_tests PRIVATE
      KARVEL_MODULE_DIR="$<TARGET_FILE_DIR:nvxzip>"
      KARVEL_STUB_MODULE_DIR="$<TARGET_FILE_DIR:archive_stub_module>")
  endif()
  if(TARGET archive_rarwrite)
    target_sources(archive_rarwrite PRIVATE ${writer})
    target_include_directories(archive_rarwrite PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  endif()
  if(TARGET bench_archive_unpack AND TARGET nvxzip)
    target_sources(bench_archive_unpack PRIVATE ${writer})
    target_include_directories(bench_archive_unpack PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_dependencies(bench_archive_unpack nvxzip)
    target_compile_definitions(bench_archive_unpack PRIVATE
      KARVEL_MODULE_DIR="$<TARGET_FILE_DIR:nvxzip>")
  endif()
endfunction()
cmake_language(DEFER CALL karvel_archive_hook_targets)
