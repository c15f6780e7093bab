#include "karvel/platform/ProgressWindow.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace karvel::platform {

namespace {

constexpr int kTextControl = 1004;
constexpr WPARAM kRefresh = 1002;
constexpr WPARAM kClose = 1003;

bool IsCompanion(HWND h) {
  char title[256] = {};
  char cls[256] = {};
  GetWindowTextA(h, title, sizeof title);
  GetClassNameA(h, cls, sizeof cls);
  const char* want = "SHOWPROGRESS";
  for (std::size_t i = 0; i < std::strlen(want); ++i)
    if (std::toupper(static_cast<unsigned char>(title[i])) != want[i]) return false;
  return lstrcmpiA(cls, "#32770") == 0;
}

BOOL CALLBACK Collect(HWND h, LPARAM param) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the LPARAM is the list FindCompanions hands to EnumWindows
  auto* found = reinterpret_cast<std::vector<CompanionHandle>*>(param);
  if (IsCompanion(h)) found->push_back(h);
  return TRUE;
}

}  // namespace

bool CompanionPossible() { return true; }
bool CompanionIsProgram() { return true; }

std::vector<CompanionHandle> FindCompanions() {
  std::vector<CompanionHandle> found;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

void ShowCompanionText(CompanionHandle h, const std::string& text) {
  const HWND w = static_cast<HWND>(h);
  SetDlgItemTextA(w, kTextControl, text.c_str());
  SendMessageA(w, WM_COMMAND, kRefresh, 0);
}

void CloseCompanion(CompanionHandle h) { SendMessageA(static_cast<HWND>(h), WM_COMMAND, kClose, 0); }

bool CompanionVisible(CompanionHandle h) { return IsWindowVisible(static_cast<HWND>(h)) != 0; }

}  // namespace karvel::platform
