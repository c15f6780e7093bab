// The RAM file against a model in memory. The input is a series of
// operations, each a byte and its arguments: in writing, writes and
// formatted writes of up to 4095 bytes, offset moves by any amount (the
// write capacity is 1,000,000 bytes, so moves cross it both ways) and
// flushes; then the file is loaded for reading with a window of 1 to
// 65,536 bytes and read at any position, with offset moves again.
// Properties: every call returns what the model says; the file holds what
// the model's file holds; every read gives the model's bytes (zeros past the
// end of the file); the offset never leaves 0 ... the capacity in writing
// and 0 ... the file's size in reading.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/ramfile/CRamFile.h"

namespace {

using karvel::fuzz::Check;

constexpr std::int64_t kCapacity = 1000000;  // OpenRF's least write buffer

std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The writing side: the file's bytes, the buffer's bytes and the offset.
struct WriteModel {
  std::string file;
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kCapacity, 0);
  std::int64_t offset = 0;

  void Flush() {
    file.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(offset));
    std::fill_n(buffer.begin(), offset, 0);
    offset = 0;
  }
  void Write(const std::string& bytes) {
    const auto n = static_cast<std::int64_t>(bytes.size());
    if (offset + n > kCapacity) Flush();
    std::memcpy(buffer.data() + offset, bytes.data(), bytes.size());
    offset += n;
  }
  std::int64_t Move(std::int64_t n, std::int64_t limit) {
    if (n >= -offset && n <= limit - offset) offset += n;
    return offset;
  }
};

std::int64_t Signed(karvel::fuzz::Input& in) {
  std::uint64_t v = 0;
  for (int k = 0; k < 8; ++k) v = (v << 8) | in.Byte();
  // Mostly moves near the buffer's size, sometimes any 64-bit amount.
  if ((v >> 56) % 4 != 0) return static_cast<std::int64_t>(v % 2400000) - 1200000;
  return static_cast<std::int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  karvel::fuzz::Input in(data, size);
  const std::filesystem::path path = karvel::fuzz::Scratch() / "ramfile.bin";
  std::filesystem::remove(path);
  const std::string name = path.string();
  karvel::CTxt err;
  karvel::CRamFile f;
  Check(f.OpenRF(name.c_str(), err, 1, 0) == 0, "OpenRF of a new file succeeds");
  WriteModel model;

  const int writes = in.Byte() % 24;
  for (int k = 0; k < writes; ++k) {
    const std::uint8_t op = in.Byte();
    switch (op % 4) {
      case 0:
      case 1: {
        const std::size_t n = (in.Byte() * 256u + in.Byte()) % 4096;
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(op + i * 7);
        if (op % 4 == 0) {
          Check(f.Write(bytes.data(), static_cast<int>(n)) == static_cast<int>(n), "Write takes every byte");
        } else {
          std::replace(bytes.begin(), bytes.end(), '\0', '.');
          Check(f.Format("%s", bytes.c_str()) == static_cast<int>(n), "Format writes the whole text");
        }
        model.Write(bytes);
        break;
      }
      case 2: {
        const std::int64_t n = Signed(in);
        Check(f.IncrOffset(n) == model.Move(n, kCapacity), "IncrOffset in writing keeps to the buffer");
        break;
      }
      default:
        Check(f.Flush(1) == 0, "Flush succeeds");
        model.Flush();
        Check(FileText(path) == model.file, "the flushed file holds what was written");
        break;
    }
    Check(f.GetCurrOffset() == model.offset, "the offset is the model's");
  }
  Check(f.Close('R') == 0, "Close succeeds");
  model.Flush();
  Check(FileText(path) == model.file, "the closed file holds what was written");

  const int window = 1 + (in.Byte() * 256 + in.Byte());
  const auto total = static_cast<std::int64_t>(model.file.size());
  const int loaded = f.ReadRF(name.c_str(), err, window);
  if (total == 0) {
    Check(loaded == -1, "ReadRF of an empty file fails");
    return 0;
  }
  Check(loaded == std::min<std::int64_t>(total, window), "ReadRF loads the start of the file up to the window");
  Check(f.GetNumBySizeAll() == total, "ReadRF knows the file's size");
  std::int64_t offset = 0;
  while (in.Byte() % 8 != 0) {
    if (in.Byte() % 4 == 0) {
      const std::int64_t n = Signed(in);
      if (n >= -offset && n <= total - offset) offset += n;
      Check(f.IncrOffset(n) == offset, "IncrOffset in reading keeps to the file");
      continue;
    }
    const int count = (in.Byte() * 256 + in.Byte()) % (2 * window + 1);
    std::int64_t pos = Signed(in);
    if (pos >= 0) pos %= total + 4096;
    std::string got(static_cast<std::size_t>(count), '#');
    const int r = f.Read(got.data(), count, pos);
    if (pos < 0) {
      Check(r == -4, "a read at a negative position fails");
      continue;
    }
    Check(r == count, "a read gives every byte asked for");
    std::string want(static_cast<std::size_t>(count), '\0');
    if (pos < total)
      model.file.copy(want.data(), static_cast<std::size_t>(std::min<std::int64_t>(count, total - pos)),
                      static_cast<std::size_t>(pos));
    Check(got == want, "a read gives the file's bytes, zeros past its end");
    offset += count;
    Check(f.GetCurrOffset() == offset, "a read adds its count to the offset");
  }
  return 0;
}
