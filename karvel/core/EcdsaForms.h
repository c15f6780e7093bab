// The forms an ECDSA P-256 public key and signature come in, written once
// for every platform: a signature as DER (SEQUENCE of two INTEGERs, as
// `openssl dgst -sign` writes it) or as the raw 64 bytes r || s (as the
// Windows cryptography takes it), and a public key as a PEM text of its
// SubjectPublicKeyInfo ("-----BEGIN PUBLIC KEY-----"), which a settings
// line may hold on one line or as its bare base64 text. Pure text and
// bytes: nothing is verified here.
#pragma once

#include <string>
#include <string_view>

namespace karvel {

// The bytes of a P-256 signature's r and s, each 32 bytes big-endian.
inline constexpr std::size_t kEcdsaP256Half = 32;

// The raw r || s (64 bytes) of a DER signature. Only strict DER is taken:
// minimal lengths, positive minimal integers of at most 32 bytes, nothing
// after the sequence. False (and `raw` untouched) for anything else.
bool EcdsaDerToRaw(std::string_view der, std::string& raw);
// The DER form of a raw r || s of 64 bytes; "" for any other length.
std::string EcdsaRawToDer(std::string_view raw);

// A PEM "PUBLIC KEY" text from `text`: a PEM text (its lines joined or not,
// blanks anywhere) or the bare base64 of the key. Returns the PEM text with
// the header, the base64 in lines of 64 and the footer, or "" when `text`
// is neither (other characters, no base64 at all, another PEM kind).
std::string PublicKeyPem(std::string_view text);

}  // namespace karvel
