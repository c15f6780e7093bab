/*
 * Converts P-256 signatures between DER and raw r || s, and brings public key text into one PEM
 * layout. Reading a signature runs ReadInteger twice over one shared offset, r then s; writing one
 * builds both integers with AppendInteger and then wraps them in the sequence. The functions share
 * no state and report bad input by false or an empty string.
 */
#include "karvel/core/EcdsaForms.h"

#include <algorithm>
#include <cctype>

namespace karvel {

namespace {

constexpr std::string_view kPemHeader = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPemFooter = "-----END PUBLIC KEY-----";

// One strict DER INTEGER at `at` into a 32-byte big-endian field.
bool ReadInteger(std::string_view der, std::size_t& at, std::string& field) {
  if (at + 2 > der.size() || static_cast<unsigned char>(der[at]) != 0x02) return false;
  const std::size_t len = static_cast<unsigned char>(der[at + 1]);
  at += 2;
  // One byte more than a half is allowed for the zero that precedes a value whose top bit is set.
  if (len == 0 || len > kEcdsaP256Half + 1 || at + len > der.size()) return false;
  std::string_view value = der.substr(at, len);
  at += len;
  const auto first = static_cast<unsigned char>(value[0]);
  if (first & 0x80) return false;  // negative
  if (first == 0 && value.size() > 1) {
    // A leading zero only in front of a byte whose top bit is set.
    if (!(static_cast<unsigned char>(value[1]) & 0x80)) return false;
    value.remove_prefix(1);
  }
  // Catches 33 bytes that did not begin with that zero.
  if (value.size() > kEcdsaP256Half) return false;
  // DER drops leading zeros, so they are put back: the single byte 5 becomes 31 zero bytes and a
  // 5.
  field = std::string(kEcdsaP256Half - value.size(), '\0') + std::string(value);
  return true;
}

void AppendInteger(std::string& out, std::string_view field) {
  // The last byte is kept even when it is zero, so a field of zeros is written as 02 01 00.
  std::size_t skip = 0;
  while (skip + 1 < field.size() && field[skip] == '\0') ++skip;
  field.remove_prefix(skip);
  // A set top bit would read as a negative number: 80 is written as 02 02 00 80.
  const bool pad = (static_cast<unsigned char>(field[0]) & 0x80) != 0;
  out += '\x02';
  out += static_cast<char>(field.size() + (pad ? 1 : 0));
  if (pad) out += '\0';
  out += field;
}

bool IsBase64(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='; }

}  // namespace

bool EcdsaDerToRaw(std::string_view der, std::string& raw) {
  // SEQUENCE with a short length: two integers of at most 33 bytes fit.
  if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30) return false;
  const std::size_t len = static_cast<unsigned char>(der[1]);
  if (len >= 0x80 || len + 2 != der.size()) return false;
  std::size_t at = 2;
  std::string r, s;
  if (!ReadInteger(der, at, r) || !ReadInteger(der, at, s) || at != der.size()) return false;
  raw = r + s;
  return true;
}

std::string EcdsaRawToDer(std::string_view raw) {
  if (raw.size() != 2 * kEcdsaP256Half) return {};
  std::string body;
  AppendInteger(body, raw.substr(0, kEcdsaP256Half));
  AppendInteger(body, raw.substr(kEcdsaP256Half));
  // The body is at most 70 bytes, two integers of 2 + 33, so one length byte is enough.
  return std::string("\x30", 1) + static_cast<char>(body.size()) + body;
}

std::string PublicKeyPem(std::string_view text) {
  // Without the header the whole text is taken as base64; the dashes of another PEM kind then fail
  // the character test.
  std::string_view body = text;
  if (const auto head = text.find(kPemHeader); head != std::string_view::npos) {
    if (text.substr(0, head).find_first_not_of(" \t\r\n") != std::string_view::npos) return {};
    body = text.substr(head + kPemHeader.size());
    const auto foot = body.find(kPemFooter);
    if (foot == std::string_view::npos) return {};
    if (body.substr(foot + kPemFooter.size()).find_first_not_of(" \t\r\n") != std::string_view::npos) return {};
    body = body.substr(0, foot);
  }
  std::string base64;
  for (const char c : body) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (!IsBase64(c)) return {};
    base64 += c;
  }
  // Padding only at the end, and whole groups of four.
  const auto pad = base64.find('=');
  if (base64.empty() || base64.size() % 4 != 0 || (pad != std::string::npos && pad + 2 < base64.size()) ||
      (pad != std::string::npos && base64.find_first_not_of('=', pad) != std::string::npos))
    return {};
  std::string pem(kPemHeader);
  pem += '\n';
  for (std::size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + "\n";
  pem += kPemFooter;
  pem += '\n';
  return pem;
}

}  // namespace karvel
