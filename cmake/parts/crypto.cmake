# File digests: OpenSSL's libcrypto, or the system's CNG provider on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE bcrypt)
  list(APPEND KARVEL_PC_LIBS -lbcrypt)
else()
  find_package(OpenSSL REQUIRED)
  target_link_libraries(karvel PRIVATE OpenSSL::Crypto)
  list(APPEND KARVEL_PC_REQUIRES libcrypto)
endif()
