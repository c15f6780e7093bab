// Stand-in for the Java runtime program in the launcher's tests.
//
// Each start appends one record to $KARVEL_FAKEJAVA_LOG:
//   run=<n> cwd=<current folder> jar=<size of the file after -jar, -1 none> args=<arg>|<arg>...
// and then follows line <n> of $KARVEL_FAKEJAVA_SCRIPT (no such line: exit 0):
//   <exit code> <new jar size, -1 none> <digest: ok | bad | none>
// leaving "LexorinNew.jar" of that size (and "LexorinNew.jar.sha256" in the
// form sha256sum writes, with the true digest or a wrong one) in the
// current folder before it exits with the code.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "karvel/platform/Env.h"
#include "karvel/platform/Sha256.h"

namespace {

int CountLines(const std::string& path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

void WriteJar(const std::string& path, long long size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block(1 << 16, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
  for (long long left = size; left > 0; left -= static_cast<long long>(block.size()))
    out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(left, block.size())));
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string log = karvel::platform::GetEnv("KARVEL_FAKEJAVA_LOG").value_or("");
  const std::string script = karvel::platform::GetEnv("KARVEL_FAKEJAVA_SCRIPT").value_or("");
  const int run = log.empty() ? 1 : CountLines(log) + 1;

  long long jarSize = -1;
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) args += '|';
    args += argv[i];
    std::error_code ec;
    if (std::string(argv[i]) == "-jar" && i + 1 < argc && fs::is_regular_file(argv[i + 1], ec))
      jarSize = static_cast<long long>(fs::file_size(argv[i + 1], ec));
  }
  if (!log.empty()) {
    std::ofstream out(log, std::ios::app);
    out << "run=" << run << " cwd=" << fs::current_path().generic_string() << " jar=" << jarSize << " args=" << args
        << "\n";
  }

  std::ifstream in(script);
  std::string line;
  for (int i = 0; i < run && std::getline(in, line);) ++i;
  if (!in) return 0;
  std::istringstream fields(line);
  int code = 0;
  long long newSize = -1;
  std::string digest = "none";
  fields >> code >> newSize >> digest;
  if (newSize >= 0) {
    WriteJar("LexorinNew.jar", newSize);
    std::string hex = karvel::platform::Sha256OfFile("LexorinNew.jar");
    if (digest == "bad" && !hex.empty()) hex[0] = hex[0] == '0' ? '1' : '0';
    if (digest != "none") std::ofstream("LexorinNew.jar.sha256") << hex << "  LexorinNew.jar\n";
  }
  return code;
}
