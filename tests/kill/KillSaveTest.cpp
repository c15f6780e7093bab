// Saves that survive a kill: a child process (tests/tools/kill_saver) saves
// a file again and again, alternating two versions, and is killed with
// SIGKILL at a random point after its first completed save, many times
// over. After every kill the file must be one of the two versions, whole:
// never a mix, never truncated. The versions are what the same child
// writes when it saves once. A file that appends holds the first save and
// then whole lines of the appended block, but for a last line a kill tore,
// which the next append cuts off; a kind with backups keeps each backup
// whole too. Two appenders at once lose nothing.
//
// A new kind of file is one row of kSavers in the tool and one row here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "support/Platform.h"
#include "support/TempDir.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FtpTestServer.h"

extern char** environ;
#endif

namespace karvel {
namespace {

namespace fs = std::filesystem;

struct KillCase {
  const char* kind;
  const char* file;  // the saved file's name
  int maxDelayMs;    // kills land between 0 and this after the first save
  int rounds;        // kills
  bool appends;      // each save adds the same block of lines to what is there
  bool backups;      // each save leaves the previous file in "Backup" beside it
};

const KillCase kKillCases[] = {
    {"ini", "karvel.ini", 40, 40, false, false},  {"txt", "notes.txt", 40, 40, false, false},
    {"lines", "lines.txt", 40, 40, false, false}, {"table", "table.csv", 40, 20, true, false},
    {"append", "log.txt", 40, 20, true, false},   {"backup", "tree.xml", 60, 20, false, true},
    {"part", "x.bin", 100, 20, false, false},
};

// The lines of `text`, each with its line feed; a last one without it is
// left in `torn`.
[[maybe_unused]] std::vector<std::string> Lines(const std::string& text, std::string* torn = nullptr) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end + 1 - at));
  if (torn) *torn = text.substr(at);
  return lines;
}

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.kind; }

