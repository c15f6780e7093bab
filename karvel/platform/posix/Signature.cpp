/*
 * Checks a file against an ECDSA P-256 signature over its SHA-256 digest, using OpenSSL. The key
 * is parsed and its curve checked before the file is opened, then the contents are streamed into
 * the verify context and the signature is judged last. The result is 1 for a match, otherwise 0
 * with the reason in `why`, which a match leaves untouched.
 */
#include "karvel/platform/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int VerifyFileSignature(const char* path, const std::string& publicKeyPem, const std::string& signature,
                        std::string& why) {
  std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())),
                                          &BIO_free);
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  // Also covers a failed BIO, for which no key was read.
  if (!key) {
    why = "the public key cannot be read";
    return 0;
  }
  // The key type alone would let other curves through; "prime256v1" is OpenSSL's name for P-256.
  char group[64] = {};
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC ||
      EVP_PKEY_get_group_name(key.get(), group, sizeof group, nullptr) != 1 || std::strcmp(group, "prime256v1") != 0) {
    why = "the public key is no ECDSA P-256 key";
    return 0;
  }
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    why = "the signature check cannot be set up";
    return 0;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(NativePath(path).c_str(), "rb"), &std::fclose);
  if (!file) {
    why = std::string("cannot read ") + (path ? path : "");
    return 0;
  }
  std::vector<unsigned char> buf(1 << 20);
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), file.get())) > 0;) {
    if (EVP_DigestVerifyUpdate(ctx.get(), buf.data(), n) != 1) break;
  }
  if (std::ferror(file.get())) {
    why = std::string("cannot read ") + (path ? path : "");
    return 0;
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(signature.data());
  // The call gives 0 for a mismatch and may give a negative value for a malformed signature, so
  // the test is for exactly 1.
  if (EVP_DigestVerifyFinal(ctx.get(), sig, signature.size()) != 1) {
    why = "the signature does not match the file and the public key";
    return 0;
  }
  return 1;
}

}  // namespace karvel::platform
