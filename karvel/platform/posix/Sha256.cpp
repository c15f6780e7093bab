/*
 * Hashes a file with OpenSSL's SHA-256 in pieces of 1 MiB, so its size does not matter for memory,
 * and returns the digest through HexOfBytes. A failure at any step gives an empty string.
 */
#include "karvel/platform/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "karvel/platform/Path.h"

namespace karvel::platform {

std::string Sha256OfFile(const char* path) {
  if (!path || !*path) return {};
  const std::string native = NativePath(path);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(native.c_str(), "rb"), &std::fclose);
  if (!file) return {};
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  std::vector<unsigned char> buf(1 << 20);
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), file.get());
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buf.data(), n) != 1) return {};
    // A short read means the end or an error; the ferror check below tells them apart, so no
    // digest of half a file gets out.
    if (n < buf.size()) break;
  }
  if (std::ferror(file.get())) return {};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return {};
  return HexOfBytes(md, len);
}

}  // namespace karvel::platform
