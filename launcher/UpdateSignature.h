// Checking a new jar's signature before the launcher takes it.
//
// With the setting "UpdatePublicKey" (section "INTERNET") a new jar is taken
// only with a valid signature beside it, "LexorinNew.jar.sig": an ECDSA
// P-256 signature over the jar's SHA-256 digest in the DER form that
// `openssl dgst -sha256 -sign` writes (README, "Signed updates"). The
// setting holds the path of a PEM public key file, or the key itself: its
// PEM text on one line, or just the base64 text between the PEM lines. A
// value naming an existing file is a path; anything else must be a key.
// Without the setting only the digest decides, as before.
#pragma once

#include <string>

namespace karvel {

// The PEM public key that the setting's `value` names or holds; "" with the
// reason in `why` when it is neither a readable PEM key file nor a key.
// `settingsFile` names the settings file in the reason.
std::string UpdatePublicKey(const std::string& value, const std::string& settingsFile, std::string& why);

// 1 when `sigFile` holds a valid signature of `jar` by the key of the
// setting's `value`; 0 otherwise, with the reason in `why`. Paths are
// library paths.
int CheckUpdateSignature(const char* jar, const char* sigFile, const std::string& value,
                         const std::string& settingsFile, std::string& why);

}  // namespace karvel
