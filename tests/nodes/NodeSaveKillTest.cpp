// A writer killed in the middle of saving leaves the old or the new file, whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>

#include "karvel/nodes/RootPlainNode.h"
#include "support/Platform.h"
#include "support/TempDir.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace karvel {
namespace {

#if !defined(_WIN32)
constexpr int kItems = 10000;

// The version a saved file holds, or -1 when it is not one whole version.
int WholeVersion(const std::string& path) {
  const std::string bytes = test::ReadAll(path);
  if (bytes.size() < 9 || bytes.compare(bytes.size() - 9, 9, "</ROOT>\r\n") != 0) return -1;
  RootPlainNode tree;
  CTxt msg;
  // The comment, ROOT, an opening and a closing tag per item, /ROOT.
  if (tree.LoadHTM(bytes.c_str(), msg) != 2 * kItems + 3) return -1;
  int version = -1, marked = 0;
  for (unsigned long id = 1; id <= static_cast<unsigned long>(tree.GetNumNode()); ++id) {
    const PlainNode* node = tree.GetNode(id);
    int v = -1;
    if (node->GetAttrInt("v", &v) != 0) continue;
    if (version >= 0 && v != version) return -1;
    version = v;
    ++marked;
  }
  if (marked != kItems + 1) return -1;
  return version;
}
#endif

TEST(NodeSaveKillTest, KilledWriterLeavesAWholeFile) {
  KARVEL_POSIX_ONLY("the writer is killed with SIGKILL");
#if !defined(_WIN32)
  test::TempDir dir;
  const std::string path = dir.Sub("tree.xml");
  const std::string tool = std::string(KARVEL_TOOLS_DIR) + "/nodes_saver";
  std::mt19937 rng(20240131);
  for (int round = 0; round < 12; ++round) {
    const int first = (round + 1) * 100000;
    const std::string items = std::to_string(kItems), from = std::to_string(first);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(tool.c_str(), tool.c_str(), path.c_str(), items.c_str(), from.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Once this run's first save is in place, the kill falls at a random
    // moment of the saves that follow.
    int waited = 0;
    while (WholeVersion(path) < first && waited++ < 3000 && waitpid(pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself (status " << status << ")";
    EXPECT_GE(WholeVersion(path), first) << "round " << round << ": the file is not one whole version";
  }
#endif
}

}  // namespace
}  // namespace karvel
