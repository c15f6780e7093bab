#include "karvel/text/CTxtArray.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "karvel/base/Fields.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/AppendFile.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/text/detail/NoCaseFinder.h"

namespace karvel {
namespace {

constexpr std::uintptr_t kFreedHeapPattern = 0xFEEEFEEEu;
constexpr int kKeyBuffer = 100;  // a key holds at most 99 characters
constexpr int kSortReserve = 100;
constexpr std::size_t kWriteChunk = 1 << 20;

void DeleteText(CTxt* t) {
  if (t && reinterpret_cast<std::uintptr_t>(t) != kFreedHeapPattern) delete t;
}

// The text of a line, or null when it has none.
const char* TextOf(const CTxt* t) { return t ? t->GetData() : nullptr; }

// Sort key: the first eight lower-cased bytes packed big-endian, so that
// most comparisons are one integer comparison.
struct SortEntry {
  std::uint64_t head;
  const char* text;
  CTxt* line;
};

SortEntry MakeEntry(CTxt* line) {
  const char* t = TextOf(line);
  if (!t) t = "";
  std::uint64_t head = 0;
  int i = 0;
  for (; i < 8 && t[i]; ++i) head = (head << 8) | static_cast<unsigned char>(FoldLower(t[i]));
  if (i > 0) head <<= 8 * (8 - i);  // an empty text keeps the head 0
  return {head, t, line};
}

bool EntryLess(const SortEntry& a, const SortEntry& b) {
  if (a.head != b.head) return a.head < b.head;
  // Equal heads: both texts are equal up to eight bytes (or both ended).
  if ((a.head & 0xFF) == 0) return false;
  return CompareLower(a.text + 8, b.text + 8) < 0;
}

// Line `i` of `lines` and its CR LF, added to `buf`.
void AppendLine(const CTxtArray& lines, std::string& buf, int i) {
  if (const CTxt* t = lines.GetAt(i); t && t->GetData())
    buf.append(t->GetData(), static_cast<std::size_t>(t->GetLength()));
  buf.append("\r\n");
}

}  // namespace

CTxtArray::CTxtArray() : m_nPID(0), m_nSortTime(0) {}

CTxtArray::~CTxtArray() { RemoveAll(); }

void CTxtArray::SetSizeInit(int nInitCount, int nGrowBy) { m_arrTxt.SetSizeInit(nInitCount, nGrowBy); }

CTxt* CTxtArray::StoreNew(int i, const char* str) {
  auto text = std::make_unique<CTxt>(str);
  m_arrTxt.SetAtGrow(i, text.get());
  if (i >= m_arrTxt.GetSize() || m_arrTxt.GetAt(i) != text.get()) return nullptr;
  return text.release();
}

int CTxtArray::Add(const char* str) {
  const int i = m_arrTxt.GetSize();
  return StoreNew(i, str) ? i : -1;
}

void CTxtArray::Insert(int pos, const char* str) {
  pos = std::max(pos, 0);
  auto text = std::make_unique<CTxt>(str);
  const int before = m_arrTxt.GetSize();
  m_arrTxt.InsertAt(pos, text.get(), 1);
  // The array owns the text now.
  if (m_arrTxt.GetSize() > before && m_arrTxt.GetAt(pos) == text.get()) static_cast<void>(text.release());
}

int CTxtArray::SetAt(int i, const char* str) {
  if (i < 0) return -1;
  if (CTxt* t = GetAt(i)) {
    t->SetTxt(str);
    return 0;
  }
  return StoreNew(i, str) ? 0 : -1;
}

int CTxtArray::RemoveAt(int i) {
  if (i < 0 || i >= m_arrTxt.GetSize()) return -1;
  DeleteText(m_arrTxt.GetAt(i));
  m_arrTxt.RemoveAt(i, 1);
  return 0;
}

void CTxtArray::RemoveAll() {
  for (int i = 0; i < m_arrTxt.GetSize(); ++i) DeleteText(m_arrTxt.GetAt(i));
  m_arrTxt.RemoveAll();
}

CTxt* CTxtArray::GetAt(int i) const {
  if (i < 0 || i >= m_arrTxt.GetSize()) return nullptr;
  return m_arrTxt.GetAt(i);
}

const char* CTxtArray::GetAtTxt(int i) const { return TextOf(GetAt(i)); }

int CTxtArray::GetDelimTxt(CTxt& out, char delim) const {
  const int n = GetSize();
  std::string all;
  for (int i = 0; i < n; ++i) {
    if (const char* t = GetAtTxt(i)) all.append(t);
    all.push_back(delim);
  }
  out.Empty();
  if (n > 0) out.SetTxt(all.c_str());
  return n;
}

int CTxtArray::AddArray(CTxtArray& other) {
  const int n = other.GetSize();
  for (int i = 0; i < n; ++i) Add(other.GetAtTxt(i));
  return n;
}

int CTxtArray::AddIfNew(const char* str) {
  if (FindString(str) >= 0) return 0;
  Add(str);
  return 1;
}

int CTxtArray::AddIfNewIdx(const char* str) {
  const int at = FindString(str);
  return at >= 0 ? at : Add(str);
}

// --- Searching ------------------------------------------------------------------

int CTxtArray::FindString(const char* str) const {
  if (!str) return -1;
  for (int i = 0; i < GetSize(); ++i)
    if (const char* t = GetAtTxt(i); t && CompareText(t, str, 1) == 0) return i;
  return -1;
}

int CTxtArray::FindStringStart(const char* prefix, int fromEnd) const {
  if (!prefix) return -1;
  const int n = GetSize();
  for (int k = 0; k < n; ++k) {
    const int i = fromEnd ? n - 1 - k : k;
    if (const char* t = GetAtTxt(i); t && CompareText(prefix, t, 2) == 0) return i;
  }
  return -1;
}

int CTxtArray::FindStringSegment(const char* str) const {
  if (!str) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const CTxt* t = GetAt(i);
    if (t && t->GetData() && t->FindTextA(str) >= 0) return i;
  }
  return -1;
}

