// CTxtArray: the loaders (files, texts, folders, window controls).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "karvel/base/BufferedReader.h"
#include "karvel/base/FieldReader.h"
#include "karvel/base/FileHelpers.h"
#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/compat/CStringArray.h"
#include "karvel/core/PathParts.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Dir.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/ListControls.h"
#include "karvel/platform/Path.h"
#include "karvel/text/CTxtArray.h"

namespace karvel {

namespace {

constexpr int kLineBuffer = 100000;  // lines are cut at 99,999 characters
constexpr int kFieldBuffer = 10000;
const char kNotSupported[] = "Not supported on this platform";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void CannotOpen(CTxt& msg, const char* path, int error) {
  msg.Format("Cannot open %s (%s)", path ? path : "", std::strerror(error));
}

// The folder walks: one trail per walk, so no folder is entered twice.
struct Walk {
  CTxtArray& arr;
  platform::FolderTrail trail;
  const char* category;
  bool tree;  // the file tree walk: never folders, `ext` the only filter
  int desc;
  int files;
  const char* path;  // search pattern, or '!' and an extension filter
  int trace;

  // The line of one file by the array's time style; false when it gives none.
  bool FileLine(const CTxt& fn, const platform::DirEntry& e, CTxt& line) const {
    const int style = arr.m_nSortTime;
    if (style == 1 || style == 2) {
      std::int64_t size = 0;
      if (platform::QueryOpenFileSize(fn, size) != 0) return false;
      const std::int64_t ms = style == 1 ? e.createdMs : e.status.ModTimeMs();
      const std::int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
      const platform::SysTime t = platform::ToLocal(secs);
      line.Format("%04d%02d%02d|%02d%02d%02d.%03d|%s", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  static_cast<int>(ms - secs * 1000), static_cast<const char*>(fn));
    } else if (style == 3) {
      line.Format("%09u|%s", static_cast<unsigned>(e.status.ModTimeSeconds()), static_cast<const char*>(fn));
    } else {
      line = fn;
    }
    return true;
  }

  static bool ExtensionIs(const std::string& name, const char* ext) {
    return CompareText(PathParts(name).Part(3).c_str(), ext, 1) == 0;
  }

