#include "karvel/platform/ListControls.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

namespace karvel::platform {

namespace {

constexpr int kItemText = 100;     // item texts are cut to 99 characters
constexpr int kRemoteText = 1000;  // text area reserved in the other process

HWND W(WindowHandle h) { return static_cast<HWND>(h); }

bool HasClass(HWND h, const char* cls) {
  char name[256] = {};
  GetClassNameA(h, name, sizeof name);
  return lstrcmpiA(name, cls) == 0;
}

// An item text read without overrunning: long texts are read whole, then cut.
template <UINT kLenMsg, UINT kTextMsg>
std::string ItemText(HWND h, int i) {
  const LRESULT len = SendMessageA(h, kLenMsg, static_cast<WPARAM>(i), 0);
  if (len <= 0) return {};
  std::vector<char> buf(static_cast<std::size_t>(len) + 2, '\0');
  SendMessageA(h, kTextMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
  std::string s(buf.data());
  if (s.size() > kItemText - 1) s.resize(kItemText - 1);
  return s;
}

}  // namespace

int ReadComboBox(WindowHandle hwnd, std::vector<ListItem>& out) {
  out.clear();
  const HWND h = W(hwnd);
  const int count = static_cast<int>(SendMessageA(h, CB_GETCOUNT, 0, 0));
  const int sel = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
  for (int i = 0; i < count; ++i) {
    ListItem item;
    item.text = ItemText<CB_GETLBTEXTLEN, CB_GETLBTEXT>(h, i);
    item.data = static_cast<std::uint32_t>(SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    item.selected = i == sel;
    out.push_back(std::move(item));
  }
  return kListOk;
}

int ReadListBox(WindowHandle hwnd, std::vector<ListItem>& out) {
  out.clear();
  const HWND h = W(hwnd);
  if (!HasClass(h, "ListBox")) return kListWrongClass;
  const int count = static_cast<int>(SendMessageA(h, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    ListItem item;
    item.text = ItemText<LB_GETTEXTLEN, LB_GETTEXT>(h, i);
    item.data = static_cast<std::uint32_t>(SendMessageA(h, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    item.height = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    item.selected = SendMessageA(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    out.push_back(std::move(item));
  }
  return kListOk;
}

int ReadHeader(WindowHandle hwnd, std::vector<std::string>& out) {
  out.clear();
  const HWND h = W(hwnd);
  const int count = static_cast<int>(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char buf[260] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf - 1;
    SendMessageA(h, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    out.emplace_back(buf);
  }
  return kListOk;
}

struct RemoteListView::Impl {
  HWND hwnd = nullptr;
  HANDLE process = nullptr;
  char* remote = nullptr;  // an item description, then the text area
  ~Impl() {
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (process) CloseHandle(process);
  }
};

RemoteListView::RemoteListView() = default;
RemoteListView::~RemoteListView() = default;

int RemoteListView::Open(WindowHandle hwnd, unsigned& pid, bool& noPid) {
  noPid = false;
  m_pImpl = std::make_unique<Impl>();
  Impl& m = *m_pImpl;
  m.hwnd = W(hwnd);
  if (!HasClass(m.hwnd, "SysListView32")) return kListWrongClass;
  if (pid == 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(W(hwnd), &owner);
    pid = owner;
    noPid = owner == 0;
  }
  const DWORD rights = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION;
  m.process = OpenProcess(rights, FALSE, pid);
  if (!m.process) return kListNoProcess;
  m.remote = static_cast<char*>(
      VirtualAllocEx(m.process, nullptr, sizeof(LVITEMA) + kRemoteText, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  return m.remote ? kListOk : kListNoProcess;
}

int RemoteListView::ItemCount() const {
  return m_pImpl ? static_cast<int>(SendMessageA(m_pImpl->hwnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string RemoteListView::CellText(int row, int col, int maxChars) {
  if (!m_pImpl || !m_pImpl->remote) return {};
  if (maxChars > kRemoteText - 1) maxChars = kRemoteText - 1;
  const HANDLE proc = m_pImpl->process;
  char* remoteText = m_pImpl->remote + sizeof(LVITEMA);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = col;
  item.pszText = remoteText;
  item.cchTextMax = maxChars;
  SIZE_T done = 0;
  WriteProcessMemory(proc, m_pImpl->remote, &item, sizeof item, &done);
  SendMessageA(m_pImpl->hwnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(m_pImpl->remote));
  // The control may answer with a text of its own instead of filling ours.
  LVITEMA back{};
  ReadProcessMemory(proc, m_pImpl->remote, &back, sizeof back, &done);
  std::vector<char> buf(static_cast<std::size_t>(maxChars) + 1, '\0');
  ReadProcessMemory(proc, back.pszText ? back.pszText : remoteText, buf.data(), static_cast<SIZE_T>(maxChars), &done);
  buf[static_cast<std::size_t>(maxChars)] = '\0';
  return std::string(buf.data());
}

void RemoteListView::Select(int row, bool selected) {
  if (!m_pImpl || !m_pImpl->remote) return;
  LVITEMA item{};
  item.stateMask = 15;
  item.state = selected ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  SIZE_T done = 0;
  WriteProcessMemory(m_pImpl->process, m_pImpl->remote, &item, sizeof item, &done);
  SendMessageA(m_pImpl->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(m_pImpl->remote));
}

int RemoteListView::SetCellText(int row, int col, const std::string& text, long& written) {
  written = 0;
  if (!m_pImpl || !m_pImpl->remote) return 0;
  const HANDLE proc = m_pImpl->process;
  char* remoteText = m_pImpl->remote + sizeof(LVITEMA);
  const std::string cut = text.substr(0, kRemoteText - 1);
  SIZE_T done = 0;
  WriteProcessMemory(proc, remoteText, cut.c_str(), cut.size() + 1, &done);
  written = static_cast<long>(done);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = col;
  item.pszText = remoteText;
  WriteProcessMemory(proc, m_pImpl->remote, &item, sizeof item, &done);
  return static_cast<int>(SendMessageA(m_pImpl->hwnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                                       reinterpret_cast<LPARAM>(m_pImpl->remote)));
}

}  // namespace karvel::platform
