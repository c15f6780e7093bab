# File digests: OpenSSL's libcrypto, or the system's CNG provider on Windows.
if(WIN32)
  target_link_libraries(karvel PRIVATE bcrypt)
else()
  find_package(OpenSSL REQUIRED)
  target_link_libraries(karvel PRIVATE OpenSSL::Crypto)
endif()
