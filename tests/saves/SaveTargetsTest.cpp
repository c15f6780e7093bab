// Every saver of the library on every kind of target a user has: a plain
// file, links of both kinds, modes, devices, FIFOs, folders and a full disk.
// A saver either writes through to what the path names or refuses; either
// way nothing the path names changes its kind, its links or its mode, and
// no temporary file is left. What a written target holds is what the same
// saver makes of a plain file with the same contents.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/Settings.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/Seams.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/ramfile/CRamFile.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "karvel/values/CDataValueTable.h"
#include "nodes/NodeFixture.h"
#include "support/Platform.h"
#include "support/TempDir.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace karvel {
namespace {

namespace fs = std::filesystem;
using platform::FileCall;

// --- The savers ------------------------------------------------------------

bool SaveTable(const std::string& path) {
  CDataValueTable t;
  t.AddFld("Name", DVT_TEXT, 8, 0);
  t.AddFld("Px", DVT_FLOAT, 8, 2);
  for (int i = 0; i < 3; ++i) {
    CDataValueSet* row = t.AddSet(nullptr);
    row->AddTxt("row");
    row->AddFloatVal(static_cast<float>(i) + 0.5f);
  }
  CTxt err;
  return t.SaveToFile(path.c_str(), err) == 0;
}

bool SaveText(const std::string& path, int append) {
  CTxt t(append ? "appended\r\n" : "new text\r\n");
  return t.SaveToFile(path.c_str(), append) >= 0;
}

bool SaveLines(const std::string& path, int append) {
  CTxtArray a;
  a.Add("one");
  a.Add("two");
  CTxt msg;
  return a.SaveToFile(path.c_str(), msg, 0, append) == 0;
}

bool SaveSetting(const std::string& path) { return WriteIniString("s", "k", "v", path.c_str()) == kIniOk; }

bool SaveTree(const std::string& path, long flags) {
  RootPlainNode tree;
  tree.m_RootNode.SetRootPlain(&tree);
  PlainNode* top = tree.m_RootNode.AddNode();
  top->SetTag("top");
  top->SetContent("new");
  CTxt msg;
  return PlainNode::SaveXML(path.c_str(), msg, top, flags, nullptr) > 0;
}

bool SaveRam(const std::string& path) {
  CRamFile f;
  CTxt err;
  if (f.OpenRF(path.c_str(), err, 0, 0) != 0) return false;
  const std::string bytes = "ram file\r\n";
  return f.Write(bytes.data(), static_cast<int>(bytes.size())) >= 0 && f.Close() == 0;
}

// What a download does at its end: the part file written beside the
// target, then put in its place; a part file that could not be used is
// removed, as the download removes it.
bool PutDownload(const std::string& path) {
  const std::string part = path + ".part";
  std::FILE* f = platform::OpenFile(part.c_str(), "wb");
  const std::string bytes = "downloaded\r\n";
  const bool written = f && platform::WriteBytes(f, bytes.data(), bytes.size()) == bytes.size();
  const bool closed = f && platform::CloseFile(f) == 0;
  std::string why;
  const bool ok = written && closed && platform::ReplacementFile::ReplaceWith(part.c_str(), path.c_str(), why) == 0;
  platform::RemoveFileIfPresent(part.c_str());
  return ok;
}

// A copy of a file in the current folder (the fixture's folder).
bool CopyInto(const std::string& path) {
  std::ofstream("copy_source.txt", std::ios::binary) << "copied\r\n";
  return CopyFileData("copy_source.txt", path.c_str()) == 0;
}

struct Saver {
  const char* name;
  bool (*save)(const std::string& path);
  bool inPlace;                 // writes into the file that is there: appends, and the RAM file's stream
  bool afresh;                  // empties the file first (a read-only one removed): the RAM file's stream
  std::vector<FileCall> calls;  // what it asks of the system, runs of one call counted once
};

const std::vector<FileCall> kReplaces{FileCall::kWrite, FileCall::kFileSync, FileCall::kRename, FileCall::kFolderSync};
const std::vector<FileCall> kAppends{FileCall::kWrite, FileCall::kFileSync};

const Saver kSavers[] = {
    {"table", SaveTable, true, false, kAppends},
    {"text", [](const std::string& p) { return SaveText(p, 0); }, false, false, kReplaces},
    {"text_append", [](const std::string& p) { return SaveText(p, 1); }, true, false, kAppends},
    {"lines", [](const std::string& p) { return SaveLines(p, 0); }, false, false, kReplaces},
    {"lines_append", [](const std::string& p) { return SaveLines(p, 1); }, true, false, kAppends},
    {"settings", SaveSetting, false, false, kReplaces},
    {"tree", [](const std::string& p) { return SaveTree(p, 0); }, false, false, kReplaces},
    // The backup first (a save of its own), then the tree.
    {"tree_backup",
     [](const std::string& p) { return SaveTree(p, PlainNode::kSaveBackup); },
     false,
     false,
     {FileCall::kWrite, FileCall::kFileSync, FileCall::kRename, FileCall::kFolderSync, FileCall::kFileSync,
      FileCall::kRename, FileCall::kFolderSync}},
    {"ram_file", SaveRam, true, true, kAppends},
    {"download", PutDownload, false, false, kReplaces},
    {"copy", CopyInto, false, false, kReplaces},
};

// --- The targets -------------------------------------------------------------

bool Root() {
#if defined(_WIN32)
  return false;
#else
  return ::geteuid() == 0;
#endif
}

enum class Outcome {
  kWritten,
  kRefused,
  kEither,             // a device: written, or refused where the file system allows no devices
  kRefusedUnlessRoot,  // a read-only file: root may write it
  kInPlaceOnly,        // a read-only folder: what is there may be written, nothing new made
};

enum class Setting { kNone, kFullDisk, kFifoReader };

struct Kind {
  const char* name;
  const char* old;  // what the target holds before (null: nothing to read)
  Outcome outcome;
  Setting setting;
  // Makes the target in the folder `root`: the path the saver gets, and the
  // file whose contents are checked ("" none); or, when this system or
  // process cannot make it, sets `skip`.
  void (*make)(const fs::path& root, std::string& path, std::string& holder, std::string& skip);
};

constexpr const char* kOld = "old line\r\n";

void Write(const fs::path& p, const char* bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

void MakePlain(const fs::path& root, std::string& path, std::string& holder, std::string&) {
  Write(root / "t", kOld);
  path = holder = (root / "t").generic_string();
}

void MakeWithMode(const fs::path& root, fs::perms mode, std::string& path, std::string& holder) {
  Write(root / "t", kOld);
  fs::permissions(root / "t", mode);
  path = holder = (root / "t").generic_string();
}

// What a symbolic link kind needs, or why it is skipped.
bool CanLink(std::string& skip) {
  if (test::kWindows) skip = "POSIX only: symbolic links";
  return skip.empty();
}

enum class Special { kDevice, kFifo, kSocket };

// A device (as root only), a FIFO or a socket at root/t, or why there is none.
#if defined(_WIN32)
void MakeSpecial(const fs::path&, std::string&, std::string& skip, Special) {
  skip = "POSIX only: devices, FIFOs and sockets";
}
#else
void MakeSpecial(const fs::path& root, std::string& path, std::string& skip, Special what) {
  if (what == Special::kDevice && !Root()) {
    skip = "a device node needs root";
    return;
  }
  fs::create_directories(root);
  path = (root / "t").generic_string();
  int rc = -1;
  switch (what) {
    case Special::kDevice:  // the numbers of the null device: it takes every byte
      rc = ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3));
      break;
    case Special::kFifo: rc = ::mkfifo(path.c_str(), 0644); break;
    case Special::kSocket: {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      if (path.size() >= sizeof addr.sun_path) break;
      path.copy(addr.sun_path, path.size());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      rc = fd >= 0 ? ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) : -1;
      if (fd >= 0) ::close(fd);  // the socket's file stays
      break;
    }
  }
  if (rc != 0) skip = "the system refused to make it";
}
#endif

