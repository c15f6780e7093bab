// Signed updates: a key made here signs a jar; the check takes the key as a
// file or in the forms a settings line holds, and refuses every signature
// that is not the key's over this very jar.
#include "launcher/UpdateSignature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/SigningKey.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

class UpdateSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(key_.Ok());
    ASSERT_TRUE(other_.Ok());
    jar_ = dir_.Write("LexorinNew.jar", std::string(100000, 'j') + "the new jar");
    sig_ = dir_.Write("LexorinNew.jar.sig", key_.SignFile(jar_));
  }
  int Check(const std::string& setting, std::string& why) const {
    return CheckUpdateSignature(jar_.c_str(), sig_.c_str(), setting, "/x/karvel.ini", why);
  }
  // The base64 text of the PEM key on one line.
  std::string OneLine() const {
    std::string line;
    for (char c : key_.PublicPem())
      if (c != '\n' && c != '\r') line += c;
    return line;
  }

  test::TempDir dir_;
  test::SigningKey key_, other_;
  std::string jar_, sig_;
};

TEST_F(UpdateSignature, TheKeysSignatureIsTakenInEveryFormOfTheSetting) {
  const std::string keyFile = dir_.Write("update.pem", key_.PublicPem());
  std::string bare = OneLine();
  bare = bare.substr(bare.find("-----", 5) + 5);
  bare = bare.substr(0, bare.find("-----"));
  for (const std::string& setting : {keyFile, " " + keyFile + " ", OneLine(), bare}) {
    std::string why;
    EXPECT_EQ(Check(setting, why), 1) << setting << ": " << why;
  }
}

TEST_F(UpdateSignature, EverythingElseIsRefusedWithItsReason) {
  const std::string keyFile = dir_.Write("update.pem", key_.PublicPem());
  struct Case {
    const char* name;
    std::string setting;
    std::function<void()> change;
    std::string why;  // the start of the reason
  } cases[] = {
      {"signature of another key", other_.PublicPem(), [] {}, "signature check of "},
      {"jar changed after signing", keyFile, [&] { dir_.Write("LexorinNew.jar", "another jar"); },
       "signature check of "},
      {"signature of another file", keyFile,
       [&] { dir_.Write("LexorinNew.jar.sig", key_.SignFile(dir_.Write("other.jar", "other"))); },
       "signature check of "},
      {"garbage signature", keyFile, [&] { dir_.Write("LexorinNew.jar.sig", "not a signature"); },
       "signature check of "},
      {"no signature", keyFile, [&] { std::remove(sig_.c_str()); }, "no signature " + sig_},
      {"key file of no key", dir_.Write("bad.pem", "hello"), [] {}, "the key file "},
      {"neither a file nor a key", "C:/no/such/key.pem", [] {},
       "UpdatePublicKey of section INTERNET in /x/karvel.ini is neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sig_ = dir_.Write("LexorinNew.jar.sig", key_.SignFile(jar_ = dir_.Write("LexorinNew.jar", "the jar")));
    c.change();
    std::string why;
    EXPECT_EQ(Check(c.setting, why), 0);
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
}

}  // namespace
}  // namespace karvel
