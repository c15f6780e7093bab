# FTP downloads: libcurl on POSIX systems, WinINet and Winsock on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE wininet ws2_32)
else()
  if(NOT TARGET CURL::libcurl)
    find_package(CURL REQUIRED)
  endif()
  target_link_libraries(karvel PRIVATE CURL::libcurl)
endif()
