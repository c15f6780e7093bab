#include "karvel/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/core/PathParts.h"
#include "karvel/platform/AppendFile.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/ExePath.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/MessageBox.h"

namespace karvel {

namespace {

constexpr int kTextBuffer = 10000;
constexpr int kCommitLines = 20;
constexpr int kCommitSeconds = 10;

// The process-wide log state.
struct LogState {
  bool setupDone = false;
  int fd = -1;
  std::string path;
  int linesSinceCommit = 0;
  long long lastCommit = 0;
  int commitEachLine = 0;
  int showDate = -1;
  int showTime = -1;
  std::optional<LogEcho> echo;  // none: not chosen yet (the variable decides)
  std::set<std::pair<std::string, long long>> cutsSaid;
};

LogState& State() {
  static LogState state;
  return state;
}

void Commit(LogState& s) {
  if (s.fd < 0) return;
  platform::SyncFd(s.fd);
  s.lastCommit = platform::NowSeconds();
  s.linesSinceCommit = 0;
}

bool SameWord(const char* a, const char* b) { return CompareText(a, b, 1) == 0; }

char LevelLetter(int level) {
  if (level <= 0) return ' ';
  const char c = static_cast<char>((96 + level) % 256);
  return c == '\0' ? ' ' : c;
}

// The executable's file name without folder and extension, in lower case.
std::string ProgramName() {
  const std::string exe = platform::ExecutablePath();
  std::string name(PathParts(exe).name);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

int OpenLog(LogState& s, const char* path, int level) {
  if (s.fd >= 0) {
    s.linesSinceCommit = 0;
    s.lastCommit = 0;
    return -1;
  }
  // Appending: a last line torn by a process killed while it wrote is cut
  // off first (an append of nothing), so the file never holds a broken line
  // before the good ones. Every line is then one write at the end.
  if (path && level != 1) {
    std::string torn;
    platform::AppendFile::Append(path, {}, {{}, true}, torn);
  }
  s.fd = path ? platform::OpenForAppend(path, level == 1) : -1;
  if (s.fd < 0) {
    s.linesSinceCommit = 0;
    s.lastCommit = 0;
    return -2;
  }
  s.path = std::string(path).substr(0, 1000);
  const std::string opening = "====== Opening " + s.path + " ======";
  LogWrite("ACTION-INIT", opening.c_str(), 0);
  Commit(s);
  s.linesSinceCommit = 0;
  s.lastCommit = 0;
  return 1;
}

// Carries out a command word into `result`; false when `word` is none.
bool Command(LogState& s, const char* word, const char* text, int level, int& result) {
  result = 0;
  if (SameWord(word, "*OPENLOG")) {
    result = OpenLog(s, text, level);
  } else if (SameWord(word, "*FLUSH")) {
    Commit(s);
  } else if (SameWord(word, "*CLOSE")) {
    Commit(s);
    if (s.fd >= 0) platform::CloseFd(s.fd);
    s.fd = -1;
  } else if (SameWord(word, "*COPY")) {
    Commit(s);
    if (s.fd >= 0) CopyFileData(s.path.c_str(), "LogCpy.tmp");
  } else {
    return false;
  }
  return true;
}

void OpenDailyLog() {
  if (!ReadIniYesNo("RELEASE", "WriteLog", 1)) return;
  const platform::SysTime now = platform::LocalTime();
  char folder[1000];
  GetAppFolder(folder);
  MakePathSlash(folder);
  char day[16];
  std::snprintf(day, sizeof day, "%04d%02d%02d", now.year % 10000, now.month % 100, now.day % 100);
  const std::string logs = std::string(folder) + "/logs";
  const std::string dayFolder = logs + "/" + day;
  MakeDirs(logs.c_str(), 0);
  MakeDirs(dayFolder.c_str(), 0);
  const std::string path = dayFolder + "/" + ProgramName() + ".log";
  const int append = ReadIniYesNo("SYS", "LogFileAppend", 1);
  LogWrite("*OPENLOG", path.c_str(), append ? 0 : 1);
}

KARVEL_PRINTF(3, 0) int FormatText(char (&text)[kTextBuffer], const char* boxTitle, const char* format, va_list args) {
  if (!format) return 0;
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return n;
  if (n >= kTextBuffer) platform::MessageBox(text, boxTitle, platform::kMbOk | platform::kMbIconError);
  return n;
}

LogEcho EchoOfEnvironment() {
  const std::optional<std::string> value = platform::GetEnv("KARVEL_LOG_ECHO");
  if (value && SameWord(value->c_str(), "stderr")) return LogEcho::kStderr;
  if (value && SameWord(value->c_str(), "off")) return LogEcho::kOff;
  return LogEcho::kStdout;
}

void Echo(LogState& s, const char* text) {
  if (!s.echo) s.echo = EchoOfEnvironment();
  if (*s.echo == LogEcho::kOff) return;
  std::FILE* stream = *s.echo == LogEcho::kStderr ? stderr : stdout;
  // The console's own line end: the log file keeps CR LF everywhere.
#ifdef _WIN32
  std::fprintf(stream, "%s\r\n", text ? text : "");
#else
  std::fprintf(stream, "%s\n", text ? text : "");
#endif
  std::fflush(stream);
}

}  // namespace

void LogSetEcho(LogEcho where) { State().echo = where; }

void LogCut(const char* what, long long limit) {
  LogState& s = State();
  if (!s.cutsSaid.emplace(what ? what : "", limit).second) return;
  LogTrace("Limits", 0, "%s cut at %lld characters (said once)", what ? what : "", limit);
}

int LogWrite(const char* category, const char* text, int level) {
  LogState& s = State();
  int result = 0;
  if (category && category[0] == '*' && Command(s, category, text, level, result)) return result;
  if (s.fd < 0) return 0;

  std::string message(text ? text : "");
  std::replace_if(
      message.begin(), message.end(), [](char c) { return c == '\r' || c == '\n'; }, '+');

  const platform::SysTime now = platform::LocalTime();
  if (s.showDate < 0) s.showDate = ReadIniYesNo("SYS", "LogShowDate", 1);
  if (s.showTime < 0) s.showTime = ReadIniYesNo("SYS", "LogShowTime", 1);

  const char letter = LevelLetter(level);
  char timeColumn[40];
  if (s.showTime == 1) {
    std::snprintf(timeColumn, sizeof timeColumn, "%02d:%02d:%02d.%03d%c|", now.hour, now.minute, now.second,
                  now.millisecond, letter);
  } else {
    std::snprintf(timeColumn, sizeof timeColumn, "%c|", letter);
  }
  std::string line;
  line.reserve(message.size() + 64);
  if (category) {
    char head[40];
    std::snprintf(head, sizeof head, "%-16.16s|", category);
    line += head;
    if (s.showDate == 1) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d%02d%02d|", now.year % 100, now.month % 100, now.day % 100);
      line += date;
    }
  }
  line += timeColumn;
  line += message;
  line += "\r\n";

