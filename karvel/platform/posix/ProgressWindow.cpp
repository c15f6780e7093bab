#include "karvel/platform/ProgressWindow.h"

#include "karvel/platform/Terminal.h"

namespace karvel::platform {

namespace {
// The one status line: visible from the first text to the close command.
bool g_visible = false;
char g_terminal = 0;
}  // namespace

bool CompanionPossible() { return HasStatusTerminal(); }
bool CompanionIsProgram() { return false; }

std::vector<CompanionHandle> FindCompanions() {
  if (!HasStatusTerminal()) return {};
  return {&g_terminal};
}

void ShowCompanionText(CompanionHandle, const std::string& text) {
  DrawStatusLine(text);
  g_visible = true;
}

void CloseCompanion(CompanionHandle) {
  ClearStatusLine();
  g_visible = false;
}

bool CompanionVisible(CompanionHandle) { return g_visible; }

}  // namespace karvel::platform