template <Special what>
void MakeSpecialKind(const fs::path& root, std::string& path, std::string&, std::string& skip) {
  MakeSpecial(root, path, skip, what);
}

const Kind kKinds[] = {
    {"plain", kOld, Outcome::kWritten, Setting::kNone, MakePlain},
    {"missing", nullptr, Outcome::kWritten, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string&) {
       fs::create_directories(root);
       path = holder = (root / "t").generic_string();
     }},
    {"symbolic_link", kOld, Outcome::kWritten, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string& skip) {
       if (!CanLink(skip)) return;
       Write(root / "real", kOld);
       fs::create_symlink("real", root / "t");
       path = (root / "t").generic_string();
       holder = (root / "real").generic_string();
     }},
    {"link_to_a_link_elsewhere", kOld, Outcome::kWritten, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string& skip) {
       if (!CanLink(skip)) return;
       Write(root / "sub" / "real", kOld);
       fs::create_symlink("sub/real", root / "middle");
       fs::create_symlink(root / "middle", root / "t");
       path = (root / "t").generic_string();
       holder = (root / "sub" / "real").generic_string();
     }},
    {"hard_link", kOld, Outcome::kWritten, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string&) {
       Write(root / "t", kOld);
       fs::create_hard_link(root / "t", root / "other");
       path = (root / "t").generic_string();
       holder = (root / "other").generic_string();  // the other name sees the new contents
     }},
    {"mode_0600", kOld, Outcome::kWritten, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string& skip) {
       if (test::kWindows) skip = "POSIX only: permission bits";
       if (skip.empty()) MakeWithMode(root, fs::perms::owner_read | fs::perms::owner_write, path, holder);
     }},
    {"read_only_file", kOld, Outcome::kRefusedUnlessRoot, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string&) {
       MakeWithMode(root, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, path, holder);
     }},
    {"device", nullptr, Outcome::kEither, Setting::kNone, MakeSpecialKind<Special::kDevice>},
    {"fifo_with_a_reader", nullptr, Outcome::kWritten, Setting::kFifoReader, MakeSpecialKind<Special::kFifo>},
    {"fifo_without_a_reader", nullptr, Outcome::kRefused, Setting::kNone, MakeSpecialKind<Special::kFifo>},
    {"socket", nullptr, Outcome::kRefused, Setting::kNone, MakeSpecialKind<Special::kSocket>},
    {"folder", nullptr, Outcome::kRefused, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string&, std::string&) {
       fs::create_directories(root / "t");
       path = (root / "t").generic_string();
     }},
    {"read_only_folder", kOld, Outcome::kInPlaceOnly, Setting::kNone,
     [](const fs::path& root, std::string& path, std::string& holder, std::string& skip) {
       if (test::kWindows) skip = "POSIX only: a read-only folder";
       if (Root()) skip = "root writes into a read-only folder";
       if (!skip.empty()) return;
       MakePlain(root / "ro", path, holder, skip);
       fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
     }},
    {"full_disk", kOld, Outcome::kRefused, Setting::kFullDisk, MakePlain},
};

