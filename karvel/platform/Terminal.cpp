/*
 * Draws one status line on standard error by rewriting it in place. Output passes through Write,
 * which hands the bytes to the seam's function when one is set and otherwise writes and flushes
 * stderr, as a line without a newline needs.
 */
#include "karvel/platform/Terminal.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Terminal.inc"
#else
#include "posix/Terminal.inc"
#endif

namespace karvel::platform {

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

bool StdoutIsTerminal() { return detail::RealStdoutIsTerminal(); }

bool HasStatusTerminal() { return Seam() ? Seam()->present : detail::RealStderrIsTerminal(); }

void DrawStatusLine(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\t', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  // The return goes back to the first column and the escape erases whatever a longer earlier text
  // left behind.
  Write("\r" + line + "\x1b[K");
}

void ClearStatusLine() { Write("\r\x1b[K"); }

std::optional<TerminalSeam> SetTerminalSeam(std::optional<TerminalSeam> seam) {
  return std::exchange(Seam(), std::move(seam));
}

}  // namespace karvel::platform
