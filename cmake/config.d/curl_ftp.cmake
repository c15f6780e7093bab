# The static library's FTP downloads link libcurl on POSIX systems.
if(NOT WIN32 AND NOT TARGET CURL::libcurl)
  find_dependency(CURL)
endif()
