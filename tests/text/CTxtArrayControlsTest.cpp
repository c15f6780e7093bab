// The control loaders of the Windows build against controls that the test
// makes itself: a hidden window holding a list box, a combo box and a list
// view with a header. (Elsewhere the loaders are not supported; see
// CTxtArrayLoadTest.)
#if defined(_WIN32)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"

namespace karvel {
namespace {

// A null text shows as "<null>", since a std::string cannot be built from a null pointer.
std::vector<std::string> Lines(const CTxtArray& arr) {
  std::vector<std::string> out;
  for (int i = 0; i < arr.GetSize(); ++i) out.emplace_back(arr.GetAtTxt(i) ? arr.GetAtTxt(i) : "<null>");
  return out;
}

// A hidden top-level window and child controls, destroyed with the object.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the list view and header classes; without this, creating a WC_LISTVIEWA window can
    // fail.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    // Parent of the test controls. It is created without WS_VISIBLE and stays hidden.
    top_ = CreateWindowExA(0, "STATIC", "karvel controls test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top_, nullptr);
  }
  void TearDown() override {
    // Destroying the parent also destroys its children, so tests do not free what Child() returns.
    // The handle is null when SetUp() stopped early.
    if (top_) DestroyWindow(top_);
  }
  // Needs top_ from SetUp(). The result may be null, so callers assert on it before sending
  // messages.
  HWND Child(const char* cls, DWORD style) {
    return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 300, 200, top_, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
  }
  HWND top_ = nullptr;
};

TEST_F(Controls, ListBoxItemsWithDataHeightAndSelection) {
  // LB_SETSEL works only on a multiple-selection box, hence LBS_EXTENDEDSEL. Without LBS_SORT the
  // items keep the order they were added in, so indexes 1 and 2 are beta and gamma.
  HWND box = Child("LISTBOX", LBS_EXTENDEDSEL | LBS_NOTIFY);
  ASSERT_NE(box, nullptr);
  for (const char* text : {"alpha", "beta", "gamma"})
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(box, LB_SETITEMDATA, 1, 0xBEEF);
  // Here the flag comes first and the item index second.
  SendMessageA(box, LB_SETSEL, TRUE, 2);
  // The height depends on the font in use, so it is asked for, not fixed in the test.
  const int height = static_cast<int>(SendMessageA(box, LB_GETITEMHEIGHT, 0, 0));
  const std::string h = std::to_string(height);
  CTxtArray arr;
  arr.Add("old");
  CTxt msg;
  EXPECT_EQ(arr.LoadFromLB(box, msg), 3);
  // Each field ends with a tab: text, item data as eight hex digits (0xBEEF gives 0000BEEF),
  // height, and "*" if selected. The line "old" is gone, so the load replaces the contents.
  EXPECT_EQ(Lines(arr), (std::vector<std::string>{"alpha\t00000000\t" + h + "\t\t", "beta\t0000BEEF\t" + h + "\t\t",
                                                  "gamma\t00000000\t" + h + "\t*\t"}));
  // Another class is refused by name.
  CTxtArray other;
  EXPECT_EQ(other.LoadFromLB(top_, msg), -1);
  CTxt want;
  want.Format("HWND %p not ListBox", static_cast<void*>(top_));
  EXPECT_STREQ(msg, want);
}

TEST_F(Controls, ComboBoxItemsMarkTheSelectedOne) {
  HWND combo = Child("COMBOBOX", CBS_DROPDOWNLIST);
  ASSERT_NE(combo, nullptr);
  for (const char* text : {"one", "two"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(combo, CB_SETITEMDATA, 0, 7);
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  CTxtArray arr;
  CTxt msg;
  EXPECT_EQ(arr.LoadFromCB(combo, msg), 2);
  EXPECT_EQ(Lines(arr), (std::vector<std::string>{"one\t00000007\t", "two\t00000000\t*\t"}));
  // A null combo box handle gives 0, not a negative code.
  EXPECT_EQ(arr.LoadFromCB(nullptr, msg), 0);
}

TEST_F(Controls, ListViewRowsHeaderAndSelection) {
  // Columns and their header belong to the report style.
  HWND view = Child(WC_LISTVIEWA, LVS_REPORT);
  ASSERT_NE(view, nullptr);
  const char* heads[] = {"Key", "Value"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 100;
    col.pszText = const_cast<char*>(heads[c]);
    SendMessageA(view, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
  }
  const char* rows[][2] = {{"k1", "v1"}, {"k2", "v2"}};
  for (int r = 0; r < 2; ++r) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<char*>(rows[r][0]);
    // Inserting sets only the first column; the second is set by LVM_SETITEMTEXTA, with the row in
    // wParam and the column in iSubItem.
    SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(rows[r][1]);
    SendMessageA(view, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
  }
  CTxtArray header;
  EXPECT_EQ(header.LoadLCHeader(reinterpret_cast<void*>(SendMessageA(view, LVM_GETHEADER, 0, 0))), 2);
  EXPECT_EQ(Lines(header), (std::vector<std::string>{"Key", "Value"}));

  CTxtArray arr;
  CTxt msg = "2";  // select the second row
  EXPECT_EQ(arr.LoadFromLC_PID(view, msg, 2), 2);
  // One line per row, with a bar after each column, the last one included.
  EXPECT_EQ(Lines(arr), (std::vector<std::string>{"k1|v1|", "k2|v2|"}));
  // Read back from the control: the load itself changed the selection, to index 1 and not index 0.
  EXPECT_EQ(SendMessageA(view, LVM_GETITEMSTATE, 1, LVIS_SELECTED) & LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(SendMessageA(view, LVM_GETITEMSTATE, 0, LVIS_SELECTED) & LVIS_SELECTED, 0);
  CTxtArray notView;
  EXPECT_EQ(notView.LoadFromLC_PID(top_, msg, 2), -1);
}

}  // namespace
}  // namespace karvel
#endif
