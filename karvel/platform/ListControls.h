// Reading the list controls of windows: combo boxes, list boxes, list view
// headers, and the list views of other processes through their memory.
// These exist only in the Windows build; elsewhere every call answers
// kListNotSupported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace karvel::platform {

// A window of the system, as an opaque handle (HWND on Windows).
using WindowHandle = void*;

enum : int {
  kListOk = 0,
  kListWrongClass = -1,    // the window is not of the class asked for
  kListNoProcess = -3,     // the owning process cannot be opened
  kListNotSupported = -9,  // no such controls on this platform
};

struct ListItem {
  std::string text;  // at most 99 characters
  std::uint32_t data = 0;
  int height = 0;
  bool selected = false;
};

// The items of a combo box. kListOk or kListNotSupported.
int ReadComboBox(WindowHandle hwnd, std::vector<ListItem>& out);
// The items of a list box: kListOk, kListWrongClass when the window's class
// is not "ListBox" (any case), kListNotSupported.
int ReadListBox(WindowHandle hwnd, std::vector<ListItem>& out);
// The item texts of a header control (at most 259 characters each).
int ReadHeader(WindowHandle hwnd, std::vector<std::string>& out);

// A list view ("SysListView32") of any process, read and written through
// blocks reserved in that process's memory, released with the object.
class RemoteListView {
 public:
  RemoteListView();
  ~RemoteListView();
  RemoteListView(const RemoteListView&) = delete;
  RemoteListView& operator=(const RemoteListView&) = delete;

  // Checks the class and opens the process `pid` (0: the window's owner,
  // `pid` then receives it, and stays 0 with `noPid` set when the system
  // cannot tell). kListOk, kListWrongClass, kListNoProcess or kListNotSupported.
  int Open(WindowHandle hwnd, unsigned& pid, bool& noPid);
  // The number of rows the control reports.
  int ItemCount() const;
  // The text of row `row`, column `col`, at most `maxChars` characters.
  std::string CellText(int row, int col, int maxChars);
  // Selects or deselects row `row`.
  void Select(int row, bool selected);
  // Writes `text` into the cell; the control's answer, with the bytes put
  // into the process in `written`.
  int SetCellText(int row, int col, const std::string& text, long& written);

 private:
  struct Impl;  // the window, the process and the remote block
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace karvel::platform
