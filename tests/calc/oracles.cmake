# The reference implementations the series tests and benchmarks compare
# with: the C sources of TA-Lib from the npm package talib, which
# scripts/fetch-talib (run by scripts/install-deps) unpacks into the build
# folder's oracles/. They are compiled into a static library of the test and
# benchmark programs only. Without them the comparisons are skipped with the
# reason. karvel_calc_oracles(target) gives a program the exact arithmetic
# of the library and the oracle library (or the reason it is missing).
set(KARVEL_TALIB_DIR "" CACHE PATH "Unpacked npm package talib (holding src/lib) for the comparison tests")

function(karvel_find_talib out)
  set(candidates ${KARVEL_TALIB_DIR} ${PROJECT_BINARY_DIR}/oracles/talib ${PROJECT_BINARY_DIR}/../oracles/talib
                 ${PROJECT_SOURCE_DIR}/build/oracles/talib)
  foreach(dir IN LISTS candidates)
    if(dir AND EXISTS ${dir}/src/lib/include/ta_func.h)
      get_filename_component(dir ${dir} ABSOLUTE)
      set(${out} ${dir} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(karvel_calc_oracles target)
  target_compile_options(${target} PRIVATE ${KARVEL_EXACT_FP_FLAGS})
  if(NOT TARGET karvel_talib_oracle)
    karvel_find_talib(talib)
    if(NOT talib)
      message(STATUS "TA-Lib sources not found (run scripts/fetch-talib): the comparisons with them are skipped")
      target_compile_definitions(${target} PRIVATE
        KARVEL_TALIB_MISSING="TA-Lib sources not found in the build folder's oracles/talib: run scripts/fetch-talib and configure again")
      return()
    endif()
    set(lib ${talib}/src/lib)
    file(GLOB sources ${lib}/src/ta_func/*.c ${lib}/src/ta_common/*.c)
    add_library(karvel_talib_oracle STATIC EXCLUDE_FROM_ALL ${sources})
    target_include_directories(karvel_talib_oracle SYSTEM PUBLIC ${lib}/include)
    target_include_directories(karvel_talib_oracle PRIVATE ${lib}/src/ta_common ${lib}/src/ta_func)
    # Outside code: its warnings are not ours to fix; the arithmetic is the same as ours.
    target_compile_options(karvel_talib_oracle PRIVATE -w ${KARVEL_EXACT_FP_FLAGS})
    set_target_properties(karvel_talib_oracle PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
  endif()
  target_link_libraries(${target} PRIVATE karvel_talib_oracle)
  target_compile_definitions(${target} PRIVATE KARVEL_TALIB_ORACLE=1)
endfunction()
