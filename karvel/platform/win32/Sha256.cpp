#include "karvel/platform/Sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "karvel/platform/Path.h"

namespace karvel::platform {

namespace {

struct AlgCloser {
  void operator()(void* h) const { BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(h), 0); }
};
struct HashCloser {
  void operator()(void* h) const { BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(h)); }
};

}  // namespace

// Windows builds hash through the system's CNG provider.
std::string Sha256OfFile(const char* path) {
  if (!path || !*path) return {};
  const std::string native = NativePath(path);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(native.c_str(), "rb"), &std::fclose);
  if (!file) return {};
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
  std::unique_ptr<void, AlgCloser> algGuard(alg);
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) != 0) return {};
  std::unique_ptr<void, HashCloser> hashGuard(hash);
  std::vector<unsigned char> buf(1 << 20);
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), file.get());
    if (n > 0 && BCryptHashData(hash, buf.data(), static_cast<ULONG>(n), 0) != 0) return {};
    if (n < buf.size()) break;
  }
  if (std::ferror(file.get())) return {};
  unsigned char md[32];
  if (BCryptFinishHash(hash, md, sizeof md, 0) != 0) return {};
  return HexOfBytes(md, sizeof md);
}

}  // namespace karvel::platform
