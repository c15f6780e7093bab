// The terminal on standard error, where long-running work draws one
// self-updating status line.
//
// Test seam: SetTerminalSeam decides whether a terminal is there and
// receives the bytes that would be written to it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace karvel::platform {

// True when standard error is a terminal (or the seam says so).
bool HasStatusTerminal();
// True when standard output is a terminal (the seam does not change it).
bool StdoutIsTerminal();
// Draws `text` as the status line, in place of the last one; tabs become blanks.
void DrawStatusLine(const std::string& text);
// Clears the status line.
void ClearStatusLine();

struct TerminalSeam {
  bool present = true;
  std::function<void(const std::string& bytes)> write;
};
// An empty optional restores the real terminal.
// Returns the seam it replaces.
std::optional<TerminalSeam> SetTerminalSeam(std::optional<TerminalSeam> seam);

}  // namespace karvel::platform
