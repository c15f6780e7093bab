# Archive extraction.
#
# The library binds its unpacking module at run time (dlopen / LoadLibrary).
# The module is a shared library of the project's own: file name "nvxzip"
# plus ".dll" on Windows and ".so" elsewhere (no "lib" prefix, the same name
# on every POSIX system), built into the launcher executable's folder and
# installed beside it in bin/, since the library loads modules from the
# executable's own folder only. It is made on top of libarchive where that
# is found; otherwise (the Windows cross-build) from the project's own
# reader of stored RAR 5 archives, which needs no outside library. The test
# build also makes that reader natively as a second module.
target_link_libraries(karvel PUBLIC ${CMAKE_DL_LIBS})

if(CMAKE_CROSSCOMPILING)
  # A cross toolchain rarely has libarchive; the store-only module stands in.
  find_package(LibArchive QUIET)
else()
  find_package(LibArchive REQUIRED)
endif()

# A module named nvxzip in `folder`, from the shared entry points and the
# reader sources given after the folder.
function(karvel_add_module target folder)
  add_library(${target} SHARED ${ARGN}
    ${PROJECT_SOURCE_DIR}/archive/module/ModuleExports.cpp
    ${PROJECT_SOURCE_DIR}/archive/module/EntryWriter.cpp
    ${PROJECT_SOURCE_DIR}/archive/EntryPath.cpp)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME nvxzip
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${folder}
    RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".dll")
    # The entry points are looked up by their plain names, and the module
    # must load without the compiler's runtime DLLs beside it.
    target_link_options(${target} PRIVATE -Wl,--kill-at -static-libgcc -static-libstdc++ -static)
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so")
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KARVEL_WARNINGS})
endfunction()

set(KARVEL_STORE_READER
  ${PROJECT_SOURCE_DIR}/archive/module/nvxzip_store.cpp
  ${PROJECT_SOURCE_DIR}/archive/module/Crc32.cpp)
if(LibArchive_FOUND)
  karvel_add_module(nvxzip ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/archive/module/nvxzip.cpp)
  target_link_libraries(nvxzip PRIVATE LibArchive::LibArchive)
else()
  karvel_add_module(nvxzip ${PROJECT_BINARY_DIR} ${KARVEL_STORE_READER})
endif()
install(TARGETS nvxzip
  LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Tests, test tools and benchmarks are defined after this file is read; hook
# them up once the whole tree is configured.
function(karvel_archive_hook_targets)
  set(writer ${PROJECT_SOURCE_DIR}/tests/support/RarWriter.cpp
             ${PROJECT_SOURCE_DIR}/archive/module/Crc32.cpp)
  # The store-only module for tests and benchmarks, wherever the build's own
  # module is another one.
  set(store nvxzip)
  if(LibArchive_FOUND AND (TARGET karvel_tests OR TARGET bench_archive_unpack OR TARGET karvel_fuzz))
    karvel_add_module(nvxzip_store ${PROJECT_BINARY_DIR}/tests/store_module ${KARVEL_STORE_READER})
    set(store nvxzip_store)
  endif()
  if(TARGET karvel_tests)
    target_sources(karvel_tests PRIVATE ${PROJECT_SOURCE_DIR}/archive/module/Crc32.cpp)
    add_dependencies(karvel_tests nvxzip ${store})
    # A module that lacks most entry points, for the load-failure tests.
    add_library(archive_stub_module SHARED ${PROJECT_SOURCE_DIR}/tests/archive/stub_module.c)
    set_target_properties(archive_stub_module PROPERTIES
      PREFIX "" OUTPUT_NAME nvxzip SUFFIX "${CMAKE_SHARED_MODULE_SUFFIX}" C_VISIBILITY_PRESET hidden
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/stub_module
      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/stub_module
      ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/stub_module)
    add_dependencies(karvel_tests archive_stub_module)
    target_compile_definitions(karvel_tests PRIVATE
      KARVEL_MODULE_DIR="${KARVEL_HOST_DRIVE}$<TARGET_FILE_DIR:nvxzip>"
      KARVEL_STORE_MODULE_DIR="${KARVEL_HOST_DRIVE}$<TARGET_FILE_DIR:${store}>"
      KARVEL_STUB_MODULE_DIR="${KARVEL_HOST_DRIVE}$<TARGET_FILE_DIR:archive_stub_module>")
  endif()
  if(TARGET karvel_fuzz)
    add_dependencies(karvel_fuzz nvxzip ${store})
  endif()
  if(TARGET archive_rarwrite)
    target_sources(archive_rarwrite PRIVATE ${writer})
    target_include_directories(archive_rarwrite PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  endif()
  if(TARGET bench_archive_unpack)
    target_sources(bench_archive_unpack PRIVATE ${writer})
    target_include_directories(bench_archive_unpack PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_dependencies(bench_archive_unpack nvxzip ${store})
    target_compile_definitions(bench_archive_unpack PRIVATE
      KARVEL_MODULE_DIR="$<TARGET_FILE_DIR:nvxzip>"
      KARVEL_STORE_MODULE_DIR="$<TARGET_FILE_DIR:${store}>")
  endif()
endfunction()
cmake_language(DEFER CALL karvel_archive_hook_targets)
