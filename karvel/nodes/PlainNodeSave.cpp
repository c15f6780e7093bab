// Saving a node tree as markup, and the text forms of the writer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/compat/CString.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/detail/AppendFormat.h"
#include "karvel/nodes/detail/MarkupText.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {
namespace {

constexpr const char* kTopTag = "ROOT";

std::string_view View(const CTxt& t) {
  return {t.GetData() ? t.GetData() : "", static_cast<std::size_t>(t.GetLength())};
}

void AppendIndent(std::string& buf, int level) {
  buf.append(static_cast<std::size_t>(std::min(level, PlainNode::kMaxIndentLevel)) * 3, ' ');
}

// Whether `node` has a child that is not deleted.
bool HasLiveChild(const PlainNode& node) {
  for (int i = 0; i < node.GetNumChildren(); ++i) {
    if (node.GetChild(static_cast<unsigned long>(i))) return true;
  }
  return false;
}

template <class T>
T Read(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// Copies the file at `target` to "Backup/<stamp>_<name>" below the current
// folder, by a save of its own, so the copy is whole or absent. A target
// that is no regular file (nothing yet, a device) has nothing to keep.
int BackupPrevious(const char* target, CTxt& msg) {
  if (platform::FindWriteTarget(target).kind != platform::FileKind::kRegular) return 0;
  MakeDirs("Backup", 0);
  CString name;
  SplitPathPart(target, 5, name);
  CTxt stamp;
  CNVXDateTime::GetFileTimeStamp(stamp);
  CTxt backup;
  backup.Format("Backup/%s_%s", static_cast<const char*>(stamp), static_cast<const char*>(name));
  std::string failure;
  if (platform::ReplacementFile::Copy(target, backup, failure) == 0) return 0;
  msg.Format("Save: Cannot copy '%s' to '%s' (%s); the file was not replaced, check the folder Backup", target,
             static_cast<const char*>(backup), failure.c_str());
  return PlainNode::kSaveBackupError;
}

}  // namespace

int PlainNode::SaveXML(const char* path, CTxt& msg, PlainNode* node, long flags, SAVE_INFO* info) {
  const char* target = path ? path : "Save.xml";
  SAVE_INFO own;
  own.m_nFlags = static_cast<int>(flags);
  SAVE_INFO* si = info ? info : &own;
  platform::ReplacementFile file(target);
  if (!file.get()) {
    msg.Format("Save: Cannot open file '%s' (%s)", target, file.Failure().c_str());
    if (flags & kSaveShowBox) LogBox("SaveXML", "%s", static_cast<const char*>(msg));
    return -2;
  }
  std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);
  si->m_pFile = file.get();
  si->m_bufPart.clear();
  si->m_txtError.Empty();
  const int cutBefore = si->m_nCut;
  int rc = SaveXMLPersistSaveIterate(node, 0, si);
  si->m_pFile = nullptr;
  if (rc == kSaveNameError) {
    msg.Format("%s; '%s' was not written", static_cast<const char*>(si->m_txtError), target);
  } else if (rc < 0) {
    msg.Format("Save: Error %d in file '%s'", rc, target);
  } else if (si->m_nCut > cutBefore) {
    msg.Format("Save: '%s' stops at level %d: the children of %d nodes there are not written", target, si->m_nMaxLevel,
               si->m_nCut - cutBefore);
  }
  if (rc >= 0 && (flags & kSaveBackup)) rc = BackupPrevious(target, msg);
  if (rc >= 0 && file.Commit() != 0) {
    if (file.FailedStep() == "rename") {
      msg.Format("Save: Cannot replace '%s' (%s); the previous file is kept, check its permissions", target,
                 file.Failure().c_str());
      rc = kSaveRenameError;
    } else {
      msg.Format("Save: Cannot write file '%s' (%s); the previous file is kept, free disk space and save again", target,
                 file.Failure().c_str());
      rc = kSaveWriteError;
    }
  }
  if (rc < 0) {
    if (flags & kSaveShowBox) LogBox("SavXML", "%s", static_cast<const char*>(msg));
    return rc;
  }
  return si->m_nSaved;
}

bool PlainNode::WritePart(SAVE_INFO* info, const PlainNode* node, bool force) {
  std::string& part = info->m_bufPart;
  // Parts are gathered and handed to the file in blocks of this size.
  constexpr std::size_t kBlock = 1 << 18;
  if (part.empty() || (!force && part.size() < kBlock)) return true;
  const bool whole = platform::WriteBytes(info->m_pFile, part.data(), part.size()) == part.size();
  part.clear();
  if (whole) return true;
  LogTrace("Persist", 0, "PersistSaveIt: Write error in Node '%s'", node->GetTag());
  return false;
}

