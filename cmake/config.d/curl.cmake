# The static library's web page reads and FTP downloads need libcurl on
# POSIX systems.
if(NOT WIN32)
  find_dependency(CURL)
endif()