// Everything below `root` as one text: names, kinds, modes, hard link
// counts and link texts.
std::string Shape(const fs::path& root) {
  std::ostringstream out;
  std::error_code ec;
  std::vector<fs::path> all;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    all.push_back(it->path());
  std::sort(all.begin(), all.end());
  for (const fs::path& p : all) {
    const fs::file_status st = fs::symlink_status(p, ec);
    out << fs::relative(p, root, ec).generic_string() << " " << static_cast<int>(st.type()) << " " << std::oct
        << static_cast<unsigned>(st.permissions()) << std::dec;
    if (fs::is_symlink(st)) out << " -> " << fs::read_symlink(p, ec).generic_string();
    if (fs::is_regular_file(st)) out << " links " << fs::hard_link_count(p, ec);
    out << "\n";
  }
  return out.str();
}

// Reads a FIFO on a thread of its own for as long as a writer has it open.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
#if !defined(_WIN32)
    m_nRead = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // A writer of its own keeps the reader from seeing the end before the
    // saver opens the FIFO.
    m_nWrite = ::open(path.c_str(), O_WRONLY);
    ::fcntl(m_nRead, F_SETFL, ::fcntl(m_nRead, F_GETFL) & ~O_NONBLOCK);
    m_thread = std::thread([this] {
      char buf[4096];
      for (ssize_t n; (n = ::read(m_nRead, buf, sizeof buf)) > 0;) m_got.append(buf, static_cast<std::size_t>(n));
    });
#else
    (void)path;
