# karvel_tool(<name> SOURCES <file>...): an application beside the launcher
# in apps/karvel-<name>/. Its code is the static library karvel_<name>_tool
# (linked by the tests too; its headers are included as
# "apps/karvel-<name>/<File>.h"), its entry point main.cpp the program
# karvel-<name> (target karvel_<name>_exe), installed with the library.
function(karvel_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  add_library(karvel_${name}_tool STATIC ${arg_SOURCES})
  target_compile_options(karvel_${name}_tool PRIVATE ${KARVEL_WARNINGS})
  target_include_directories(karvel_${name}_tool PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(karvel_${name}_tool PUBLIC karvel)

  add_executable(karvel_${name}_exe main.cpp)
  set_target_properties(karvel_${name}_exe PROPERTIES OUTPUT_NAME karvel-${name}
                                                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  target_compile_options(karvel_${name}_exe PRIVATE ${KARVEL_WARNINGS})
  target_link_libraries(karvel_${name}_exe PRIVATE karvel_${name}_tool)
  install(TARGETS karvel_${name}_exe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
