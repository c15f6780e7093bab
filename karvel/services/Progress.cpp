#include "karvel/services/Progress.h"

#include <cstdio>
#include <string>

#include "karvel/platform/Clock.h"
#include "karvel/platform/ProgressWindow.h"
#include "karvel/services/RunCommand.h"

namespace karvel {

namespace {

constexpr int kStartLooks = 100;
constexpr int kLookPauseMs = 50;
constexpr int kCloseTries = 3;
constexpr int kClosePauseMs = 300;

bool g_enabled = true;

std::vector<platform::CompanionHandle> FindOrStart() {
  auto found = platform::FindCompanions();
  if (!found.empty() || !platform::CompanionIsProgram()) return found;
  RunCommand("!ShowProgress.exe", 0);
  for (int look = 0; look < kStartLooks && found.empty(); ++look) {
    platform::SleepMillis(kLookPauseMs);
    found = platform::FindCompanions();
  }
  return found;
}

}  // namespace

int UpdateProgress(const char* text, int index, int total) {
  float percent = 50.0f;
  if (total > 1) percent = static_cast<float>((index + 1) * 100.0 / (total + 1));
  if (percent < -100.0f) g_enabled = false;
  if (!g_enabled) return 99;
  if (!platform::CompanionPossible()) {
    g_enabled = false;
    return 99;
  }
  const auto windows = FindOrStart();
  if (windows.empty()) return -1;

  if (percent < 0.0f) {
    for (platform::CompanionHandle w : windows)
      for (int i = 0; i < kCloseTries; ++i) {
        platform::CloseCompanion(w);
        platform::SleepMillis(kClosePauseMs);
        if (!platform::CompanionVisible(w)) break;
      }
    return 1;
  }
  char line[1100];
  if (text)
    std::snprintf(line, sizeof line, "%.1f\t%d of %d - %.1000s", static_cast<double>(percent), index + 1, total, text);
  else
    std::snprintf(line, sizeof line, "%.1f\t%d of %d", static_cast<double>(percent), index + 1, total);
  platform::ShowCompanionText(windows.front(), line);
  return 0;
}

void ResetProgress() { g_enabled = true; }

}  // namespace karvel
