// A node tree built from the input, saved, read back with LoadTree and saved
// again. Properties: the save refuses exactly the trees with a name that
// would not read back; otherwise the tree reads back with as many nodes as
// were written and its save is the first file, byte for byte. The input
// read as a file: LoadTreeText either refuses it with an empty tree, or the
// tree it gives saves to a file that reads back to the same file again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/base/Settings.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/MarkupText.h"
#include "karvel/platform/Clock.h"
#include "support/TempDir.h"

namespace {

using karvel::CTxt;
using karvel::PlainNode;
using karvel::RootPlainNode;
using karvel::fuzz::Check;

// A text of the input: a length byte, then that many bytes (no zero bytes,
// which a text cannot hold). With `name` the bytes are mostly letters.
std::string Text(karvel::fuzz::Input& in, bool name) {
  const std::uint8_t n = in.Byte() % 24;
  std::string s;
  for (std::uint8_t i = 0; i < n; ++i) {
    std::uint8_t c = in.Byte();
    if (name && c < 0xC0) c = static_cast<std::uint8_t>('a' + c % 26);
    if (c != 0) s += static_cast<char>(c);
  }
  return s;
}

// Whether `name`, when written, would not read back (empty names are not written).
bool BadName(const char* name) { return *name != '\0' && !karvel::IsMarkupName(name); }

// The tree of the input below `tree`'s root node; whether a name that its
// save writes would not read back (the top node's tag is not written).
bool Build(karvel::fuzz::Input& in, RootPlainNode& tree) {
  tree.m_RootNode.SetRootPlain(&tree);
  PlainNode* top = tree.m_RootNode.AddNode();
  top->SetTag(Text(in, true).c_str());
  std::vector<PlainNode*> path{top};
  for (int ops = 0; ops < 400; ++ops) {
    const std::uint8_t op = in.Byte();
    if (op == 0) break;
    PlainNode* node = path.back();
    switch (op % 6) {
      case 0:
      case 1: {
        PlainNode* child = node->AddNode();
        child->SetTag(Text(in, op % 12 != 1).c_str());
        if (path.size() < 200) path.push_back(child);
        break;
      }
      case 2:
        if (path.size() > 1) path.pop_back();
        break;
      case 3: {
        const std::string name = Text(in, op % 12 != 3);
        node->AddAttr(name.c_str(), Text(in, false).c_str());
        break;
      }
      case 4: node->SetContent(Text(in, false).c_str()); break;
      default: {  // a child and its subtree deleted
        if (node->GetNumChildren() == 0) break;
        PlainNode* child = node->GetChild(in.Byte() % static_cast<unsigned>(node->GetNumChildren()));
        if (child) tree.DeleteNode(child);
        break;
      }
    }
  }
  bool bad = false;
  const auto visit = [](PlainNode* n, void* flag, void* topNode) {
    bool& b = *static_cast<bool*>(flag);
    if (n != topNode && BadName(n->GetTag())) b = true;
    for (int i = 0; i < n->GetNumAttr(); ++i) b = b || BadName(n->m_arrAttr.GetAt(i)->m_txtName);
    return 0;
  };
  top->IterateNodes(0, visit, &bad, top);
  return bad;
}

std::string SaveBytes(PlainNode* node, const std::string& path, int* result) {
  CTxt msg;
  karvel::SAVE_INFO info;
  info.m_nMaxLevel = -1;
  *result = PlainNode::SaveXML(path.c_str(), msg, node, 0, &info);
  return *result >= 0 ? karvel::test::ReadAll(path) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A clock that stands still (the date comment of both saves is the same)
  // and a log that is echoed only.
  static const bool setUp = [] {
    karvel::platform::SetClockSeam([] {
      return karvel::platform::ClockReading{karvel::platform::CivilToSeconds({2024, 1, 3, 31, 9, 5, 7, 0}) * 1000000,
                                            0};
    });
    karvel::WriteIniString("RELEASE", "WriteLog", "NO");
    return true;
  }();
  (void)setUp;
  const std::string path = (karvel::fuzz::Scratch() / "tree.xml").string();
  const std::string again = (karvel::fuzz::Scratch() / "again.xml").string();

  karvel::fuzz::Input in(data, size);
  RootPlainNode tree;
  const bool bad = Build(in, tree);
  int written = 0;
  const std::string first = SaveBytes(tree.GetChild(0), path, &written);
  Check((written == PlainNode::kSaveNameError) == bad, "the save refuses exactly the names that would not read back");
  if (!bad) {
    Check(written > 0, "a tree without bad names is saved");
    RootPlainNode back;
    CTxt msg;
    Check(back.LoadTree(path.c_str(), msg) == written, "LoadTree reads as many nodes as were written");
    int rewritten = 0;
    Check(SaveBytes(back.GetChild(0), again, &rewritten) == first && rewritten == written,
          "the tree read back saves to the same file");
  }

  // The input itself as a file.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  RootPlainNode any;
  CTxt msg;
  const int n = any.LoadTreeText(text.c_str(), msg);
  if (n < 0) {
    Check(any.GetNumNode() == 0 && msg.IsFilled(), "a refused text leaves an empty tree and a message");
    return 0;
  }
  int saved = 0;
  const std::string once = SaveBytes(any.GetChild(0), path, &saved);
  Check(saved == n, "a tree read from a file saves all its nodes");
  RootPlainNode twice;
  Check(twice.LoadTreeText(once.c_str(), msg) == n, "its save reads back");
  int resaved = 0;
  Check(SaveBytes(twice.GetChild(0), again, &resaved) == once, "and saves to the same file");
  return 0;
}
