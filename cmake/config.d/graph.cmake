# Drawing needs Cairo and Pango on POSIX systems (found through pkg-config,
# as the library's build found them).
if(NOT WIN32)
  find_dependency(PkgConfig)
  pkg_check_modules(KARVEL_CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo fontconfig)
endif()
