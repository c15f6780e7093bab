# The bar layer's tests: the karvel-bars tool's code and program, the sample
# strategy, and a strategy module that misbehaves on request.
target_link_libraries(karvel_tests PRIVATE karvel_bars_tool)
add_library(misbehaving_strategy MODULE ${CMAKE_CURRENT_LIST_DIR}/misbehaving_strategy.c)
target_include_directories(misbehaving_strategy PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(misbehaving_strategy PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(karvel_tests misbehaving_strategy ma_cross karvel_bars_exe)
target_compile_definitions(karvel_tests PRIVATE
  KARVEL_BARS_EXE="${KARVEL_HOST_DRIVE}$<TARGET_FILE:karvel_bars_exe>"
  KARVEL_SAMPLE_STRATEGY="${KARVEL_HOST_DRIVE}$<TARGET_FILE:ma_cross>"
  KARVEL_MISBEHAVING_STRATEGY="${KARVEL_HOST_DRIVE}$<TARGET_FILE:misbehaving_strategy>")