int CTxtArray::Compare(CTxtArray* other) const {
  if (!other || other->GetSize() != GetSize()) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const char* a = GetAtTxt(i);
    const char* b = other->GetAtTxt(i);
    if (!a || !b || CompareText(a, b, 1) != 0) return -2;
  }
  return 0;
}

// --- Key/value lines ------------------------------------------------------------

int CTxtArray::FindKey(const char* key, CTxt* value) const {
  if (!key) return -1;
  char lineKey[kKeyBuffer];
  for (int i = 0; i < GetSize(); ++i) {
    const char* t = GetAtTxt(i);
    if (!t) continue;
    strfld(t, '|', 1, 1, lineKey, kKeyBuffer);
    if (CompareText(lineKey, key, 1) != 0) continue;
    if (value) {
      const std::size_t size = std::strlen(t) + 1;
      std::string rest(size, '\0');
      const int n = strfld(t, '|', 2, 99, rest.data(), static_cast<int>(size));
      rest.resize(static_cast<std::size_t>(std::max(n, 0)));
      value->SetTxt(rest.c_str());
    }
    return i;
  }
  return -1;
}

int CTxtArray::FindValue(const char* key, CTxt& value, int report) const {
  const int at = FindKey(key, &value);
  if (at < 0 && report == 1) value.Format("%s to found", key ? key : "");
  return at;
}

int CTxtArray::FindValueReset(const char* key, CTxt& value, int report) const {
  // Copied first: `key` may be `value`'s own text, which emptying frees.
  const std::string own(key ? key : "");
  value.Empty();
  return FindValue(key ? own.c_str() : nullptr, value, report);
}

int CTxtArray::FindValueInt(const char* key) const {
  CTxt value;
  return FindKey(key, &value) < 0 ? -1 : std::atoi(value);
}

