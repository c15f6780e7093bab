# Archive extraction.
#
# The library binds its unpacking module at run time (dlopen / LoadLibrary).
# The module is a shared library of the project's own: file name "nvxzip"
# plus ".dll" on Windows and ".so" elsewhere (no "lib" prefix, the same name
# on every POSIX system), built into the launcher executable's folder and
# installed beside it in bin/, since the library loads modules from the
# executable's own folder only. It is made on top of libarchive where that
# is found; otherwise (the Windows cross-build) from the project's own
# reader of stored RAR 5 archives, which needs no outside library. The tests
# and benchmarks also make that reader natively as a second module
# (tests/CMakeLists.txt, bench/CMakeLists.txt).
target_link_libraries(karvel PUBLIC ${CMAKE_DL_LIBS})
foreach(lib IN LISTS CMAKE_DL_LIBS)
  list(APPEND KARVEL_PC_LIBS -l${lib})
endforeach()
# The module's file name, for the package's users who copy it beside their
# programs (KARVEL_UNPACK_MODULE and Karvel::unpack_module in the CMake
# package, the variable unpack_module in karvel.pc).
if(WIN32)
  set(KARVEL_UNPACK_MODULE_NAME nvxzip.dll)
else()
  set(KARVEL_UNPACK_MODULE_NAME nvxzip.so)
endif()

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
    ${PROJECT_SOURCE_DIR}/karvel/archive/module/ModuleExports.cpp
    ${PROJECT_SOURCE_DIR}/karvel/archive/module/EntryWriter.cpp
    ${PROJECT_SOURCE_DIR}/karvel/archive/EntryPath.cpp)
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
  target_include_directories(${target} PRIVATE ${KARVEL_SOURCE_ROOT} ${KARVEL_INCLUDE_DIR})
  target_compile_options(${target} PRIVATE ${KARVEL_WARNINGS})
endfunction()

set(KARVEL_STORE_READER
  ${PROJECT_SOURCE_DIR}/karvel/archive/module/nvxzip_store.cpp
  ${PROJECT_SOURCE_DIR}/karvel/archive/module/Crc32.cpp)
# The store-only module: that reader alone behind the entry points.
set(KARVEL_STORE_MODULE_SOURCES ${KARVEL_STORE_READER} ${PROJECT_SOURCE_DIR}/karvel/archive/module/StoreModule.cpp)
# The writer of store-only archives the tests and benchmarks pack with.
set(KARVEL_STORE_WRITER
  ${PROJECT_SOURCE_DIR}/tests/support/RarWriter.cpp
  ${PROJECT_SOURCE_DIR}/karvel/archive/module/Crc32.cpp)
if(LibArchive_FOUND)
  # The store reader walks beside libarchive's for the data CRC32s.
  karvel_add_module(nvxzip ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/karvel/archive/module/nvxzip.cpp
                    ${KARVEL_STORE_READER})
  target_link_libraries(nvxzip PRIVATE LibArchive::LibArchive)
else()
  karvel_add_module(nvxzip ${PROJECT_BINARY_DIR} ${KARVEL_STORE_MODULE_SOURCES})
endif()
install(TARGETS nvxzip
  LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The store-only module for tests and benchmarks, wherever the build's own
# module is another one; its target's name is in KARVEL_STORE_MODULE.
function(karvel_store_module)
  if(NOT LibArchive_FOUND)
    set(KARVEL_STORE_MODULE nvxzip PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET nvxzip_store)
    karvel_add_module(nvxzip_store ${PROJECT_BINARY_DIR}/tests/store_module ${KARVEL_STORE_MODULE_SOURCES})
  endif()
  set(KARVEL_STORE_MODULE nvxzip_store PARENT_SCOPE)
endfunction()
