#include "karvel/platform/Terminal.h"

#include <algorithm>
#include <cstdio>

namespace karvel::platform {

namespace detail {
bool RealStderrIsTerminal();
}

namespace {
std::optional<TerminalSeam>& Seam() {
  static std::optional<TerminalSeam> seam;
  return seam;
}

void Write(const std::string& bytes) {
  if (Seam() && Seam()->write) {
    Seam()->write(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}
}  // namespace

bool HasStatusTerminal() { return Seam() ? Seam()->present : detail::RealStderrIsTerminal(); }

void DrawStatusLine(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\t', ' ');
  // A line break would move the cursor to another row, and the next "\r" could not get back.
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  // The escape erases from the cursor to the end of the line, so "abc" drawn over "abcdef" leaves
  // no "def".
  Write("\r" + line + "\x1b[K");
}

void ClearStatusLine() { Write("\r\x1b[K"); }

void SetTerminalSeam(std::optional<TerminalSeam> seam) { Seam() = std::move(seam); }

}  // namespace karvel::platform