int CTxtArray::SetValue(const char* key, const char* value) {
  const int at = FindKey(key, nullptr);
  if (!value) {
    if (at >= 0) RemoveAt(at);
    return at;
  }
  CTxt line;
  line.Format("%s|%s", key ? key : "", value);
  if (at >= 0) return SetAt(at, line) == 0 ? at : -1;
  return Add(line);
}

int CTxtArray::AddCnt(const char* key) {
  CTxt value;
  const int at = FindKey(key, &value);
  const int count = at >= 0 ? std::atoi(value) : 0;
  CTxt line;
  line.Format("%s|%d", key ? key : "", count < INT32_MAX ? count + 1 : count);
  if (at >= 0) return SetAt(at, line) == 0 ? at : -1;
  return Add(line);
}

// --- Sorting and saving -----------------------------------------------------------

// Both sorts reorder the element pointers in place, so they cannot fail part
// way; lines without text become empty texts first.
void CTxtArray::Sort() {
  const int n = GetSize();
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    CTxt* t = m_arrTxt.GetAt(i);
    if (!t) m_arrTxt.SetAt(i, t = new CTxt(""));
    if (!t->GetData()) t->MakeEmpty();
    entries.push_back(MakeEntry(t));
  }
  std::sort(entries.begin(), entries.end(), EntryLess);
  for (int i = 0; i < n; ++i) m_arrTxt.SetAt(i, entries[static_cast<std::size_t>(i)].line);
  m_arrTxt.SetSizeInit(n + kSortReserve, n + kSortReserve);
}

void CTxtArray::SortCust(int (*cmp)(const void*, const void*)) {
  if (!cmp) return;
  const int n = GetSize();
  std::vector<CTxt*> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    CTxt* t = m_arrTxt.GetAt(i);
    if (!t) m_arrTxt.SetAt(i, t = new CTxt(""));
    if (!t->GetData()) t->MakeEmpty();
    lines.push_back(t);
  }
  // A stable merge sort stays within the array even when `cmp` is not a
  // consistent ordering.
  std::stable_sort(lines.begin(), lines.end(),
                   [cmp](const CTxt* a, const CTxt* b) { return cmp(a->GetData(), b->GetData()) < 0; });
  for (int i = 0; i < n; ++i) m_arrTxt.SetAt(i, lines[static_cast<std::size_t>(i)]);
}

int CTxtArray::SaveToFile(const char* path, CTxt& msg, int maxLines, int append) const {
  const char* name = path ? path : "";
  const int n = maxLines > 0 ? std::min(maxLines, GetSize()) : GetSize();
  const auto openFailed = [&](int err) {
    msg.Format("Cannot open %s (%s)", name, std::strerror(err));
    return -1;
  };
  const auto writeFailed = [&](int err) {
    msg.Format("Cannot write %s (%s)", name, std::strerror(err));
    return -2;
  };
  if (append == 1) {
    // One append, one write: the lines land whole, after what is there.
    std::string all;
    for (int i = 0; i < n; ++i) AppendLine(*this, all, i);
    std::string failure;
    const int rc = platform::AppendFile::Append(path, all, {{}, true}, failure);
    if (rc == -1) return openFailed(errno);
    if (rc != 0) return writeFailed(errno);
  } else {
    // A new file's contents replace the old ones only once they are complete.
    platform::ReplacementFile whole(path);
    if (!whole.get()) return openFailed(errno);
    std::string buf;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      AppendLine(*this, buf, i);
      if (buf.size() >= kWriteChunk || i == n - 1) {
        ok = whole.Write(buf.data(), buf.size());
        buf.clear();
      }
    }
    if (!ok || whole.Commit() != 0) return writeFailed(errno);
  }
  msg.Format(n > 1 ? "Saved %d lines to %s" : "Saved %d line to %s", n, name);
  return 0;
}

int CTxtArray::SaveToNextFile(const char* pattern, CTxt& msg) const {
  CTxt name;
  if (name.GetNextFile(pattern) < 0) {
    msg = name;
    return -10;
  }
  return SaveToFile(name, msg, 0, 0);
}

}  // namespace karvel
