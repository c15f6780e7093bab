/*
 * Serves settings from a process-wide cache of parsed files. An executable's path is turned into
 * the default folder and .ini path, unless an environment variable names others. Load returns the
 * cached parse after comparing the file's present status with its stamp; a write changes that
 * parse in memory, and Store then saves it and takes the new stamp. The yes/no and integer readers
 * also write back a value that was missing or not in its normal form, so reading a setting can
 * change the file.
 */
#include "karvel/base/Settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "karvel/base/CIniFile.h"
#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/compat/CString.h"
#include "karvel/core/Calendar.h"
#include "karvel/core/PathParts.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/ExePath.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Host.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/ReplacementFile.h"

namespace karvel {

namespace {

// Returns the length copied, not the full length, so a caller can tell a cut by comparing the two.
// One byte of `size` is kept for the terminator; a null `out` or a `size` of 0 or less copies
// nothing.
int CopyOut(const std::string& s, char* out, int size) {
  if (!out || size <= 0) return 0;
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  // The strict length test also guarantees a character before the suffix, which AppFolderOf reads
  // to check for a separator.
  if (s.size() <= n) return false;  // only a true suffix is removed
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) !=
        std::toupper(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

std::string AppFolderOf(const std::string& exe) {
  std::string folder = PathParts(exe).Parent();
  for (const char* build : {"Debug", "Release"}) {
    const std::string f = folder;
    const std::size_t n = std::strlen(build);
    // The separator test limits this to a whole folder name: "/opt/app/Release" becomes
    // "/opt/app", while "/opt/MyRelease" stays. The break removes one such folder at most.
    if (EndsWithNoCase(f, build) && IsPathSeparator(f[f.size() - n - 1])) {
      folder = f.substr(0, f.size() - n - 1);
      break;
    }
  }
  return folder;
}

std::string IniPathOf(const std::string& exe) {
  std::string name(PathParts(exe).name);
  for (const char* build : {"Debug", "Release"})
    if (EndsWithNoCase(name, build)) {
      // Only one ending goes: "ToolDebug" becomes "Tool", but "ToolReleaseDebug" becomes
      // "ToolRelease".
      name.erase(name.size() - std::strlen(build));
      break;
    }
  std::string path = AppFolderOf(exe) + "/" + name + ".ini";
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

const std::string& ExeAppFolder() {
  static const std::string folder = AppFolderOf(platform::ExecutablePath());
  return folder;
}

const std::string& ExeIniPath() {
  static const std::string path = IniPathOf(platform::ExecutablePath());
  return path;
}

std::string AppFolder() {
  // A variable that is set but empty counts as not set.
  if (auto dir = platform::GetEnv("KARVEL_APPDIR"); dir && !dir->empty()) return *dir;
  return ExeAppFolder();
}

std::string IniPath() {
  if (auto file = platform::GetEnv("KARVEL_SETTINGS"); file && !file->empty()) return *file;
  return ExeIniPath();
}

// The parsed settings files, each with the stamp of the version it holds.
struct CachedFile {
  platform::FileStatus stamp;
  CIniFile ini;
};

CachedFile& Load(const char* file) {
  // A std::map leaves its elements in place when others are added, so a returned reference
  // outlives later loads of other files.
  static std::map<std::string, CachedFile> cache;
  const std::string path = platform::NativePath(file ? file : IniPath().c_str());
  CachedFile& c = cache[path];
  // The status is taken before the content is read. If the file changes in between, the older
  // stamp no longer matches and the next call reads it again.
  const platform::FileStatus now = platform::GetFileStatus(path.c_str());
  // A missing file never counts as a hit: each call parses an empty text anew, which also drops
  // values left in memory by a save that failed.
  if (now.exists && now == c.stamp) return c;
  c.stamp = now;
  std::string text;
  // Only a regular file is read: a device or FIFO may never end, or wait
  // for a writer; one is written in place all the same.
  if (now.exists && platform::FindWriteTarget(path.c_str()).kind == platform::FileKind::kRegular) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  c.ini.Parse(text);
  return c;
}

std::string PathOf(const char* file) { return platform::NativePath(file ? file : IniPath().c_str()); }

int Store(CachedFile& c, const char* file) {
  const std::string path = PathOf(file);
  std::string failure;
  if (platform::ReplacementFile::Save(path.c_str(), c.ini.Text(), failure) != 0) {
    // The parse in memory already holds the refused change. An empty stamp does not match an
    // existing file, so the next Load replaces that parse.
    c.stamp = {};  // re-read at the next access: the file is as it was
    return kIniWriteFailed;
  }
  // With the stamp of the file just written, the next Load keeps this parse instead of reading the
  // same content back.
  c.stamp = platform::GetFileStatus(path.c_str());
  return kIniOk;
}

bool SameNoCase(const char* a, const char* b) { return CompareText(a, b, 1) == 0; }

}  // namespace

int GetAppFolder(char* out) { return CopyOut(AppFolder(), out, 260); }
int GetIniPath(char* out) { return CopyOut(IniPath(), out, 1000); }
int MakeAppFolder(const char* exe, char* out) { return CopyOut(AppFolderOf(exe ? exe : ""), out, 260); }
int MakeIniPath(const char* exe, char* out) { return CopyOut(IniPathOf(exe ? exe : ""), out, 1000); }

int WriteIniString(const char* section, const char* key, const char* value, const char* file) {
  if (!section) return kIniRefused;
  CachedFile& c = Load(file);
  if (!key || !value) {
    // When Remove reports false the call succeeds without saving, so the file is not rewritten for
    // nothing.
    if (!c.ini.Remove(section, key ? key : "")) return kIniOk;
  } else if (!c.ini.Set(section, key, value)) {
    return kIniRefused;
  }
  return Store(c, file);
}

int ReadIniText(const char* section, const char* key, const char* def, char* out, int size, const char* file) {
  const std::string* v = section && key ? Load(file).ini.Find(section, key) : nullptr;
  const std::string& value = v ? *v : CIniFile::DefaultOf(def ? def : "");
  const int n = CopyOut(value, out, size);
  // CopyOut's result being shorter than the value is the sign of a cut; the limit reported leaves
  // out the terminator.
  if (out && size > 0 && static_cast<std::size_t>(n) < value.size()) LogCut("ReadIniText", size - 1);
  return n;
}

int ReadIniString(const char* section, const char* key, const char* def, CString& out, const char* file) {
  char text[1000];
  const int n = ReadIniText(section, key, def, text, sizeof text, file);
  out = text;
  return n;
}

int ReadIniYesNo(const char* section, const char* key, int def, const char* file) {
  char text[100];
  // The first read, with an empty default, shows whether the key holds any text; the second
  // fetches the word to judge. A missing key with `def` 1 thus reads as "YES", and `had` being 0
  // causes it to be written.
  const int had = ReadIniText(section, key, "", text, sizeof text, file);
  ReadIniText(section, key, def ? "YES" : "NO", text, sizeof text, file);
  const int result = SameNoCase(text, "YES") || SameNoCase(text, "TRUE") ? 1 : 0;
  const char* normal = result ? "YES" : "NO";
  // The comparison ignores case, so "yes" is left alone, while "true" gives 1 and is rewritten as
  // "YES".
  if (had == 0 || !SameNoCase(text, normal)) WriteIniString(section, key, normal, file);
  return result;
}

int ReadIniInt(const char* section, const char* key, int def, const char* file) {
  char text[100];
  const int had = ReadIniText(section, key, "", text, sizeof text, file);
  // A key that is there but empty also has length 0 and takes `def`, whereas ReadIniYesNo reads an
  // empty one as 0.
  if (had == 0) std::snprintf(text, sizeof text, "%d", def);
  const long long v = std::strtoll(text, nullptr, 10);
  // Parsing as long long leaves room to clamp: "99999999999" gives 2147483647, and that number is
  // written back. Text after the digits is dropped the same way, "12abc" becoming "12".
  const int result = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  char normal[16];
  std::snprintf(normal, sizeof normal, "%d", result);
  if (had == 0 || !SameNoCase(text, normal)) WriteIniString(section, key, normal, file);
  return result;
}

int InitIniString(const char* section, const char* key, const char* value, int overwrite, const char* file) {
  if (overwrite) return WriteIniString(section, key, value, file);
  char text[1000];
  // With `value` as the default, one read serves both cases: `text` ends up as the present value
  // or, for a missing key, as `value`.
  ReadIniText(section, key, value, text, sizeof text, file);
  return WriteIniString(section, key, text, file);
}

int GetMachineName(char* out) {
  if (auto dom = platform::GetEnv("USERDOMAIN")) return CopyOut(*dom, out, 1000);
  const std::string host = platform::HostName();
  // Emptied first, so that the caller finds a terminated text even when the host name is empty and
  // -2 is returned.
  if (out) out[0] = '\0';
  if (host.empty()) return -2;
  return CopyOut(host, out, 1000);
}

int GetESTOffsetAt(long long utcSeconds) { return calendar::UsEasternOffsetAt(utcSeconds); }

int GetESTOffset() { return GetESTOffsetAt(platform::CivilToSeconds(platform::SystemTime())); }

}  // namespace karvel
