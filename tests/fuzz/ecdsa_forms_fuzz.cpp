// The signature and key forms on the input as a signature file and as an
// UpdatePublicKey setting. Properties: strict DER is canonical (what
// EcdsaDerToRaw takes, EcdsaRawToDer writes back byte for byte), raw r || s
// survive the way through DER, and a PEM text made from the input is made
// again from itself, unchanged, framed by the PEM lines.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "karvel/core/EcdsaForms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string raw;
  if (karvel::EcdsaDerToRaw(bytes, raw)) {
    karvel::fuzz::Check(raw.size() == 64, "EcdsaDerToRaw gave no 64 bytes");
    karvel::fuzz::Check(karvel::EcdsaRawToDer(raw) == bytes, "a DER signature taken is not the canonical one");
  }
  if (bytes.size() >= 64) {
    std::string back;
    karvel::fuzz::Check(
        karvel::EcdsaDerToRaw(karvel::EcdsaRawToDer(bytes.substr(0, 64)), back) && back == bytes.substr(0, 64),
        "raw r || s did not survive the way through DER");
  }
  const std::string pem = karvel::PublicKeyPem(bytes);
  if (!pem.empty()) {
    karvel::fuzz::Check(pem.rfind("-----BEGIN PUBLIC KEY-----\n", 0) == 0, "PEM without its header");
    karvel::fuzz::Check(pem.size() > 25 && pem.compare(pem.size() - 25, 25, "-----END PUBLIC KEY-----\n") == 0,
                        "PEM without its footer");
    karvel::fuzz::Check(karvel::PublicKeyPem(pem) == pem, "a PEM text made again from itself changed");
  }
  return 0;
}
