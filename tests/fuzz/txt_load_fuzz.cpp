// Text-array loaders and text editing. The first byte picks the reader:
// the file loaders of CTxtArray and CTxt read the rest of the input as a
// file; the text loaders and the editing calls take it as a text, with a
// second NUL-separated part as the search, replacement or fields.
// Properties: a whole-file read gives the file's bytes; hex coding and the
// scrambling undo themselves.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"

namespace {

using karvel::CTxt;
using karvel::fuzz::Check;

std::string WriteInput(const std::string& bytes) {
  const std::string path = (karvel::fuzz::Scratch() / "work" / "input.txt").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

void Files(std::uint8_t pick, const std::string& bytes) {
  const std::string path = WriteInput(bytes);
  karvel::CTxtArray a;
  CTxt msg;
  switch (pick % 4) {
    case 0: a.LoadFromFile(path.c_str(), msg, pick & 8); break;
    case 1: a.LoadFromFileBuf(path.c_str(), msg, (pick >> 4) - 4); break;
    case 2: a.LoadFromCSV(path.c_str(), msg); break;
    default: {
      CTxt t;
      const int rc = t.LoadFromFile(path.c_str());
      Check(rc == static_cast<int>(bytes.size()), "CTxt::LoadFromFile returned another size than the file's");
      Check(t.GetLength() == rc && std::memcmp(t.GetData(), bytes.data(), bytes.size()) == 0,
            "CTxt::LoadFromFile read other bytes than the file's");
    }
  }
}

void Texts(std::uint8_t pick, const std::string& rest) {
  const std::size_t nul = rest.find('\0');
  const std::string text = rest.substr(0, nul);
  std::string second = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  second = second.substr(0, second.find('\0'));
  karvel::CTxtArray a;
  CTxt t(text.c_str());
  switch (pick % 8) {
    case 0: a.LoadFromTxt(text.c_str()); break;
    case 1: a.LoadFromFields(text.c_str(), second.empty() ? ',' : second[0], 1); break;
    case 2: t.ReplaceInText(second.c_str(), text.size() % 2 ? "" : "<>"); break;
    case 3: t.FillPlaceHolder(second.c_str(), pick & 16, second.empty() ? '|' : second[0]); break;
    case 4: {
      t.ConvHex(1);
      t.ConvHex(0);
      Check(std::string(static_cast<const char*>(t)) == text, "hex coding does not undo itself");
      break;
    }
    case 5: {
      const int key = static_cast<int>(second.size()) + (pick >> 4);
      t.ConvProt(0, key);
      t.ConvProt(1, key);
      Check(std::string(static_cast<const char*>(t)) == text, "scrambling does not undo itself");
      break;
    }
    case 6:
      t.ConvHTM2TXT();
      t.ConvCRLF(pick & 16);
      break;
    default:
      t.ConvTxt2XML();
      t.MaskNonFilename(pick & 16, second.c_str());
      t.TrimNum(pick & 32);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  karvel::fuzz::Input in(data, size);
  const std::uint8_t pick = in.Byte();
  if (pick & 128)
    Files(pick, in.Rest());
  else
    Texts(pick, in.Rest());
  return 0;
}
