// A small program the node tree's save test kills: nodes_saver PATH COUNT FIRST
// saves version FIRST, FIRST + 1, ... of a tree to PATH without end. Version v is a top
// node with the attribute v="<v>" and COUNT children "item" with the same
// attribute and some content, so a reader can tell a whole file by its
// version marks and its closing tag.
#include <cstdlib>
#include <string>

#include "karvel/base/Log.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"

int main(int argc, char** argv) {
  using namespace karvel;
  if (argc < 4) return 100;
  const int count = std::atoi(argv[2]);
  platform::SetEnv("USERDOMAIN", "SAVER");
  platform::SetClockSeam([] { return platform::ClockReading{1700000000LL * 1000000, 0}; });
  for (int version = std::atoi(argv[3]);; ++version) {
    RootPlainNode tree;
    tree.m_RootNode.SetRootPlain(&tree);
    PlainNode* top = tree.m_RootNode.AddNode();
    const std::string v = std::to_string(version);
    top->AddAttr("v", v.c_str());
    for (int i = 0; i < count; ++i) {
      PlainNode* item = top->AddNode();
      item->SetTag("item");
      item->AddAttr("v", v.c_str());
      item->SetContent("content of an item, long enough to take some writing");
    }
    CTxt msg;
    if (PlainNode::SaveXML(argv[1], msg, top, 0, nullptr) != count + 1) {
      LogTrace("Persist", 0, "nodes_saver: %s", static_cast<const char*>(msg));
      return 1;
    }
  }
}
