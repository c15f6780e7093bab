# Web page reads and FTP downloads: libcurl on POSIX systems, WinINet (and
# Winsock for the FTP data connections) on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE wininet ws2_32)
else()
  find_package(CURL REQUIRED)
  target_link_libraries(karvel PRIVATE CURL::libcurl)
endif()
