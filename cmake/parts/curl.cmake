# Web page reads and FTP downloads: libcurl on POSIX systems, WinINet (and
# Winsock for the FTP data connections) on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE wininet ws2_32)
  list(APPEND KARVEL_PC_LIBS -lwininet -lws2_32)
else()
  find_package(CURL REQUIRED)
  target_link_libraries(karvel PRIVATE CURL::libcurl)
  list(APPEND KARVEL_PC_REQUIRES libcurl)
endif()
