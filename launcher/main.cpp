// The launcher executable: answers --help and --version, otherwise hands
// control to the launch loop at once.
#include <cstdio>

#include "launcher/LaunchLoop.h"
#include "launcher/LauncherInfo.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    if (const std::string info = karvel::LauncherInfo(argv[1]); !info.empty()) {
      std::fputs(info.c_str(), stdout);
      return 0;
    }
  }
  karvel::LaunchLoop();
}
