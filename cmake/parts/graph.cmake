# Drawing: GDI, GDI+ (PNG files) and the user interface calls on Windows;
# Cairo (PNG and SVG files) and Pango (text) elsewhere.
if(WIN32)
  target_link_libraries(karvel PRIVATE gdi32 user32 gdiplus)
  list(APPEND KARVEL_PC_LIBS -lgdiplus -lgdi32 -luser32)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KARVEL_CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo fontconfig)
  target_link_libraries(karvel PRIVATE PkgConfig::KARVEL_CAIRO)
  list(APPEND KARVEL_PC_REQUIRES cairo pangocairo fontconfig)
endif()
