// ECDSA through the system's cryptography: CryptoAPI reads the PEM key,
// CNG checks the signature over the file's SHA-256 digest.
#include "karvel/platform/Signature.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <cstring>
#include <memory>
#include <vector>

#include "karvel/core/EcdsaForms.h"
#include "karvel/platform/Sha256.h"

namespace karvel::platform {

namespace {

// The DER of the named curve P-256 (1.2.840.10045.3.1.7), the key's parameters.
constexpr unsigned char kP256Oid[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};

struct LocalFreer {
  void operator()(void* p) const { LocalFree(p); }
};
struct AlgCloser {
  void operator()(void* h) const { BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(h), 0); }
};
struct KeyDestroyer {
  void operator()(void* h) const { BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(h)); }
};

// The 64 bytes X || Y of a PEM P-256 public key; "" when it is none.
std::string PublicPoint(const std::string& pem, std::string& why) {
  DWORD derSize = 0;
  const auto pemSize = static_cast<DWORD>(pem.size());
  if (!CryptStringToBinaryA(pem.c_str(), pemSize, CRYPT_STRING_BASE64HEADER, nullptr, &derSize, nullptr, nullptr)) {
    why = "the public key cannot be read";
    return {};
  }
  std::vector<BYTE> der(derSize);
  CERT_PUBLIC_KEY_INFO* info = nullptr;
  DWORD infoSize = 0;
  if (!CryptStringToBinaryA(pem.c_str(), pemSize, CRYPT_STRING_BASE64HEADER, der.data(), &derSize, nullptr, nullptr) ||
      !CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(), derSize, CRYPT_DECODE_ALLOC_FLAG,
                           nullptr, &info, &infoSize)) {
    why = "the public key cannot be read";
    return {};
  }
  std::unique_ptr<void, LocalFreer> infoGuard(info);
  const CRYPT_BIT_BLOB& bits = info->PublicKey;
  const CRYPT_OBJID_BLOB& params = info->Algorithm.Parameters;
  if (!info->Algorithm.pszObjId || std::strcmp(info->Algorithm.pszObjId, szOID_ECC_PUBLIC_KEY) != 0 ||
      params.cbData != sizeof kP256Oid || std::memcmp(params.pbData, kP256Oid, sizeof kP256Oid) != 0 ||
      bits.cbData != 1 + 2 * kEcdsaP256Half || bits.pbData[0] != 0x04) {
    why = "the public key is no ECDSA P-256 key";
    return {};
  }
  return std::string(reinterpret_cast<const char*>(bits.pbData) + 1, 2 * kEcdsaP256Half);
}

std::string BytesOfHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

int VerifyFileSignature(const char* path, const std::string& publicKeyPem, const std::string& signature,
                        std::string& why) {
  const std::string point = PublicPoint(publicKeyPem, why);
  if (point.empty()) return 0;
  std::string raw;
  if (!EcdsaDerToRaw(signature, raw)) {
    why = "the signature is no DER ECDSA P-256 signature";
    return 0;
  }
  const std::string digest = BytesOfHex(Sha256OfFile(path));
  if (digest.size() != 32) {
    why = std::string("cannot read ") + (path ? path : "");
    return 0;
  }
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) != 0) {
    why = "the system offers no ECDSA P-256";
    return 0;
  }
  std::unique_ptr<void, AlgCloser> algGuard(alg);
  std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + point.size());
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(kEcdsaP256Half)};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, point.data(), point.size());
  BCRYPT_KEY_HANDLE key = nullptr;
  if (BCryptImportKeyPair(alg, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(), static_cast<ULONG>(blob.size()), 0) !=
      0) {
    why = "the public key cannot be read";
    return 0;
  }
  std::unique_ptr<void, KeyDestroyer> keyGuard(key);
  auto* hash = reinterpret_cast<PUCHAR>(const_cast<char*>(digest.data()));
  auto* sig = reinterpret_cast<PUCHAR>(raw.data());
  if (BCryptVerifySignature(key, nullptr, hash, static_cast<ULONG>(digest.size()), sig, static_cast<ULONG>(raw.size()),
                            0) != 0) {
    why = "the signature does not match the file and the public key";
    return 0;
  }
  return 1;
}

}  // namespace karvel::platform
