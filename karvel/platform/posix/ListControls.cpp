#include "karvel/platform/ListControls.h"

namespace karvel::platform {

int ReadComboBox(WindowHandle, std::vector<ListItem>& out) {
  out.clear();
  return kListNotSupported;
}

int ReadListBox(WindowHandle, std::vector<ListItem>& out) {
  out.clear();
  return kListNotSupported;
}

int ReadHeader(WindowHandle, std::vector<std::string>& out) {
  out.clear();
  return kListNotSupported;
}

struct RemoteListView::Impl {};

RemoteListView::RemoteListView() = default;
RemoteListView::~RemoteListView() = default;
int RemoteListView::Open(WindowHandle, unsigned&, bool&) { return kListNotSupported; }
int RemoteListView::ItemCount() const { return 0; }
std::string RemoteListView::CellText(int, int, int) { return {}; }
void RemoteListView::Select(int, bool) {}
int RemoteListView::SetCellText(int, int, const std::string&, long& written) {
  written = 0;
  return 0;
}

}  // namespace karvel::platform
