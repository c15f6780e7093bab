if(NOT WIN32)
  return()
endif()

# The library as a DLL for other Windows programs: karvel.dll exporting the
# public classes and functions (and its import library libkarvel.dll.a),
# linked from the same objects as the static library.
get_target_property(karvel_sources karvel SOURCES)
add_library(karvel_dll SHARED ${karvel_sources})
set_target_properties(karvel_dll PROPERTIES OUTPUT_NAME karvel PREFIX "")
target_compile_features(karvel_dll PUBLIC cxx_std_20)
target_include_directories(karvel_dll PUBLIC
  $<BUILD_INTERFACE:${KARVEL_SOURCE_ROOT}>
  $<BUILD_INTERFACE:${KARVEL_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_definitions(karvel_dll PUBLIC ${KARVEL_WIN32_DEFINITIONS})
get_target_property(karvel_links karvel LINK_LIBRARIES)
if(karvel_links)
  target_link_libraries(karvel_dll PRIVATE ${karvel_links})
endif()
# What the public headers mark with KARVEL_API (karvel/Export.h) is
# exported, nothing else; the DLL's users import it.
target_compile_definitions(karvel_dll INTERFACE KARVEL_DLL=1)
if(MINGW)
  # None of the statically linked runtime.
  target_link_options(karvel_dll PRIVATE -Wl,--exclude-libs,ALL)
endif()
install(TARGETS karvel_dll
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The outside-project check, linked against the DLL: it runs (under Wine in
# the cross build) only if the DLL exports what the public headers declare.
if(KARVEL_BUILD_TESTS)
  add_executable(karvel_dll_consumer ${PROJECT_SOURCE_DIR}/tests/package/consumer.cpp)
  target_link_libraries(karvel_dll_consumer PRIVATE karvel_dll)
  # Beside the DLL, where Windows looks for it first.
  set_target_properties(karvel_dll_consumer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  enable_testing()
  add_test(NAME KarvelDll.ConsumerRunsAgainstTheDll COMMAND karvel_dll_consumer
           WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endif()
