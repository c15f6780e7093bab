// Download of a 140 MB file over loopback from the scripted FTP server:
// CFTPMgr against the curl command fetching the same file from the same server.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "karvel/net/CFTPMgr.h"
#include "support/FtpTestServer.h"

// Passed to posix_spawn so that curl inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr long long kSize = 140LL * 1000 * 1000;

// The folder, the served file and the running server that both benchmarks share. The file is
// complete before the server starts, and the server is stopped before its folder is deleted.
struct Setup {
  fs::path dir;
  std::unique_ptr<karvel::test::PyFtpServer> server;

  Setup() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("karvel-ftp-bench-" + std::to_string(rd()));
    fs::create_directories(dir / "srv" / "jre");
    std::string block(1 << 20, '\0');
    // The fixed seed gives the same bytes on every run.
    std::mt19937 gen(7);
    for (auto& c : block) c = static_cast<char>(gen());
    std::ofstream out(dir / "srv" / "jre" / "jre.rar", std::ios::binary);
    // The 1,048,576-byte block is written 133 times in full, then once more for the remaining
    // 539,392 bytes.
    for (long long left = kSize; left > 0; left -= static_cast<long long>(block.size()))
      out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(left, block.size())));
    out.close();
    server = std::make_unique<karvel::test::PyFtpServer>((dir / "srv").string(), "normal");
  }
  ~Setup() {
    server.reset();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built on first use, before the caller's timed loop starts, and destroyed at program exit.
Setup& TheSetup() {
  static Setup s;
  return s;
}

void BM_FtpDownload_Karvel(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.server->Ready()) return state.SkipWithError("the FTP server did not start");
  const std::string local = (s.dir / "mgr" / "jre.rar").string();
  for (auto _ : state) {
    // A fresh manager per pass puts connecting and closing inside the measured time, as each curl
    // run also makes its own connection.
    karvel::CFTPMgr m;
    m.m_nTrace = 0;
    m.m_nPort = s.server->Port();
    m.m_txtInitDir = "jre";
    karvel::CTxt err;
    if (m.Connect("127.0.0.1", "", "", err) != 0 || m.GetFile(local.c_str(), err, 0) != kSize)
      return state.SkipWithError(static_cast<const char*>(err));
    m.Close();
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_FtpDownload_Peer(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.server->Ready()) return state.SkipWithError("the FTP server did not start");
  const std::string local = (s.dir / "curl.rar").string();
  const std::string url = "ftp://127.0.0.1:" + std::to_string(s.server->Port()) + "/jre/jre.rar";
  std::vector<std::string> argv = {"/usr/bin/curl", "-s", "-o", local, url};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  // posix_spawn needs a null-terminated list. The pointers refer into argv, which must stay
  // unchanged while they are in use.
  args.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = -1;
    int status = 0;
    // The order matters: the exit code has meaning only after a successful wait and a normal exit,
    // and the size check catches a short download.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0 || fs::file_size(local) != static_cast<std::uintmax_t>(kSize))
      return state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

// Wall time is used because the server, and curl in the other row, work in processes whose CPU
// time is not counted here.
BENCHMARK(BM_FtpDownload_Karvel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FtpDownload_Peer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
