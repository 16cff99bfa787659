// Resizing the main window: the maximised document window follows the
// frame's client area, larger and smaller, and its page is drawn to the
// new edges: none of the empty client area shows beside it.
#include <gtest/gtest.h>

#include <string>

#include <QWidget>

#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

// The colour shown in the client at a point near its right edge, halfway
// down (left of the page's scroll bar): the page's white when the
// document window reaches there, the client's own grey when it does not.
QRgb colour_near_right_edge(win::HWND client) {
  QImage shot = win::test::grab(main_window());
  win::RECT r;
  win::get_client_rect(client, &r);
  win::POINT at{r.right - 30, r.bottom / 2};
  win::map_window_points(client, main_window(), &at, 1);
  return shot.pixel(at.x, at.y) & 0xFFFFFF;
}

TEST(FrameResize, TheMaximisedDocumentWindowFollowsTheFrame) {
  close_all_windows();
  DocView* window = open_page(copy_sample("resize.htm"));
  ASSERT_NE(window, nullptr);
  win::HWND child = window->frame()->handle();
  ASSERT_TRUE(win::is_zoomed(child));
  struct Size {
    int width, height;
  };
  for (const Size& size : {Size{1100, 800}, Size{640, 480}, Size{900, 700}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    win::set_window_pos(main_window(), win::HWND(), 0, 0, size.width, size.height, win::SWP_NOZORDER);
    pump();
    win::RECT client, inside;
    win::get_client_rect(mdi_client(), &client);
    win::get_client_rect(child, &inside);
    EXPECT_EQ(inside.right, client.right);
    EXPECT_EQ(inside.bottom, client.bottom);
    EXPECT_TRUE(win::is_zoomed(child));
    EXPECT_EQ(colour_near_right_edge(mdi_client()), 0xFFFFFFu) << "the page, not the empty client";
    // The page fills the new width: the pane is as wide as the window.
    ViewWindow* view = window->mainView();
    win::RECT pane;
    win::get_client_rect(view->handle(), &pane);
    EXPECT_EQ(pane.right, inside.right);
    EXPECT_GT(ink(grab_view(window)), 500);
  }
  close_all_windows();
}

}  // namespace

namespace {

// Tiling windows that were maximised gives each its sunken edge around the
// whole of its client area, drawn anew: no piece of it is left from the
// sizes the window passed through (a dark line along part of an edge).
TEST(FrameResize, TiledWindowsDrawTheirWholeEdge) {
  NextWindowsMaximised after;
  close_all_windows();
  DocView* first = open_page(copy_sample("edge1.htm"));
  DocView* second = open_page(copy_sample("edge2.htm"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(win::is_zoomed(second->frame()->handle()));
  win::post_message(main_window(), win::WM_COMMAND, 273, 0);  // Window > Tile Vertically
  pump();
  auto colour = [](int index) {
    win::COLORREF c = win::get_sys_color(index);
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)) &
           0xFFFFFF;
  };
  const QRgb dark = colour(win::COLOR_3DDKSHADOW);
  const QRgb shadow = colour(win::COLOR_BTNSHADOW);
  for (DocView* window : {first, second}) {
    win::HWND frame = window->frame()->handle();
    ASSERT_FALSE(win::is_zoomed(frame));
    QImage shot = win::test::grab(main_window());
    win::RECT r;
    win::get_client_rect(frame, &r);
    // The outer and inner lines of the left edge, from top to bottom.
    auto shown = [&](int x, int y) {
      win::POINT at{x, y};
      win::client_to_screen(frame, &at);
      QPoint in_shot = win::test::widget(main_window())->mapFromGlobal(QPoint(at.x, at.y));
      return shot.pixel(in_shot) & 0xFFFFFF;
    };
    int wrong = 0;
    for (int y = 2; y < r.bottom - 2; ++y)
      if (shown(0, y) != shadow || shown(1, y) != dark) ++wrong;
    EXPECT_EQ(wrong, 0) << window->title();
  }
  close_all_windows();
}

}  // namespace
