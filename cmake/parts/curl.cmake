# Web page reads: libcurl on POSIX systems, WinINet on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE wininet)
else()
  find_package(CURL REQUIRED)
  target_link_libraries(karvel PRIVATE CURL::libcurl)
endif()
