// Notice boxes as a person meets them: the box is open while the test
// looks at it and clicks one of its buttons (from a timer inside the
// modal run).
#include "gui/toolkit/notice_box.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <functional>

#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/fonts.h"
#include "platform/qt/painting.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "platform/qt/messages.h"
#include "tests/gui/gui_fixture.h"

namespace {

// The timer callback is a plain function and can't capture anything, so the test's look and the
// timer's id reach it through these two globals.
std::function<void(win::HWND)> while_open;
uintptr_t timer_id = 0;

// Fires every 10 ms and returns until a visible dialog is found. The timer is stopped before the
// look runs, so a click that handles further messages can't start the look a second time.
void look_at_box(win::HWND, win::UINT, uintptr_t, win::DWORD) {
  win::HWND box = win::find_window(win::kDialogClassName, nullptr);
  if (!box || !win::is_window_visible(box)) return;
  win::kill_timer(win::HWND(), timer_id);
  while_open(box);
}

// Runs the box with `look` called once it is shown.
int run_box(std::function<int()> show, std::function<void(win::HWND)> look) {
  // Both the look and the timer must be in place before show(), which doesn't return until the box
  // is closed. The look therefore has to click a button, or the test would hang.
  while_open = std::move(look);
  timer_id = win::set_timer(win::HWND(), 0, 10, look_at_box);
  return show();
}

// The window rectangle is in screen coordinates, so both corners are converted to the dialog's
// client area, where the layout is defined.
win::RECT client_rect_of(win::HWND dialog, int id) {
  win::HWND c = win::get_dlg_item(dialog, id);
  win::RECT r;
  win::get_window_rect(c, &r);
  win::POINT tl{r.left, r.top};
  win::POINT br{r.right, r.bottom};
  win::screen_to_client(dialog, &tl);
  win::screen_to_client(dialog, &br);
  return {tl.x, tl.y, br.x, br.y};
}

// Measures with the toolkit's font so the expected layout follows the fonts installed. The old
// font is selected back before the context is released.
int line_height() {
  win::HDC dc = win::get_dc(win::HWND());
  win::HFONT old = win::select_object(dc, toolkit_font());
  win::SIZE size;
  win::get_text_extent_point(dc, "H", 1, size);
  win::select_object(dc, old);
  win::release_dc(win::HWND(), dc);
  return size.cy;
}

class NoticeBoxTest : public guitest::GuiTest {};

}  // namespace

// The answer is the button's place, not its control id: 1 gives 1, 303 gives 2 and 2 gives 3. The
// last button answers 3 even in a box without a middle one.
TEST_F(NoticeBoxTest, ButtonsAnswerTheirNumbers) {
  struct Case {
    bool three;
    int clicked;
    int answer;
  } cases[] = {{false, 1, 1}, {false, 2, 3}, {true, 1, 1}, {true, 303, 2}, {true, 2, 3}};
  for (const Case& c : cases) {
    bool had_middle = false;
    int answer = run_box(
        [&] {
          return c.three ? show_notice3(0, "Question", "Go on?", "Yes", "Maybe", "No")
                         : show_notice(0, "Question", "Go on?", "Yes", "No");
        },
        [&](win::HWND box) {
          // Has to be looked up while the box is open, since its controls are gone once run_box
          // returns.
          had_middle = static_cast<bool>(win::get_dlg_item(box, 303));
          win::test::mouse_click(win::get_dlg_item(box, c.clicked), {5, 5});
        });
    EXPECT_EQ(answer, c.answer) << c.clicked;
    EXPECT_EQ(had_middle, c.three);
  }
}

TEST_F(NoticeBoxTest, LayoutAroundAThreeLineTextWithTheWarningIcon) {
  win::RECT text{};
  win::RECT icon{};
  QImage shown;
  // Null for the caption and the first button brings in the defaults "Notice" and "OK", which the
  // look checks before it closes the box with button 2.
  int answer = run_box([] { return show_notice(0, nullptr, "One\nTwo lines\nThree", nullptr, nullptr); },
                       [&](win::HWND box) {
                         text = client_rect_of(box, kNoticeText);
                         icon = client_rect_of(box, kNoticeIcon);
                         char caption[32] = {};
                         win::get_window_text(box, caption, sizeof caption);
                         EXPECT_STREQ(caption, "Notice");
                         char first[16] = {};
                         win::get_window_text(win::get_dlg_item(box, 1), first, sizeof first);
                         EXPECT_STREQ(first, "OK");
                         shown = win::test::grab(box);
                         win::test::mouse_click(win::get_dlg_item(box, 2), {5, 5});
                       });
  EXPECT_EQ(answer, 3);
  // Three lines plus 5 pixels. The 32-pixel icon is centred on that height: with lines of 16
  // pixels h is 53, and the icon's top is 10 + 21 / 2 = 20.
  int h = 3 * line_height() + 5;
  EXPECT_EQ(text.bottom - text.top, h);
  EXPECT_EQ(text.left, 52);
  EXPECT_EQ(text.top, 10);
  EXPECT_EQ(icon.left, 10);
  EXPECT_EQ(icon.top, 10 + (h - 32) / 2);
  // The picture is saved only when the environment variable names a directory; the checks don't
  // depend on it.
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) shown.save(QString(dir) + "/notice.png");
  ASSERT_FALSE(shown.isNull());
  // The button face around, the warning icon's yellow inside its place
  // (the desktop theme's icon shades it towards orange).
  EXPECT_EQ(shown.pixel(3, 3) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown.pixel(5, icon.top + 16) & 0xFFFFFF, 0xC0C0C0u);
  int yellow = 0;
  for (int y = icon.top; y < icon.top + 32; ++y)
    for (int x = 10; x < 42; ++x) {
      QColor c(shown.pixel(x, y));
      // The limits are wide enough to count orange shades as well, and 50 of the icon's 1024
      // pixels are enough.
      yellow += c.red() > 200 && c.green() > 120 && c.blue() < 100;
    }
  EXPECT_GT(yellow, 50);
}

// Null text counts as no characters. The three ctl3d calls have no result to compare, so the test
// asks only that they return, even for a null window.
TEST(NoticeHelpers, CountCharAndTheThreeDLibraryCalls) {
  EXPECT_EQ(count_char("a b c", ' '), 2);
  EXPECT_EQ(count_char("abc", ' '), 0);
  EXPECT_EQ(count_char(nullptr, ' '), 0);
  ctl3d_register();
  ctl3d_subclass_dialog(win::HWND(), 0);
  ctl3d_unregister();
}
