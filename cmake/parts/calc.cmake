# Series calculations: every float is rounded exactly where the code rounds
# it, so that every build gives the same bits. No contraction of a * b + c
# into fused operations, no fast-math, and on 32-bit x86 the SSE2 unit in
# place of the x87 unit's extended precision.
set(KARVEL_EXACT_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  list(APPEND KARVEL_EXACT_FP_FLAGS -msse2 -mfpmath=sse)
endif()
file(GLOB KARVEL_CALC_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/karvel/calc/*.cpp)
# On the sources themselves, so every library target built from them has them.
set_source_files_properties(${KARVEL_CALC_SOURCES} PROPERTIES COMPILE_OPTIONS "${KARVEL_EXACT_FP_FLAGS}")
