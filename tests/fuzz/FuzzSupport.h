// What the fuzz targets share: a scratch root of the process (HOME,
// KARVEL_ROOT, the settings file and the application folder point into it,
// as in the test main, so no input reaches the real home folder), a check
// that stops the run on a broken property, and a reader of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace karvel::fuzz {

// The scratch root, made on first use and removed when the process ends.
const std::filesystem::path& Scratch();

// A broken property: says which one on standard error, then stops the
// process so the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Takes the input apart: a few leading bytes pick options, the rest is text.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next byte, 0 once the input is used up.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Everything not taken yet.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return s;
  }
  // The rest up to the first NUL byte (a C text).
  std::string RestText() {
    std::string s = Rest();
    return s.substr(0, s.find('\0'));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Every file and folder below `folder` (relative names, '/' separators),
// or below nothing when it does not exist.
std::string TreeListing(const std::filesystem::path& folder);

}  // namespace karvel::fuzz
