# The 32-bit Windows build (MinGW-w64 cross toolchain).
#
# Programs and modules carry the compiler's runtime inside them (libgcc,
# libstdc++, winpthread linked statically), so they run without any MinGW
# DLL beside them, under Wine as on Windows.
# Paths that the build hands to the cross-built test programs name the
# host's files through Wine's drive for the host root (Z:).
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KARVEL_HOST_DRIVE "Z:")
else()
  set(KARVEL_HOST_DRIVE "")
endif()
if(NOT WIN32)
  return()
endif()
if(MINGW)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# Cross-built programs run under Wine: ctest and the test discovery start
# them through a wrapper that keeps the build's own Wine prefix.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(KARVEL_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/wine-run.in ${PROJECT_BINARY_DIR}/wine-run
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
endif()
