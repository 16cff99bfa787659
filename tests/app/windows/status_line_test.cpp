// The status line at the bottom of the main frame: field widths from the
// texts, opaque redraws, progress texts switched off, the frame's layout.
#include "app/windows/status_line.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

#include "app/windows/status_frame.h"
#include "platform/qt/device_context.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_geometry.h"
#include "tests/app/windows/main_frame_fixture.h"

namespace {

using namespace win;

QRgb sys_rgb(int index) {
  COLORREF c = get_sys_color(index);
  return qRgb(get_r_value(c), get_g_value(c), get_b_value(c));
}

// The width of the text in a 10-point "Helv" font, measured on its own.
int measured(const char* text) {
  LOGFONT lf;
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Helv");
  HFONT font = create_font_indirect(lf);
  HDC dc = get_dc(HWND());
  HFONT old = select_object(dc, font);
  SIZE size{};
  get_text_extent_point(dc, text, static_cast<int>(std::strlen(text)), size);
  select_object(dc, old);
  release_dc(HWND(), dc);
  delete_object(font);
  return size.cx;
}

class StatusLineTest : public MainFrameFixture {
 protected:
  QImage strip() {
    test::pump();
    QImage all = test::picture(window_);
    int h = status_line_height();
    return all.copy(0, all.height() - h, all.width(), h);
  }
  // Pixels in the columns [left, right) of the text rows that are not the
  // button face.
  static int inked(const QImage& strip, int left, int right) {
    int count = 0;
    QRgb face = sys_rgb(COLOR_BTNFACE);
    for (int y = 4; y < strip.height() - 3; ++y)
      for (int x = left; x < right; ++x) count += strip.pixel(x, y) != face;
    return count;
  }
};

TEST_F(StatusLineTest, FieldsAreATenthWiderThanTheirTexts) {
  const char* const texts[] = {"", "i", "Rules Checking: On", "Opening...", "WWWWWWWWWWWWWWWWWWWWWWWWW"};
  for (const char* text : texts) {
    frame_->setStatusText(text);
    frame_->setProgressText(text);
    int expected = measured(text) * 11 / 10;
    EXPECT_EQ(status_line_field_width(0), expected) << text;
    EXPECT_EQ(status_line_field_width(1), expected) << text;
    EXPECT_STREQ(status_line_text(0), text);
  }
  // The line: the font's height (13 + 2 leading in DejaVu's metrics at
  // most) plus 7 border units.
  EXPECT_GE(status_line_height(), 13 + 7);
  EXPECT_LE(status_line_height(), 18 + 7);
}

TEST_F(StatusLineTest, TheFrameKeepsTheLineBelowTheMdiClient) {
  RECT client;
  get_client_rect(window_, &client);
  RECT mdi;
  get_window_rect(mdi_client_window(), &mdi);
  POINT bottom{mdi.right, mdi.bottom};
  screen_to_client(window_, &bottom);
  EXPECT_EQ(bottom.y, client.bottom - status_line_height() - 2);
}

TEST_F(StatusLineTest, AShorterTextLeavesNothingOfTheLongerOne) {
  frame_->setStatusText("Rules Checking: Off (and a long explanation)");
  int longWidth = status_line_field_width(0);
  QImage before = strip();
  int right = before.width() - 9;
  frame_->setStatusText("On");
  int shortWidth = status_line_field_width(0);
  ASSERT_LT(shortWidth, longWidth);
  QImage after = strip();
  // Where only the longer text stood: ink before, the plain face now.
  EXPECT_GT(inked(before, right - longWidth + 2, right - shortWidth - 1), 20);
  EXPECT_EQ(inked(after, right - longWidth, right - shortWidth - 1), 0);
  EXPECT_GT(inked(after, right - shortWidth, right), 5);
  // The panel's edges around the fields.
  EXPECT_EQ(after.pixel(20, 3), sys_rgb(COLOR_BTNSHADOW));
  EXPECT_EQ(after.pixel(8, 10), sys_rgb(COLOR_BTNSHADOW));
  EXPECT_EQ(after.pixel(20, after.height() - 2), sys_rgb(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(after.pixel(after.width() - 9, 10), sys_rgb(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(after.pixel(4, 10), sys_rgb(COLOR_BTNFACE));
}

TEST_F(StatusLineTest, ProgressTextsStopWhileStatusMessagesAreDisabled) {
  frame_->setProgressText("Opening...");
  EXPECT_GT(inked(strip(), 9, 9 + status_line_field_width(1)), 10);
  disable_status_messages();
  frame_->setProgressText("Parsing a long document...");
  frame_->setStatusText("Rules Checking: On");
  EXPECT_STREQ(status_line_text(1), "Opening...");
  QImage shown = strip();
  enable_status_messages();
  // The old progress text stays; the longer new one never came.
  int oldWidth = status_line_field_width(1);
  EXPECT_GT(inked(shown, 9, 9 + oldWidth), 10);
  EXPECT_EQ(inked(shown, 9 + oldWidth + 1, 9 + measured("Parsing a long document...")), 0);
  int statusWidth = status_line_field_width(0);
  EXPECT_GT(inked(shown, shown.width() - 9 - statusWidth, shown.width() - 9), 10);
  frame_->setProgressText("");
  EXPECT_EQ(inked(strip(), 9, 9 + oldWidth), 0);
}

TEST_F(StatusLineTest, ShowProgressTextNeedsAMainFrame) {
  show_progress_text("Saving...");
  EXPECT_EQ(frame_->progressText(), "Saving...");
  destroy_window(window_);
  show_progress_text("after");  // no frame: nothing
  EXPECT_EQ(main_frame(), nullptr);
  EXPECT_EQ(status_line_height(), 0);
}

}  // namespace