#if !defined(_WIN32)
// Starts the saver with `args`; its pid, or -1. With `ready` set, its
// descriptor 3 is the write end of a pipe whose read end `ready` gets.
pid_t StartSaver(const std::vector<std::string>& args, int* ready = nullptr) {
  std::vector<std::string> all{std::string(KARVEL_TOOLS_DIR) + "/kill_saver"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its output (the download's trace) goes nowhere.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  int fds[2] = {-1, -1};
  if (ready) {
    if (pipe(fds) != 0) return -1;
    // The read end is often descriptor 3 itself: closed first.
    posix_spawn_file_actions_addclose(&quiet, fds[0]);
    posix_spawn_file_actions_adddup2(&quiet, fds[1], 3);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (ready) {
    close(fds[1]);
    *ready = fds[0];
  }
  return rc == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}
#endif

class KillSaveTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillSaveTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  KARVEL_POSIX_ONLY("the child is killed with SIGKILL");
#if !defined(_WIN32)
  const KillCase& c = GetParam();
  test::TempDir tmp;
  std::vector<std::string> extra;
  std::unique_ptr<test::PyFtpServer> server;
  if (std::string(c.kind) == "part") {
    for (const char* dir : {"a", "b"}) {
      std::string data(800000 + (dir[0] - 'a') * 1000, dir[0]);
      for (std::size_t i = 0; i < data.size(); i += 97) data[i] = static_cast<char>('0' + i % 10);
      tmp.Write(std::string("server/") + dir + "/x.bin", data);
    }
    server = std::make_unique<test::PyFtpServer>(tmp.Sub("server"), "normal");
    ASSERT_TRUE(server->Ready()) << test::ReadAll(server->Log());
    extra.push_back(std::to_string(server->Port()));
  }
  const auto saveOnce = [&](const std::string& path, int version) {
    std::vector<std::string> args{c.kind, path, std::to_string(version)};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = StartSaver(args);
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill_saver " << c.kind << " failed once";
  };
  // The two versions; for a kind that appends, one save and two saves.
  std::string versions[2];
  for (int v = 0; v < 2; ++v) {
    const std::string ref = tmp.Sub("ref" + std::to_string(c.appends ? 0 : v) + "/" + c.file);
    fs::create_directories(fs::path(ref).parent_path());
    saveOnce(ref, v);
    versions[v] = test::ReadAll(ref);
    ASSERT_FALSE(versions[v].empty());
  }
  ASSERT_NE(versions[0], versions[1]);
  // Whole for an appending kind: the first save, then lines of the block,
  // the last one perhaps torn (`torn` allowed) but never one before it.
  const std::vector<std::string> blockList =
      c.appends ? Lines(versions[1].substr(versions[0].size())) : std::vector<std::string>();
  const std::unordered_set<std::string> blockLines(blockList.begin(), blockList.end());
  const auto whole = [&](const std::string& now, bool torn) {
    if (!c.appends) return now == versions[0] || now == versions[1];
    if (now.compare(0, versions[0].size(), versions[0]) != 0) return false;
    std::string rest;
    for (const std::string& line : Lines(now.substr(versions[0].size()), &rest))
      if (blockLines.count(line) == 0) return false;
    return rest.empty() || (torn && std::any_of(blockLines.begin(), blockLines.end(), [&](const std::string& l) {
                              return l.compare(0, rest.size(), rest) == 0;
                            }));
  };
  // The backups by their names (a killed save may leave its temporary
  // file beside them, never under a backup's name).
  const auto backupsWhole = [&](const fs::path& folder) {
    std::error_code ec;
    const std::string suffix = std::string("_") + c.file;
    for (const auto& e : fs::directory_iterator(folder / "Backup", ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      if (!whole(test::ReadAll(e.path().string()), false)) return name;
    }
    return std::string();
  };

  const std::string path = tmp.Sub(std::string("live/") + c.file);
  fs::create_directories(fs::path(path).parent_path());
  saveOnce(path, 0);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay(0, c.maxDelayMs);
  for (int round = 0; round < c.rounds; ++round) {
    std::vector<std::string> args{c.kind, path, "loop"};
    args.insert(args.end(), extra.begin(), extra.end());
    int ready = -1;
    const pid_t pid = StartSaver(args, &ready);
    ASSERT_GT(pid, 0);
    char byte = 0;
    const bool saved = read(ready, &byte, 1) == 1;  // one save completed
    // The pipe stays open (the child's later bytes fill it unread) until the
    // child is gone, so the kill, not a broken pipe, ends it.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    kill(pid, SIGKILL);
    const int status = WaitFor(pid);
    close(ready);
    ASSERT_TRUE(saved && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill_saver " << c.kind << " ended by itself in round " << round;
    const std::string now = test::ReadAll(path);
    ASSERT_TRUE(whole(now, true)) << "after a kill in round " << round << " the file holds " << now.size()
                                  << " bytes, no whole version (" << versions[0].size() << " or " << versions[1].size()
                                  << (c.appends ? " and whole lines" : "") << ")";
    if (c.backups) {
      ASSERT_EQ(backupsWhole(fs::path(path).parent_path()), "") << "a torn backup in round " << round;
    }
  }
  // The next save cuts off a torn last line before it appends.
  saveOnce(path, 0);
  EXPECT_TRUE(whole(test::ReadAll(path), false)) << "after the last save";
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillSaveTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(TwoAppenders, EachOfTwoProcessesAppendingAtOnceKeepsEveryRow) {
  KARVEL_POSIX_ONLY("the appenders are started with posix_spawn");
#if !defined(_WIN32)
  test::TempDir tmp;
  const std::string path = tmp.Sub("table.csv");
  pid_t pids[2];
  for (int v = 0; v < 2; ++v) {
    pids[v] = StartSaver({"rows", path, std::to_string(v)});
    ASSERT_GT(pids[v], 0);
  }
  for (const pid_t pid : pids) {
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an appender failed";
  }
  std::string torn;
  const std::vector<std::string> lines = Lines(test::ReadAll(path), &torn);
  EXPECT_EQ(torn, "");
  ASSERT_EQ(lines.size(), 401u) << "the header and 200 rows of each";
  int rows[2] = {0, 0};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_EQ(line.size(), lines[1].size()) << "a whole row: " << line;
    if (line.compare(0, 2, "p0") == 0) ++rows[0];
    if (line.compare(0, 2, "p1") == 0) ++rows[1];
  }
  EXPECT_EQ(rows[0], 200);
  EXPECT_EQ(rows[1], 200);
#endif
}

}  // namespace
}  // namespace karvel