  void Run(const char* dir, int nLev) {
    if (!trail.Enter(dir)) return;
    const char* ext = nullptr;
    const char* pattern = nullptr;
    if (tree) {
      ext = path && *path ? path : nullptr;
    } else if (path && path[0] == '!') {
      ext = path + 1;
    } else if (path && *path) {
      pattern = path;
    }
    if (trace > 0) {
      if (tree)
        LogTrace(category, 1, "Dir=%s, Ext=%s, nLev=%d", dir, path ? path : "", nLev);
      else
        LogTrace(category, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d", dir, desc, files, path ? path : "", nLev);
    }
    std::vector<platform::DirEntry> entries;
    const int style = arr.m_nSortTime;
    const platform::DirDetail detail = style == 1                 ? platform::DirDetail::kTimesAndCreation
                                       : style == 2 || style == 3 ? platform::DirDetail::kTimes
                                                                  : platform::DirDetail::kKind;
    const bool listed = platform::ListDir(dir, pattern, entries, detail);
    if (trace > 0) {
      const std::string search = std::string(dir) + "/" + (pattern ? pattern : "*");
      const char* first = entries.empty() ? "" : entries.front().name.c_str();
      if (tree)
        LogTrace(category, 1, "Dir=%s, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir, search.c_str(), nLev,
                 listed ? static_cast<const void*>(&entries) : nullptr, first);
      else
        LogTrace(category, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir, desc, files,
                 search.c_str(), nLev, listed ? static_cast<const void*>(&entries) : nullptr, first);
    }
    for (const platform::DirEntry& e : entries) {
      const std::string full = std::string(dir) + "/" + e.name;
      if (trace > 1) LogTrace(category, 1, "Dir=%s, nLev=%d, File=%s", dir, nLev, full.c_str());
      if (e.status.isFolder) {
        if (desc == 1) Run(full.c_str(), nLev + 1);
        if (!tree && files != 1 && !ext) arr.Add(full.c_str());
        continue;
      }
      if (ext && !ExtensionIs(e.name, ext)) continue;
      CTxt fn(full.c_str());
      fn.MakeFn();
      CTxt line;
      if (!FileLine(fn, e, line)) continue;
      if (trace > 0) LogTrace(category, 1, "Dir=%s, nLev=%d, Found File=%s", dir, nLev, static_cast<const char*>(fn));
      arr.Add(line);
    }
  }
};

void NotSupported(CTxt& msg) { msg = kNotSupported; }

}  // namespace

// --- Files -----------------------------------------------------------------

int CTxtArray::LoadFromFile(const char* path, CTxt& msg, int keepLast) {
  std::unique_ptr<std::FILE, FileCloser> f(path ? std::fopen(platform::NativePath(path).c_str(), "rb") : nullptr);
  if (!f) {
    CannotOpen(msg, path, path ? errno : ENOENT);
    return -1;
  }
  RemoveAll();
  std::vector<char> buf(kLineBuffer);
  for (;;) {
    const int n = ReadFileLine(buf.data(), kLineBuffer, f.get());
    if (n < 0) {
      if (keepLast) Add(buf.data());
      break;
    }
    Add(buf.data());
  }
  return GetSize();
}

int CTxtArray::LoadFromFileBuf(const char* path, CTxt& msg, int maxLines) {
  if (BGetOpen(path) != 1) {
    CannotOpen(msg, path, errno ? errno : ENOENT);
    return -1;
  }
  if (maxLines >= 0) RemoveAll();
  std::vector<char> buf(kLineBuffer);
  while (BGetLine(buf.data(), kLineBuffer) >= 0) {
    Add(buf.data());
    if (maxLines > 0 && GetSize() >= maxLines) break;
  }
  BGetClose();
  return GetSize();
}

int CTxtArray::LoadFromCSV(const char* path, CTxt& msg) {
  const int result = LoadFromFileBuf(path, msg, 0);
  if (result < 0) return result;
  std::string out;
  for (int i = 0; i < GetSize(); ++i) {
    const char* p = GetAtTxt(i);
    if (!p) continue;
    out.clear();
    bool quoted = false;
    for (; *p; ++p) {
      if (*p == '"')
        quoted = !quoted;
      else
        out += *p == ',' && !quoted ? '\t' : *p;
    }
    SetAt(i, out.c_str());
  }
  return result;
}

// --- Texts and other containers --------------------------------------------

int CTxtArray::LoadFromTxt(const char* text) {
  // Copied first: `text` may be one of the lines about to be deleted.
  const std::string all(text ? text : "");
  RemoveAll();
  if (!text) return 0;
  std::string line;
  for (const char* p = all.c_str(); *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') {
      Add(line.c_str());
      line.clear();
      continue;
    }
    line += *p;
  }
  if (!line.empty()) Add(line.c_str());
  return GetSize();
}

int CTxtArray::LoadFromFields(const char* text, char delim, int reset) {
  if (!text) {
    if (reset == 1) RemoveAll();
    return GetSize();
  }
  // Copied before the lines go: `text` may be one of them.
  const std::string all(text);
  if (reset == 1) RemoveAll();
  FieldReader fields(delim);
  fields.Read(all.c_str());
  const int count = fields.Count();
  std::string field;
  for (int i = 1; i <= count; ++i) {
    std::string_view f = fields.Field(i);
    // A field is taken through a buffer of kFieldBuffer bytes, as strfld
    // copies it: a longer one is cut there.
    if (f.size() >= static_cast<std::size_t>(kFieldBuffer - 1)) {
      f = f.substr(0, static_cast<std::size_t>(kFieldBuffer - 1));
      if (f.back() == delim) f.remove_suffix(1);
    }
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    if (f.empty()) continue;
    field.assign(f);
    Add(field.c_str());
  }
  return GetSize();
}

int CTxtArray::LoadFromTxtArray(CTxtArray* other, int append) {
  if (other == this) {
    if (append) AddArray(*this);
    return GetSize();
  }
  if (!append) RemoveAll();
  if (other) AddArray(*other);
  return GetSize();
}

int CTxtArray::LoadFromStrArray(CStringArray& arr) {
  RemoveAll();
  for (int i = 0; i < arr.GetSize(); ++i) Add(arr.GetAt(i));
  return GetSize();
}

// --- Folders ---------------------------------------------------------------

int CTxtArray::LoadFromDirNoSort(const char* dir, int desc, int files, const char* path, int nLev, int trace) {
  if (!dir) return GetSize();
  Walk walk{*this, {}, "LoadFromDir", false, desc, files, path, trace};
  walk.Run(dir, nLev);
  return GetSize();
}

int CTxtArray::LoadFromDir(const char* dir, int desc, int files, const char* path, int nLev, int trace) {
  LoadFromDirNoSort(dir, desc, files, path, nLev, trace);
  if (nLev == 0) SortLogged(dir, desc, files, path, trace);
  return GetSize();
}

void CTxtArray::SortLogged(const char* dir, int desc, int files, const char* path, int trace) {
  const char* format = "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, Sort %d Files%s";
  if (trace > 0) LogTrace("LoadFromDir", 1, format, dir ? dir : "", desc, files, path ? path : "", 0, GetSize(), "");
  Sort();
  if (trace > 0)
    LogTrace("LoadFromDir", 1, format, dir ? dir : "", desc, files, path ? path : "", 0, GetSize(), " - Completed");
}

int CTxtArray::LoadFromDirSortTime(const char* dir, int desc, int files, const char* path, int nLev, int trace) {
  return LoadFromDirSortTimeStyle(1, dir, desc, files, path, nLev, trace);
}

int CTxtArray::LoadFromDirSortTimeStyle(int style, const char* dir, int desc, int files, const char* path, int nLev,
                                        int trace) {
  m_nSortTime = style;
  LoadFromDir(dir, desc, files, path, nLev, 0);
  if (nLev == 0) SortLogged(dir, desc, files, path, trace);
  return GetSize();
}

int CTxtArray::LoadFromFilesFromTree(const char* dir, const char* ext, int nLev, int trace, int desc) {
  if (!dir) return GetSize();
  Walk walk{*this, {}, "LoadFromTree", true, desc, 1, ext, trace};
  walk.Run(dir, nLev);
  return GetSize();
}

// --- Window controls -------------------------------------------------------

int CTxtArray::LoadFromCB(void* hwnd, CTxt& msg) {
  if (!hwnd) return 0;
  std::vector<platform::ListItem> items;
  if (platform::ReadComboBox(hwnd, items) == platform::kListNotSupported) {
    NotSupported(msg);
    return platform::kListNotSupported;
  }
  RemoveAll();
  CTxt line;
  for (const auto& item : items) {
    line.Format("%s\t%08X\t%s", item.text.c_str(), item.data, item.selected ? "*\t" : "");
    Add(line);
  }
  return GetSize();
}

int CTxtArray::LoadFromLB(void* hwnd, CTxt& msg) {
  if (!hwnd) {
    msg = "Missing HWND";
    return -1;
  }
  std::vector<platform::ListItem> items;
  const int rc = platform::ReadListBox(hwnd, items);
  if (rc == platform::kListNotSupported) {
    NotSupported(msg);
    return rc;
  }
  if (rc == platform::kListWrongClass) {
    msg.Format("HWND %p not ListBox", hwnd);
    return -1;
  }
  RemoveAll();
  CTxt line;
  for (const auto& item : items) {
    line.Format("%s\t%08X\t%d\t%s\t", item.text.c_str(), item.data, item.height, item.selected ? "*" : "");
    Add(line);
  }
  return GetSize();
}

int CTxtArray::LoadLCHeader(void* hwnd) {
  RemoveAll();
  std::vector<std::string> texts;
  if (platform::ReadHeader(hwnd, texts) == platform::kListNotSupported) return platform::kListNotSupported;
  for (const auto& t : texts) Add(t.c_str());
  return GetSize();
}

namespace {

// Opens the list view for the two readers; a negative result ends the read.
int OpenListView(platform::RemoteListView& view, void* hwnd, unsigned& pid, CTxt& msg, const char* noProcess) {
  bool noPid = false;
  const int rc = view.Open(hwnd, pid, noPid);
  if (noPid) msg.Format("Cannot get PID for HWND %p", hwnd);
  switch (rc) {
    case platform::kListOk: return 0;
    case platform::kListWrongClass: msg.Format("HWND %p not SysListView32", hwnd); return -1;
    case platform::kListNoProcess: msg.Format(noProcess, static_cast<int>(pid), hwnd); return -3;
    default: msg = kNotSupported; return rc;
  }
}

int RowCount(const platform::RemoteListView& view) {
  const int n = view.ItemCount();
  return n > 0 ? n : 1000;
}

}  // namespace

int CTxtArray::LoadFromLC_PID(void* hwnd, CTxt& msg, int columns) {
  RemoveAll();
  const int select = std::atoi(msg);
  unsigned pid = m_nPID;
  platform::RemoteListView view;
  if (const int rc = OpenListView(view, hwnd, pid, msg, "Cannot access PID %d for HWND %p"); rc < 0) return rc;
  const int rows = RowCount(view);
  std::string line;
  for (int i = 0; i < rows; ++i) {
    line.clear();
    for (int c = 0; c < columns; ++c) {
      line += view.CellText(i, c, 512);
      if (columns > 1) line += '|';
    }
    if (select > 0) view.Select(i, i == select - 1);
    LogTrace("LoadFromLC2", 1, "%p [%d]=%s", hwnd, i, line.c_str());
    Add(line.c_str());
  }
  return GetSize();
}

int CTxtArray::LoadFromLC_Mem(void* hwnd, CTxt& msg, int columns, CTxtArray* values) {
  unsigned pid = m_nPID;
  platform::RemoteListView view;
  if (const int rc = OpenListView(view, hwnd, pid, msg, "Cannot access Process (PID=%d) for HWND %p"); rc < 0)
    return rc;
  RemoveAll();
  const int rows = RowCount(view);
  int updates = 0;
  std::string line;
  for (int i = 0; i < rows; ++i) {
    line.clear();
    for (int c = 0; c < columns; ++c) {
      std::string cell = view.CellText(i, c, 255);
      CTxt value;
      if (values && c == 1 && values->FindValue(line.c_str(), value, 0) >= 0) {
        const std::string fresh = std::to_string(i + 100);
        long written = 0;
        const int answer = view.SetCellText(i, 1, fresh, written);
        LogTrace("ListUpdate", 1, "%s Value Update: %s -> %s (#%d Send=%d PID=%d %p Wr=%d)", line.c_str(),
                 static_cast<const char*>(value), cell.c_str(), i + 1, answer, static_cast<int>(pid), hwnd,
                 static_cast<int>(written));
        if (answer > 0) ++updates;
        cell = fresh;
      }
      if (c > 0) line += '|';
      line += cell;
    }
    Add(line.c_str());
  }
  msg.Format("Updated %d Values", updates);
  return updates;
}

}  // namespace karvel
