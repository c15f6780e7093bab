# Drawing resources: GDI and the user interface calls on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE gdi32 user32)
endif()
