// The saving child of the kill tests: kill_saver KIND PATH VERSION [PORT]
// saves version VERSION (0 or 1) of a file of kind KIND at PATH once and
// exits with 0; VERSION "loop" saves the versions in turn, version 1 first,
// until the process is killed, and writes one byte to descriptor 3 (when
// it is open) after every completed save. Kinds: "ini" (one large value of the settings file), "txt"
// (CTxt::SaveToFile), "lines" (CTxtArray::SaveToFile), "table"
// (CDataValueTable::SaveToFile, which appends its rows to a file there
// already, so each save adds the same block), "append" (CTxtArray::SaveToFile
// appending, the same block each time), "rows" (200 saves of one value
// table row each, named after VERSION: two of them at once append to one
// file), "backup" (PlainNode::SaveXML with a backup of the previous file in
// "Backup" beside it, under a fixed clock, so each save replaces the same
// backup), "part" (a download of x.bin by CFTPMgr from folder "a" or "b" of
// the FTP server on 127.0.0.1:PORT). A new kind is one more row of kSavers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <filesystem>

#include "karvel/base/Settings.h"
#include "karvel/net/CFTPMgr.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/platform/Clock.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "karvel/values/CDataValueTable.h"

namespace {

using karvel::CTxt;

// Large enough that a save takes a while, different in every byte place.
std::string Content(int version, std::size_t size) {
  std::string s(size, ' ');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + version * 13) % 26);
  return s;
}

bool SaveIni(const char* path, int version, const char*) {
  return karvel::WriteIniString("kill", "value", Content(version, 300000 + version * 1000).c_str(), path) ==
         karvel::kIniOk;
}

bool SaveTxt(const char* path, int version, const char*) {
  CTxt t(Content(version, 2000000 + version * 3000).c_str());
  return t.SaveToFile(path, 0) >= 0;
}

bool SaveLines(const char* path, int version, const char*) {
  karvel::CTxtArray a;
  const std::string line = Content(version, 80);
  for (int i = 0; i < 20000 + version * 50; ++i) a.Add(line.c_str());
  CTxt msg;
  return a.SaveToFile(path, msg, 0, 0) == 0;
}

// Appends `rows` rows named `name` to the value table at `path`.
bool AppendRows(const char* path, const char* name, int rows) {
  karvel::CDataValueTable t;
  t.AddFld("Name", karvel::DVT_TEXT, 12, 0);
  t.AddFld("Px", karvel::DVT_FLOAT, 10, 2);
  for (int i = 0; i < rows; ++i) {
    karvel::CDataValueSet* row = t.AddSet(nullptr);
    if (!row) return false;
    row->AddTxt(name);
    row->AddFloatVal(static_cast<float>(i) + 0.25f);
  }
  CTxt err;
  return t.SaveToFile(path, err) == 0;
}

bool SaveTable(const char* path, int, const char*) { return AppendRows(path, "row", 8000); }

bool SaveRows(const char* path, int version, const char*) {
  const std::string name = "p" + std::to_string(version);
  for (int i = 0; i < 200; ++i)
    if (!AppendRows(path, name.c_str(), 1)) return false;
  return true;
}

bool AppendLines(const char* path, int, const char*) {
  karvel::CTxtArray a;
  const std::string line = Content(0, 80);
  for (int i = 0; i < 20000; ++i) a.Add(line.c_str());
  CTxt msg;
  return a.SaveToFile(path, msg, 0, 1) == 0;
}

bool SaveWithBackup(const char* path, int version, const char*) {
  static const bool fixed = [] {
    karvel::platform::SetClockSeam([] { return karvel::platform::ClockReading{1700000000LL * 1000000, 0}; });
    return true;
  }();
  (void)fixed;
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  karvel::RootPlainNode tree;
  tree.m_RootNode.SetRootPlain(&tree);
  karvel::PlainNode* top = tree.m_RootNode.AddNode();
  top->SetTag("top");
  const std::string content = Content(version, 60);
  for (int i = 0; i < 20000 + version * 50; ++i) {
    karvel::PlainNode* item = top->AddNode();
    item->SetTag("item");
    item->SetContent(content.c_str());
  }
  CTxt msg;
  return karvel::PlainNode::SaveXML(path, msg, top, karvel::PlainNode::kSaveBackup, nullptr) > 0;
}

bool SaveDownload(const char* path, int version, const char* port) {
  karvel::CFTPMgr m;
  m.m_nPort = port ? std::atoi(port) : 21;
  m.m_nConnectTimeout = 5;
  m.m_nReplyTimeout = 5;
  m.m_nStallTimeout = 5;
  m.m_bPassive = 1;
  m.m_txtInitDir = version ? "b" : "a";
  CTxt err;
  if (m.Connect("127.0.0.1", "", "", err) != 0) {
    std::fprintf(stderr, "kill_saver: cannot connect: %s\n", static_cast<const char*>(err));
    return false;
  }
  const bool ok = m.GetFile(path, err, 0) >= 0;
  if (!ok) std::fprintf(stderr, "kill_saver: download failed: %s\n", static_cast<const char*>(err));
  return ok;
}

struct Saver {
  const char* kind;
  bool (*save)(const char* path, int version, const char* extra);
};

const Saver kSavers[] = {
    {"ini", SaveIni},        {"txt", SaveTxt},   {"lines", SaveLines},       {"table", SaveTable},
    {"append", AppendLines}, {"rows", SaveRows}, {"backup", SaveWithBackup}, {"part", SaveDownload},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kill_saver KIND PATH VERSION|loop [PORT]\n");
    return 2;
  }
  const char* extra = argc > 4 ? argv[4] : nullptr;
  for (const Saver& s : kSavers) {
    if (std::strcmp(s.kind, argv[1]) != 0) continue;
    if (std::strcmp(argv[3], "loop") != 0) return s.save(argv[2], std::atoi(argv[3]), extra) ? 0 : 1;
    for (int i = 1;; ++i) {
      if (!s.save(argv[2], i % 2, extra)) return 1;
      (void)!write(3, ".", 1);
    }
  }
  std::fprintf(stderr, "kill_saver: unknown kind %s\n", argv[1]);
  return 2;
}