int PlainNode::SaveXMLPersistSaveIterate(PlainNode* node, int level, SAVE_INFO* info) {
  if (!node || !info) return 0;
  const int rc = SaveSubtree(node, level, info);
  if (rc < 0) {
    info->m_bufPart.clear();
    return rc;
  }
  return WritePart(info, node, true) ? 0 : kSaveWriteError;
}

int PlainNode::SaveSubtree(PlainNode* node, int level, SAVE_INFO* info) {
  // The elements written and not closed yet, innermost last.
  struct Open {
    PlainNode* node;
    int level;
    int next;  // the next child to write
  };
  std::vector<Open> open;
  // Writes the opening of `n` at `at` and enters it; 0 also for a node left out.
  const auto enter = [&](PlainNode* n, int at) {
    if (!n) return 0;
    if (n->m_txtTag.IsEmpty()) n->SetTag("NOTAG");
    if (info->m_arrSkipTag.FindString(n->GetTag()) >= 0) return 0;
    const int rc = SaveNodeOpen(n, at, info);
    if (rc == 0) open.push_back({n, at, 0});
    return rc;
  };
  if (const int rc = enter(node, level); rc < 0) return rc;
  while (!open.empty()) {
    Open& top = open.back();
    const bool deeper = top.level < info->m_nMaxLevel || info->m_nMaxLevel < 0;
    if (deeper && top.next < top.node->GetNumChildren()) {
      PlainNode* child = top.node->GetChild(static_cast<unsigned long>(top.next++));
      if (const int rc = enter(child, top.level + 1); rc < 0) return rc;
      continue;
    }
    if (!deeper && HasLiveChild(*top.node)) ++info->m_nCut;
    top.node->SaveClose(info->m_bufPart, top.level);
    if (!WritePart(info, top.node, false)) return kSaveWriteError;
    open.pop_back();
  }
  return 0;
}

int PlainNode::SaveNodeOpen(PlainNode* node, int level, SAVE_INFO* info) {
  if (info->m_nFlags & 2) LogTrace("Persist", 0, "PersistSaveIt: [%d] %s", level, node->GetTag());
  const auto refuse = [&](const char* kind, const char* name) {
    info->m_txtError.Format(
        "Save: Node %d '%s' has the %s name '%s', which would not read back (no blanks, bytes below 32, '\"', '<', "
        "'>', '=' or '/' in names)",
        static_cast<int>(node->m_nPlainID), node->GetTag(), kind, name);
    LogTrace("Persist", 0, "PersistSaveIt: %s", static_cast<const char*>(info->m_txtError));
    return kSaveNameError;
  };
  // The top node's tag is not written (ROOT stands in its place).
  if (level > 0 && !IsMarkupName(View(node->m_txtTag))) return refuse("tag", node->GetTag());
  for (int i = 0; i < node->GetNumAttr(); ++i) {
    const PlainNodeAttr* attr = node->GetAttr(static_cast<unsigned long>(i));
    if (attr && attr->m_txtName.IsFilled() && !IsMarkupName(View(attr->m_txtName))) {
      return refuse("attribute", attr->m_txtName);
    }
  }
  std::string& part = info->m_bufPart;
  try {
    node->SaveOpen(part, level);
    for (int i = 0; i < node->GetNumAttr(); ++i) {
      const PlainNodeAttr* attr = node->GetAttr(static_cast<unsigned long>(i));
      if (attr && attr->m_txtName.IsFilled()) attr->SaveAttr(part, level, i);
    }
    node->SaveContent(part, level);
  } catch (const std::bad_alloc&) {
    LogTrace("Persist", 0, "PersistSaveIt: Out of memory in Node '%s'", node->GetTag());
    return -1;
  }
  ++info->m_nSaved;
  return WritePart(info, node, false) ? 0 : kSaveWriteError;
}

int PlainNode::SaveOpen(std::string& buf, int level) const {
  const std::size_t start = buf.size();
  if (level == 0) {
    const platform::SysTime t = platform::LocalTime();
    char machine[1000] = "";
    GetMachineName(machine);
    detail::AppendFormat(buf, "<!--- Date=\"%04d%02d%02d\" Time=\"%02d%02d%02d\" Machine=\"%s\" -->\r\n<%s", t.year,
                         t.month, t.day, t.hour, t.minute, t.second, machine, kTopTag);
  } else {
    AppendIndent(buf, level);
    buf += '<';
    buf.append(View(m_txtTag));
  }
  return static_cast<int>(buf.size() - start);
}

int PlainNode::SaveContent(std::string& buf, int /*level*/) const {
  const std::size_t start = buf.size();
  const bool children = HasLiveChild(*this);
  if (m_txtContent.IsEmpty()) {
    buf += children ? ">\r\n" : "/>\r\n";
  } else {
    buf += '>';
    AppendMarkupEscaped(buf, View(m_txtContent), false);
    if (children) buf += "\r\n";
  }
  return static_cast<int>(buf.size() - start);
}

