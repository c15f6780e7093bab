// The launcher executable: answers --help and --version, refuses any other
// argument, otherwise hands control to the launch loop at once.
#include <cstdio>
#include <string>

#include "launcher/LaunchLoop.h"
#include "launcher/LauncherInfo.h"

int main(int argc, char** argv) {
  std::string out, err;
  if (const int code = karvel::AnswerCommandLine(argc - 1, argv + 1, out, err); code >= 0) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
  }
  karvel::LaunchLoop();
}