#endif
  }
  // What came through once every writer is gone.
  std::string Finish() {
#if !defined(_WIN32)
    ::close(m_nWrite);
    m_thread.join();
    ::close(m_nRead);
#endif
    return m_got;
  }

 private:
  int m_nRead = -1;
  int m_nWrite = -1;
  std::thread m_thread;
  std::string m_got;
};

// --- The table ---------------------------------------------------------------

struct Case {
  const Kind* kind;
  const Saver* saver;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.kind->name << " x " << c.saver->name; }
void PrintTo(const Saver& s, std::ostream* os) { *os << s.name; }

std::vector<Case> AllCases() {
  std::vector<Case> all;
  for (const Kind& k : kKinds)
    for (const Saver& s : kSavers) all.push_back({&k, &s});
  return all;
}

class SaveTargets : public test::NodeFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // What the saver makes of a plain file holding `old` (none: no file).
  std::string Reference(const Saver& s, const char* old) {
    const fs::path ref = dir.path() / "reference" / s.name / "t";
    if (old) Write(ref, old);
    fs::create_directories(ref.parent_path());
    EXPECT_TRUE(s.save(ref.generic_string())) << s.name << " on a plain file";
    return test::ReadAll(ref.generic_string());
  }
};

TEST_P(SaveTargets, WritesThroughOrRefusesAndNeverReplacesTheKind) {
  const Kind& kind = *GetParam().kind;
  const Saver& saver = *GetParam().saver;
  const fs::path root = dir.path() / "target";
  std::string path, holder, skip;
  kind.make(root, path, holder, skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::string expected = Reference(saver, kind.old);

  const bool missing = !fs::exists(fs::symlink_status(path));
  const std::string before = Shape(root);
  std::optional<FifoReader> reader;
  if (kind.setting == Setting::kFifoReader) reader.emplace(path);
  bool saved = false;
  {
    std::optional<platform::ScopedWriteLimit> full;
    if (kind.setting == Setting::kFullDisk) full.emplace(4);
    saved = saver.save(path);
  }
  const std::string through = reader ? reader->Finish() : std::string();

  std::optional<bool> written;
  switch (kind.outcome) {
    case Outcome::kWritten: written = true; break;
    case Outcome::kRefused: written = false; break;
    case Outcome::kEither: break;
    case Outcome::kRefusedUnlessRoot: written = Root() || saver.afresh; break;
    case Outcome::kInPlaceOnly: written = saver.inPlace; break;
  }
  if (written) {
    EXPECT_EQ(saved, *written);
  }
  if (missing) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "a new plain file";
    EXPECT_EQ(Shape(root).find(".tmp"), std::string::npos) << Shape(root);
  } else if (!(kind.outcome == Outcome::kRefusedUnlessRoot && saver.afresh && !Root())) {
    EXPECT_EQ(Shape(root), before) << "kinds, links and modes stay; no temporary file is left";
  }
  if (reader) {
    EXPECT_EQ(through, expected) << "what came through the FIFO";
  }
  if (!holder.empty() && saved) {
    EXPECT_EQ(test::ReadAll(holder), expected);
  } else if (!holder.empty() && !saver.afresh && kind.old) {
    EXPECT_EQ(test::ReadAll(holder), kind.old) << "the old contents stay";
  }
  std::error_code ec;
  fs::permissions(root / "ro", fs::perms::owner_all, fs::perm_options::add, ec);  // so the folder can be removed
}

INSTANTIATE_TEST_SUITE_P(KindsTimesSavers, SaveTargets, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(info.param.kind->name) + "_" + info.param.saver->name;
});

// --- The order of the calls ---------------------------------------------------

class SaveOrder : public test::NodeFixture, public ::testing::WithParamInterface<Saver> {};

TEST_P(SaveOrder, WritesThenSyncsThenRenamesThenSyncsTheFolder) {
  const Saver& saver = GetParam();
  const std::string path = dir.Write("data/t", kOld);
  std::vector<FileCall> calls;
  {
    const platform::ScopedFileCalls heard([&](FileCall c) {
      if (calls.empty() || calls.back() != c) calls.push_back(c);
    });
    ASSERT_TRUE(saver.save(path));
  }
  EXPECT_EQ(calls, saver.calls);
}

INSTANTIATE_TEST_SUITE_P(Savers, SaveOrder, ::testing::ValuesIn(kSavers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvel
