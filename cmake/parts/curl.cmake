# Web page reads: libcurl on POSIX systems, WinINet on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE wininet)
  list(APPEND KARVEL_PC_LIBS -lwininet)
else()
  find_package(CURL REQUIRED)
  target_link_libraries(karvel PRIVATE CURL::libcurl)
  list(APPEND KARVEL_PC_REQUIRES libcurl)
endif()
