# File digests and update signatures: OpenSSL's libcrypto, or on Windows the
# system's CNG provider (with CryptoAPI reading PEM keys).
if(WIN32)
  target_link_libraries(karvel PRIVATE bcrypt crypt32)
  list(APPEND KARVEL_PC_LIBS -lbcrypt -lcrypt32)
else()
  find_package(OpenSSL REQUIRED)
  target_link_libraries(karvel PRIVATE OpenSSL::Crypto)
  list(APPEND KARVEL_PC_REQUIRES libcrypto)
endif()
