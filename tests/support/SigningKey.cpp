/*
 * Makes a throwaway P-256 key and signs files with it, through CNG on Windows and OpenSSL
 * elsewhere. Each branch defines its own Impl, which owns the native handles and is filled by the
 * constructor. A null key marks a failed construction, so a caller asks Ok() before using the
 * other members. CNG hands out bare numbers that the Windows branch wraps into PEM and DER, while
 * OpenSSL writes both formats directly.
 */
#include "support/SigningKey.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "karvel/core/EcdsaForms.h"
#include "support/Sha256.h"
#else
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#endif

namespace karvel::test {

#ifdef _WIN32

struct SigningKey::Impl {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  ~Impl() {
    // The key goes before the provider it was created from.
    if (key) BCryptDestroyKey(key);
    if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  }
};

SigningKey::SigningKey() : m_pImpl(std::make_unique<Impl>()) {
  Impl& k = *m_pImpl;
  if (BCryptOpenAlgorithmProvider(&k.alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) != 0) return;
  // A generated key cannot be used until it is finalized. If finalizing fails, the handle is
  // already set, so it is destroyed and cleared; otherwise Ok() would report a usable key.
  if (BCryptGenerateKeyPair(k.alg, &k.key, 256, 0) != 0 || BCryptFinalizeKeyPair(k.key, 0) != 0) {
    if (k.key) BCryptDestroyKey(k.key);
    k.key = nullptr;
  }
}

// Defaulted here, not in the header, because unique_ptr can delete Impl only where the type is
// complete.
SigningKey::~SigningKey() = default;

bool SigningKey::Ok() const { return m_pImpl->key != nullptr; }

std::string SigningKey::PublicPem() const {
  unsigned char blob[sizeof(BCRYPT_ECCKEY_BLOB) + 64];
  ULONG size = 0;
  if (BCryptExportKey(m_pImpl->key, nullptr, BCRYPT_ECCPUBLIC_BLOB, blob, sizeof blob, &size, 0) != 0) return {};
  // SubjectPublicKeyInfo of a P-256 key: a fixed prefix, then 04 || X || Y.
  static const unsigned char kPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48,
                                          0xCE, 0x3D, 0x02, 0x01, 0x06, 0x08, 0x2A, 0x86, 0x48,
                                          0xCE, 0x3D, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};
  std::vector<BYTE> der(kPrefix, kPrefix + sizeof kPrefix);
  // The exported blob is a header followed by X and Y, 32 bytes each; with the 27 prefix bytes
  // that makes 91.
  der.insert(der.end(), blob + sizeof(BCRYPT_ECCKEY_BLOB), blob + sizeof(BCRYPT_ECCKEY_BLOB) + 64);
  DWORD chars = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // This call only asks for the size, which counts the terminating null. The second call sets
  // chars to the length without it (125, then 124 for 91 bytes), and the resize drops the null.
  if (!CryptBinaryToStringA(der.data(), static_cast<DWORD>(der.size()), flags, nullptr, &chars)) return {};
  std::string base64(chars, '\0');
  if (!CryptBinaryToStringA(der.data(), static_cast<DWORD>(der.size()), flags, base64.data(), &chars)) return {};
  base64.resize(chars);
  return PublicKeyPem(base64);
}

std::string SigningKey::SignFile(const std::string& nativePath) const {
  const std::string hex = Sha256File(nativePath);
  std::string digest;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    digest += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  unsigned char raw[64];
  ULONG size = 0;
  auto* hash = reinterpret_cast<PUCHAR>(digest.data());
  if (BCryptSignHash(m_pImpl->key, nullptr, hash, static_cast<ULONG>(digest.size()), raw, sizeof raw, &size, 0) != 0)
    return {};
  return EcdsaRawToDer(std::string(reinterpret_cast<const char*>(raw), size));
}

#else

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

struct SigningKey::Impl {
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

SigningKey::SigningKey() : m_pImpl(std::make_unique<Impl>()) { m_pImpl->key = EVP_EC_gen("P-256"); }

SigningKey::~SigningKey() = default;

bool SigningKey::Ok() const { return m_pImpl->key != nullptr; }

std::string SigningKey::PublicPem() const {
  std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), m_pImpl->key) != 1) return {};
  char* data = nullptr;
  // The BIO owns the memory behind data, so the string must copy it before the BIO is freed on
  // return.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

std::string SigningKey::SignFile(const std::string& nativePath) const {
  const std::string data = ReadFile(nativePath);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::size_t size = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, m_pImpl->key) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size, bytes, data.size()) != 1)
    return {};
  // The size asked for above is an upper limit. A DER signature varies in length with its two
  // numbers, so the second call reports the real size and the string is cut to it.
  std::string sig(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size, bytes, data.size()) != 1)
    return {};
  sig.resize(size);
  return sig;
}

#endif

}  // namespace karvel::test