  platform::WriteFd(s.fd, line.data(), line.size());
  ++s.linesSinceCommit;

  const long long seconds = platform::NowSeconds();
  if (s.lastCommit <= 0) {
    s.commitEachLine = ReadIniYesNo("SYS", "LogFileFlushOnEach", 0);
    s.lastCommit = seconds;
  }
  if (s.commitEachLine == 1 || s.linesSinceCommit > kCommitLines || seconds - s.lastCommit > kCommitSeconds) Commit(s);
  return 0;
}

int LogOutput(const char* category, const char* text, int level) {
  LogState& s = State();
  if (!s.setupDone) {
    s.setupDone = true;
    OpenDailyLog();
  }
  Echo(s, text);
  return LogWrite(category, text, level);
}

int LogTrace(const char* category, int level, const char* format, ...) {
  char text[kTextBuffer];
  va_list args;
  va_start(args, format);
  const int n = FormatText(text, "LOGTRACE Buffer overrun!", format, args);
  va_end(args);
  if (n <= 0) return n;
  return LogOutput(category, text, level);
}

void LogBox(const char* title, const char* format, ...) {
  char text[kTextBuffer];
  va_list args;
  va_start(args, format);
  const int n = FormatText(text, "LOGBOX Buffer overrun!", format, args);
  va_end(args);
  if (n <= 0) return;
  LogTrace("MessageBox", 0, "%s: %s", title ? title : "", text);
  platform::MessageBox(text, title ? title : "", platform::kMbOk);
}

void LogReset() {
  LogState& s = State();
  if (s.fd >= 0) {
    platform::SyncFd(s.fd);
    platform::CloseFd(s.fd);
  }
  s = LogState{};
}

}  // namespace karvel
