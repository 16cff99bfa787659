/*
 * Drives a header control through its messages and through simulated mouse input. The fixture puts
 * three 100-pixel columns in a header whose parent's window procedure stores each WM_NOTIFY in a
 * shared list, and the drag test reads that list after pumping the queue. SetUp empties the list,
 * so nothing carries over from an earlier test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_log.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/header_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

struct Heard {
  UINT code;
  int item;
  int width;  // -1 without an item record
};
std::vector<Heard> heard;

LRESULT header_parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    // Reading every WM_NOTIFY as NMHEADER relies on the header being the parent's one child; its
    // id, 3, must arrive both in wparam and in the record.
    auto* nm = reinterpret_cast<NMHEADER*>(lparam);
    EXPECT_EQ(wparam, 3u);
    EXPECT_EQ(nm->hdr.idFrom, 3u);
    heard.push_back({nm->hdr.code, nm->iItem, nm->pitem ? nm->pitem->cxy : -1});
    return 0;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

class HeaderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    heard.clear();
    parent = create_window(0, test_class("HeaderParent", header_parent_proc), "Header",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 200, HWND(), HMENU(), kInstance, nullptr);
    header = create_window(0, "SYSHEADER32", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 24, parent, HMENU(3), kInstance,
                           nullptr);
    for (const char* title : {"Name", "Size", "Kind"}) {
      HDITEM item;
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      item.pszText = const_cast<char*>(title);
      item.cxy = 100;
      item.fmt = HDF_STRING | HDF_LEFT;
      // Index 99 is past the end, so each item is appended and the columns keep the order of the
      // list.
      send_message(header, HDM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&item));
    }
    test::pump();
  }
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  HWND parent, header;
};

TEST_F(HeaderTest, ItemsKeepTextWidthAndFormat) {
  EXPECT_EQ(send_message(header, HDM_GETITEMCOUNT, 0, 0), 3);
  char text[8];
  HDITEM item;
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = text;
  item.cchTextMax = 3;
  ASSERT_TRUE(send_message(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Si");  // cut to the buffer
  EXPECT_EQ(item.cxy, 100);
  EXPECT_EQ(item.fmt, HDF_STRING | HDF_LEFT);
  // Three items less one leaves two, so index 2 is out of range below although it was valid
  // before.
  EXPECT_EQ(send_message(header, HDM_DELETEITEM, 0, 0), 1);
  EXPECT_EQ(send_message(header, HDM_DELETEITEM, 5, 0), 0);
  EXPECT_FALSE(send_message(header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(send_message(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(HeaderTest, ADraggedDividerAndAClickAreReported) {
  test::mouse_press(header, {100, 10});
  // The divider at x = 100 moves by 40, so the first column grows to 140 and the click at 200
  // falls in the second.
  test::mouse_move(header, {140, 10});
  test::mouse_release(header, {140, 10});
  test::pump();
  test::mouse_click(header, {200, 10});
  test::pump();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, HDN_ITEMCHANGED);
  EXPECT_EQ(heard[0].item, 0);
  EXPECT_EQ(heard[0].width, 140);
  // The codes are negative numbers kept in an unsigned field, hence the casts before comparing.
  EXPECT_EQ(static_cast<int>(heard[0].code), -301);
  EXPECT_EQ(static_cast<int>(heard[1].code), -302);
  EXPECT_EQ(heard[1].item, 1);  // the second column now spans 140 to 240
}

}  // namespace
}  // namespace qvtest
