#include "launcher/UpdateSignature.h"

#include <fstream>
#include <iterator>

#include "karvel/core/EcdsaForms.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Signature.h"

namespace karvel {

namespace {

// Key files and signatures are small: anything longer is neither.
constexpr std::size_t kMaxKeyFile = std::size_t{64} * 1024;
constexpr std::size_t kMaxSignature = 1024;

// The whole file, when it exists and has at most `most` bytes.
bool ReadSmallFile(const char* path, std::size_t most, std::string& bytes) {
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && bytes.size() <= most;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string UpdatePublicKey(const std::string& value, const std::string& settingsFile, std::string& why) {
  const std::string setting = Trimmed(value);
  const std::string where = "UpdatePublicKey of section INTERNET in " + settingsFile;
  const platform::FileStatus file = platform::GetFileStatus(setting.c_str());
  if (!file.exists) {
    std::string pem = PublicKeyPem(setting);
    if (pem.empty()) why = where + " is neither a readable key file nor a public key";
    return pem;
  }
  std::string text;
  if (file.isFolder || !ReadSmallFile(setting.c_str(), kMaxKeyFile, text)) {
    why = "the key file " + setting + " of " + where + " cannot be read";
    return {};
  }
  std::string pem = PublicKeyPem(text);
  if (pem.empty()) why = "the key file " + setting + " of " + where + " holds no PEM public key";
  return pem;
}

int CheckUpdateSignature(const char* jar, const char* sigFile, const std::string& value,
                         const std::string& settingsFile, std::string& why) {
  const std::string pem = UpdatePublicKey(value, settingsFile, why);
  if (pem.empty()) return 0;
  std::string signature;
  if (!platform::GetFileStatus(sigFile).exists) {
    why = std::string("no signature ") + sigFile + " beside the new jar (UpdatePublicKey of section INTERNET in " +
          settingsFile + " asks for one)";
    return 0;
  }
  if (!ReadSmallFile(sigFile, kMaxSignature, signature)) {
    why = std::string("the signature ") + sigFile + " cannot be read or is too long";
    return 0;
  }
  std::string reason;
  if (platform::VerifyFileSignature(jar, pem, signature, reason) == 1) return 1;
  why = std::string("signature check of ") + jar + " failed: " + reason;
  return 0;
}

}  // namespace karvel
