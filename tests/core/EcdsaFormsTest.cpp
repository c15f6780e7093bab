// The forms of ECDSA P-256 signatures and public keys: DER and raw r || s,
// PEM texts as a settings line may hold them.
#include "karvel/core/EcdsaForms.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// r and s of 32 bytes: `r0` and `s0` first, then 0x11 and 0x22.
std::string Raw(int r0, int s0) {
  return static_cast<char>(r0) + std::string(31, '\x11') + static_cast<char>(s0) + std::string(31, '\x22');
}

TEST(EcdsaForms, RawAndDerRoundTrip) {
  // A top bit set takes a leading zero; leading zero bytes are dropped.
  for (const std::string& raw :
       {Raw(0x80, 0x7f), Raw(0x01, 0xff), Raw(0x00, 0x00), std::string(64, '\0'), std::string(64, '\xff')}) {
    const std::string der = EcdsaRawToDer(raw);
    ASSERT_FALSE(der.empty());
    std::string back;
    ASSERT_TRUE(EcdsaDerToRaw(der, back));
    EXPECT_EQ(back, raw);
  }
  EXPECT_EQ(EcdsaRawToDer(Raw(0x80, 0x7f)).size(), 2u + 35u + 34u);
  EXPECT_EQ(EcdsaRawToDer(std::string(63, '\x01')), "");
}

TEST(EcdsaForms, OnlyStrictDerIsTaken) {
  const std::string good = EcdsaRawToDer(Raw(0x01, 0x02));
  struct Case {
    const char* name;
    std::string der;
  } cases[] = {
      {"empty", ""},
      {"no sequence", "\x31" + good.substr(1)},
      {"length too long", good.substr(0, 1) + static_cast<char>(good[1] + 1) + good.substr(2)},
      {"trailing byte", good + "x"},
      {"cut short", good.substr(0, good.size() - 1)},
      {"negative integer", Bytes({0x30, 0x06, 0x02, 0x01, 0x80, 0x02, 0x01, 0x01})},
      {"needless leading zero", Bytes({0x30, 0x07, 0x02, 0x02, 0x00, 0x01, 0x02, 0x01, 0x01})},
      {"empty integer", Bytes({0x30, 0x05, 0x02, 0x00, 0x02, 0x01, 0x01})},
      {"one integer", Bytes({0x30, 0x03, 0x02, 0x01, 0x01})},
      {"integer of 33 bytes", "\x30\x27\x02\x21\x01" + std::string(32, '\x01') + "\x02\x01\x01"},
      {"long form length", "\x30\x81" + good.substr(1)},
  };
  for (const Case& c : cases) {
    std::string raw = "untouched";
    EXPECT_FALSE(EcdsaDerToRaw(c.der, raw)) << c.name;
    EXPECT_EQ(raw, "untouched") << c.name;
  }
}

TEST(EcdsaForms, PublicKeyPemFromTheFormsOfASettingsLine) {
  const std::string base64 =
      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEbT0VkCgHyVpm1KfZ5QXhVYmZh1cWRGzVyBX0VtmXtQs3iYf7mgoGA2Yk7dTMaGCgTFWRqjCMUV5+"
      "NAuBDWzG7Q==";
  const std::string pem =
      "-----BEGIN PUBLIC KEY-----\n" + base64.substr(0, 64) + "\n" + base64.substr(64) + "\n-----END PUBLIC KEY-----\n";
  struct Case {
    const char* name;
    std::string text;
    bool isKey;
  } cases[] = {
      {"a PEM file's text", pem, true},
      {"PEM on one line", "-----BEGIN PUBLIC KEY-----" + base64 + "-----END PUBLIC KEY-----", true},
      {"bare base64 with blanks", "  " + base64.substr(0, 10) + " " + base64.substr(10) + " ", true},
      {"another PEM kind", "-----BEGIN PRIVATE KEY-----" + base64 + "-----END PRIVATE KEY-----", false},
      {"no footer", "-----BEGIN PUBLIC KEY-----" + base64, false},
      {"text before the header", "x-----BEGIN PUBLIC KEY-----" + base64 + "-----END PUBLIC KEY-----", false},
      {"a path", "C:/keys/update.pem", false},
      {"padding inside", base64.substr(0, 8) + "==" + base64.substr(10), false},
      {"not whole groups", base64.substr(1), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const std::string got = PublicKeyPem(c.text);
    if (c.isKey) {
      EXPECT_EQ(got, pem) << c.name;
    } else {
      EXPECT_EQ(got, "") << c.name;
    }
  }
}

}  // namespace
}  // namespace karvel
