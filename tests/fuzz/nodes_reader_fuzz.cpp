// The node markup reader and the entity decoder on arbitrary input.
// Properties: one node per '<' of the text (or a refusal at one of the
// reader's bounds, with an empty tree), pairs that point at each other,
// offsets in order, decoding that never lengthens, and escaping that
// decoding undoes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/MarkupText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

  RootPlainNode tree;
  CTxt msg;
  const int n = tree.LoadHTM(text.c_str(), msg);
  const long long tags = static_cast<long long>(std::count(text.begin(), text.end(), '<'));
  if (n == -2) {
    if (tree.GetNumNode() != 0) __builtin_trap();
  } else if (n < 0 || n > tags || n != tree.GetNumNode()) {
    __builtin_trap();
  }
  unsigned long lastOffset = 0;
  for (unsigned long id = 1; n > 0 && id <= static_cast<unsigned long>(n); ++id) {
    PlainNode* node = tree.GetNode(id);
    if (!node || node->GetPlainID() != id) __builtin_trap();
    if (id > 1 && node->GetDataItem() <= lastOffset) __builtin_trap();
    lastOffset = node->GetDataItem();
    if (text[node->GetDataItem()] != '<') __builtin_trap();
    const unsigned long partner = node->GetParentID();
    if (partner != 0 && (partner == id || !tree.GetNode(partner) || tree.GetNode(partner)->GetParentID() != id))
      __builtin_trap();
    CTxt decoded;
    node->GetContentBin(decoded);
    if (decoded.GetLength() > node->m_txtContent.GetLength()) __builtin_trap();
  }

  std::string escaped;
  AppendMarkupEscaped(escaped, text, false);
  std::vector<char> back(escaped.size() + 1);
  std::size_t written = 0;
  DecodeMarkup(escaped.c_str(), back.data(), &written);
  if (std::string(back.data(), written) != text) __builtin_trap();
  std::vector<char> raw(text.size() + 1);
  DecodeMarkup(text.c_str(), raw.data(), &written);
  if (written > text.size()) __builtin_trap();
  return 0;
}
