// ECDSA P-256 signatures over SHA-256, checked by the system's own
// cryptography: OpenSSL's libcrypto on POSIX systems, CNG (BCrypt, with
// CryptoAPI reading the key) on Windows.
#pragma once

#include <string>

namespace karvel::platform {

// 1 when `signature` (DER, as `openssl dgst -sha256 -sign` writes it) is a
// valid ECDSA signature over the SHA-256 digest of the whole file at `path`
// (a library path) by `publicKeyPem`, a PEM "PUBLIC KEY" text of a P-256
// key; 0 otherwise, with the reason in `why` (a key that cannot be read or
// is of another kind, a file that cannot be read, a bad signature).
int VerifyFileSignature(const char* path, const std::string& publicKeyPem, const std::string& signature,
                        std::string& why);

}  // namespace karvel::platform
