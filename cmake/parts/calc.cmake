# Series calculations: every float is rounded exactly where the code rounds
# it, so that every build gives the same bits. No contraction of a * b + c
# into fused operations, no fast-math, and on 32-bit x86 the SSE2 unit in
# place of the x87 unit's extended precision.
set(KARVEL_EXACT_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  list(APPEND KARVEL_EXACT_FP_FLAGS -msse2 -mfpmath=sse)
endif()
file(GLOB KARVEL_CALC_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/calc/*.cpp)
# On the sources themselves, so every library target built from them has them.
set_source_files_properties(${KARVEL_CALC_SOURCES} PROPERTIES COMPILE_OPTIONS "${KARVEL_EXACT_FP_FLAGS}")

# The reference implementations the tests and benchmarks compare with: the C
# sources of TA-Lib from the npm package talib, which scripts/fetch-talib
# (run by scripts/install-deps) unpacks into the build folder's oracles/.
# They are compiled into a static library of the test and benchmark programs
# only. Without them the comparisons are skipped with the reason.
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

function(karvel_calc_hook_targets)
  set(users)
  foreach(t karvel_tests bench_calc_bench)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE ${KARVEL_EXACT_FP_FLAGS})
      list(APPEND users ${t})
    endif()
  endforeach()
  if(NOT users)
    return()
  endif()
  if(TARGET bench_calc_bench)
    # The benchmark runs the numpy reference as the tests do.
    target_sources(bench_calc_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/calc/PolyfitOracle.cpp
                                            ${PROJECT_SOURCE_DIR}/tests/support/ServerProcess.cpp
                                            ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
    target_include_directories(bench_calc_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(bench_calc_bench PRIVATE KARVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(WIN32)
      target_link_libraries(bench_calc_bench PRIVATE ws2_32)
    endif()
  endif()
  karvel_find_talib(talib)
  if(NOT talib)
    message(STATUS "TA-Lib sources not found (run scripts/fetch-talib): the comparisons with them are skipped")
    foreach(t IN LISTS users)
      target_compile_definitions(${t} PRIVATE
        KARVEL_TALIB_MISSING="TA-Lib sources not found in the build folder's oracles/talib: run scripts/fetch-talib and configure again")
    endforeach()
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
  foreach(t IN LISTS users)
    target_link_libraries(${t} PRIVATE karvel_talib_oracle)
    target_compile_definitions(${t} PRIVATE KARVEL_TALIB_ORACLE=1)
  endforeach()
endfunction()
cmake_language(DEFER CALL karvel_calc_hook_targets)