int PlainNode::SaveClose(std::string& buf, int level) const {
  const std::size_t start = buf.size();
  const bool children = HasLiveChild(*this);
  if (!children && m_txtContent.IsEmpty()) return 0;  // closed by "/>"
  if (children) AppendIndent(buf, level);
  buf += "</";
  buf.append(level == 0 ? std::string_view(kTopTag) : View(m_txtTag));
  buf += ">\r\n";
  return static_cast<int>(buf.size() - start);
}

int PlainNode::SaveBTOA(const void* data, std::string& buf, XMLPersistDType type, const char* name) {
  const std::size_t start = buf.size();
  const auto flag = [&](bool on) { buf += on ? "TRUE" : "FALSE"; };
  const auto number = [&](double value) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    SaveBTOASqueeze(buf, text);
  };
  switch (type) {
    case kPersistCString:
      AppendMarkupEscaped(buf, static_cast<const char*>(*static_cast<const CString*>(data)), false);
      break;
    case kPersistText: AppendMarkupEscaped(buf, static_cast<const char*>(data), false); break;
    case kPersistInt8: detail::AppendFormat(buf, "%d", Read<std::int8_t>(data)); break;
    case kPersistInt16: detail::AppendFormat(buf, "%d", Read<std::int16_t>(data)); break;
    case kPersistInt32:
    case kPersistInt64: detail::AppendFormat(buf, "%d", static_cast<int>(Read<std::int32_t>(data))); break;
    case kPersistHex32: detail::AppendFormat(buf, "%08X", static_cast<unsigned>(Read<std::uint32_t>(data))); break;
    case kPersistUInt8: detail::AppendFormat(buf, "%u", static_cast<unsigned>(Read<std::uint8_t>(data))); break;
    case kPersistUInt16: detail::AppendFormat(buf, "%u", static_cast<unsigned>(Read<std::uint16_t>(data))); break;
    case kPersistUInt32:
    case kPersistUInt64: detail::AppendFormat(buf, "%u", static_cast<unsigned>(Read<std::uint32_t>(data))); break;
    case kPersistFloat: number(Read<float>(data)); break;
    case kPersistDouble: number(Read<double>(data)); break;
    case kPersistBool8: flag(Read<std::uint8_t>(data) != 0); break;
    case kPersistBool16: flag(Read<std::uint16_t>(data) != 0); break;
    case kPersistBool32: flag(Read<std::uint32_t>(data) != 0); break;
    case kPersistSign: {
      const std::int32_t v = Read<std::int32_t>(data);
      buf += v > 0 ? '+' : v < 0 ? '-' : '?';
      break;
    }
    case kPersistInt16x3: {
      const auto* v = static_cast<const unsigned char*>(data);
      detail::AppendFormat(buf, "%d,%d,%d", Read<std::int16_t>(v), Read<std::int16_t>(v + 2),
                           Read<std::int16_t>(v + 4));
      break;
    }
    case kPersistUInt8x3: {
      const auto* v = static_cast<const unsigned char*>(data);
      detail::AppendFormat(buf, "%d,%d,%d", v[0], v[1], v[2]);
      break;
    }
    default: {
      CTxt text;
      text.Format("Persist: Data Type %d for %s needs to be implemented!", static_cast<int>(type), name ? name : "");
      LogBox("Persist", "%s", static_cast<const char*>(text));
      return -1;
    }
  }
  return static_cast<int>(buf.size() - start);
}

int PlainNode::SaveBTOASqueeze(std::string& buf, char* number) {
  std::size_t n = std::strlen(number);
  if (std::string_view(number, n).find('.') != std::string_view::npos) {
    while (n > 0 && number[n - 1] == '0') --n;
    if (n > 0 && number[n - 1] == '.') --n;
  }
  std::size_t lead = 0;
  while (lead < n && number[lead] == ' ') ++lead;
  std::memmove(number, number + lead, n - lead);
  number[n - lead] = '\0';
  buf.append(number, n - lead);
  return static_cast<int>(n - lead);
}

int PlainNode::SaveTxt2XML(std::string& buf, const char* text) {
  return static_cast<int>(AppendMarkupEscaped(buf, text ? text : "", false));
}

int PlainNode::Txt2XML(const char* text, std::string& buf) {
  return static_cast<int>(AppendMarkupEscaped(buf, text ? text : "", true));
}

int PlainNode::XML2Txt(const char* text, char* buf) { return DecodeMarkup(text, buf, nullptr); }

int PlainNode::GetContentBin(CTxt& out) const {
  if (m_txtContent.IsEmpty()) {
    out.Empty();
    return 0;
  }
  std::string decoded(static_cast<std::size_t>(m_txtContent.GetLength()) + 1, '\0');
  std::size_t written = 0;
  const int steps = DecodeMarkup(m_txtContent, decoded.data(), &written);
  out.ReadFromRam(decoded.data(), static_cast<int>(written));
  if (written == 0) out.MakeEmpty();
  return steps;
}

}  // namespace karvel
