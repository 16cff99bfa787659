// Page Down and Page Up on a long page of nested lists, through the keys:
// every screen shows text, the view moves on (and back) by a screen each
// time, and paging back the same number of times ends on the first screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/test_support.h"
#include "qv_test_paths.h"
#include "shell_fixture.h"
#include "document/tree/doc_location.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace shell_test;

constexpr int kPresses = 20;

// A table of contents of nested lists: 60 sections of 4 entries with 3
// points each, about 900 lines, more than 20 screens of the test frame.
std::string nested_list_page() {
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>Contents</TITLE></HEAD><BODY>\n<H1>Contents</H1>\n<UL>\n";
  for (int section = 1; section <= 60; ++section) {
    page += "<LI>Section " + std::to_string(section) + "\n<UL>\n";
    for (int entry = 1; entry <= 4; ++entry) {
      page += "<LI>Entry " + std::to_string(section) + "." + std::to_string(entry) + "\n<UL>\n";
      for (int point = 1; point <= 3; ++point)
        page += "<LI>Point " + std::to_string(section) + "." + std::to_string(entry) + "." + std::to_string(point) +
                " of the nested list</LI>\n";
      page += "</UL></LI>\n";
    }
    page += "</UL></LI>\n";
  }
  return page + "</UL>\n</BODY></HTML>\n";
}

// Rows of the picture with ink in them (text lines cross many rows).
int inked_rows(const QImage& picture) {
  int rows = 0;
  for (int y = 0; y < picture.height(); ++y) {
    int count = 0;
    for (int x = 0; x < picture.width() - 20; ++x) {
      QRgb c = picture.pixel(x, y);
      count += qRed(c) + qGreen(c) + qBlue(c) < 200;
    }
    rows += count > 2;
  }
  return rows;
}

// Where a screen starts: the first position the view shows.
struct ScreenStart {
  DocNode* node = nullptr;
  uint32_t offset = 0;
  bool operator==(const ScreenStart& other) const { return node == other.node && offset == other.offset; }
};

ScreenStart screen_start(DocView* window) {
  ScreenStart start;
  canvas_first_visible_position(window->mainView(), &start.node, &start.offset);
  return start;
}

TEST(Paging, PageDownAndUpShowEveryScreenAndComeBackToTheFirst) {
  close_all_windows();
  DocView* window = open_page(write_page("contents.htm", nested_list_page()));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "H1"));
  const ScreenStart first = screen_start(window);
  ASSERT_NE(first.node, nullptr);
  const QImage firstShot = grab_view(window);
  ASSERT_GT(inked_rows(firstShot), firstShot.height() / 4) << "the first screen shows text";

  // The screens Page Down shows, each starting further on; Page Up shows
  // them again in reverse, ending on the first.
  std::vector<ScreenStart> down{first};
  for (int press = 1; press <= kPresses; ++press) {
    SCOPED_TRACE("down " + std::to_string(press));
    press_key(Qt::Key_PageDown);
    const QImage shot = grab_view(window);
    EXPECT_GT(inked_rows(shot), shot.height() / 4) << "the screen shows text";
    ScreenStart now = screen_start(window);
    EXPECT_FALSE(now == down.back()) << "the view moved on";
    EXPECT_EQ(window->selection().node(), now.node) << "the caret goes to the screen's start";
    down.push_back(now);
    if (::testing::Test::HasFailure()) {
      shot.save(QString::fromStdString(test_picture_path("paging_down_failed.png")));
      return;
    }
  }
  for (int press = 1; press <= kPresses; ++press) {
    SCOPED_TRACE("up " + std::to_string(press));
    press_key(Qt::Key_PageUp);
    const QImage shot = grab_view(window);
    EXPECT_GT(inked_rows(shot), shot.height() / 4) << "the screen shows text";
    EXPECT_TRUE(screen_start(window) == down[static_cast<size_t>(kPresses - press)]) << "the screen Page Down showed";
    if (::testing::Test::HasFailure()) {
      shot.save(QString::fromStdString(test_picture_path("paging_up_failed.png")));
      return;
    }
  }
  EXPECT_TRUE(screen_start(window) == first) << "back on the first screen";
  close_all_windows();
}

// Columns of the picture's middle band with ink in them: how many dark
// pixels each column has between a quarter and three quarters of the height.
std::vector<int> inked_columns(const QImage& picture) {
  std::vector<int> columns(static_cast<size_t>(picture.width()), 0);
  for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      columns[static_cast<size_t>(x)] += qRed(c) + qGreen(c) + qBlue(c) < 200;
    }
  return columns;
}

// Bullets, rules and other drawn boxes are painted where the view shows
// them once it has scrolled: a list of like items looks the same, column
// for column, on the second screen as on the first.
TEST(Paging, DrawnBoxesShowOnScreensBelowTheFirst) {
  close_all_windows();
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>Items</TITLE></HEAD><BODY>\n<H1>Items</H1>\n<UL>\n";
  for (int item = 0; item < 300; ++item) page += "<LI>An item of the list</LI>\n";
  DocView* window = open_page(write_page("items.htm", page + "</UL>\n</BODY></HTML>\n"));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "H1"));
  const QImage first = grab_view(window);
  press_key(Qt::Key_PageDown);
  press_key(Qt::Key_PageDown);
  const QImage later = grab_view(window);
  ASSERT_FALSE(screen_start(window).node == nullptr);
  const std::vector<int> before = inked_columns(first), after = inked_columns(later);
  ASSERT_EQ(before.size(), after.size());
  int missing = 0;
  for (size_t x = 0; x + 20 < before.size(); ++x) missing += before[x] > 5 && after[x] == 0;
  EXPECT_EQ(missing, 0) << "columns inked on the first screen and empty on the third";
  if (::testing::Test::HasFailure()) later.save(QString::fromStdString(test_picture_path("paging_bullets.png")));
  close_all_windows();
}

}  // namespace
