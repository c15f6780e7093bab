// A fresh ECDSA P-256 key pair made by the system's cryptography, for the
// tests of signed updates: its public key as PEM and DER signatures of
// files, as `openssl dgst -sha256 -sign` makes them.
#pragma once

#include <memory>
#include <string>

namespace karvel::test {

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // False when the key could not be made.
  bool Ok() const;
  // The public key, "-----BEGIN PUBLIC KEY-----" ... .
  std::string PublicPem() const;
  // The DER signature of the file at `nativePath`; "" on failure.
  std::string SignFile(const std::string& nativePath) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace karvel::test
