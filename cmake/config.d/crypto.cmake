if(NOT WIN32)
  find_dependency(OpenSSL)
endif()
