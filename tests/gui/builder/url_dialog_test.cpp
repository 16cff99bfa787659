// The builder library's URL dialog on the offscreen platform: typed into
// and confirmed through its buttons, each button calling back with its
// kind, a refused URL keeping the dialog open, and its picture showing
// the fields and the buttons.
#include "gui/builder/url_dialog.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "gui/builder/builder_library.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/test_pictures.h"

namespace {

// One call-back as record received it. The text is copied into a string, so the log does not
// depend on the dialog's own text after the call returns, and a null text is kept as "".
struct Call {
  int kind;
  std::string text;
};

// The log sits in a function-level static because record is a free function with no fixture to
// write to. It outlasts a single test, so SetUp empties it.
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
// What the call-back answers to kind 0, in order (then 0).
std::vector<int>& commitAnswers() {
  static std::vector<int> a;
  return a;
}

// Logs first and reacts afterwards, so a choose-file call is logged with the text the field held
// before it was replaced. A non-zero answer to kUrlCommit refuses the URL and keeps the dialog
// open, while 0 lets it close. Calls of other kinds get 0 and use up no queued answer.
int record(int kind, const char* text, win::HWND window) {
  calls().push_back({kind, text ? text : ""});
  EXPECT_TRUE(win::is_window(window));
  if (kind == kUrlChooseFile) builder_library().setUrlDialogText("chosen.htm");
  // The test for an empty queue must come before front(), which is undefined on an empty vector.
  if (kind != kUrlCommit || commitAnswers().empty()) return 0;
  int answer = commitAnswers().front();
  commitAnswers().erase(commitAnswers().begin());
  return answer;
}

win::HWND item(win::HWND dialog, int id) { return win::get_dlg_item(dialog, id); }
void click(win::HWND dialog, int id) { win::test::mouse_click(item(dialog, id), {5, 5}); }

// Takes only 'a' to 'z', since the key is counted from Key_A: 'p' gives Key_A + 15, which is
// Key_P. The click comes first so that the field has the focus when the keys arrive.
void type(win::HWND field, const std::string& text) {
  win::test::mouse_click(field, {5, 5});
  win::test::pump();
  for (char c : text)
    win::test::key_click(field, static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), Qt::NoModifier, QString(QChar(c)));
  win::test::pump();
}

std::string text_of(win::HWND window) {
  // One byte more than the length leaves room for the closing null. The resize to the number of
  // characters copied then drops it again, so an empty field gives an empty string.
  std::string text(static_cast<size_t>(win::get_window_text_length(window)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

QColor sys_color(int index) {
  win::COLORREF c = win::get_sys_color(index);
  return QColor(win::get_r_value(c), win::get_g_value(c), win::get_b_value(c));
}

class UrlDialogTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    calls().clear();
    commitAnswers().clear();
  }
  // Must be called before urlDialog, which does not return until the dialog closes: the action
  // runs from inside that dialog's own loop. The action is copied, but what it captures by
  // reference has to live until the dialog call is over.
  void whenShown(const char* title, std::function<void(win::HWND)> action) {
    win::test::schedule(win::get_tick_count() + 10, [title, action] {
      win::HWND dialog = win::find_window(nullptr, title);
      ASSERT_TRUE(dialog) << title;
      action(dialog);
      // By this time the dialog is normally gone, so the handle is tested before it is used. If it
      // is still showing, the Cancel click lets the blocked dialog call return.
      win::test::schedule(win::get_tick_count() + 1000, [title, dialog] {
        if (!win::is_window(dialog) || !win::is_window_visible(dialog)) return;
        ADD_FAILURE() << title << " is still open";
        click(dialog, win::IDCANCEL);
      });
    });
  }

  win::test::ManualClock clock;
};

TEST_F(UrlDialogTest, EachButtonCallsBackAndOkConfirms) {
  std::string afterChoose;
  bool openAfterRefusal = false;
  // One refusal is queued: the first OK gets 1 and the dialog stays, the second finds the queue
  // empty, gets 0 and closes it.
  commitAnswers() = {1};
  whenShown("Link URL", [&](win::HWND d) {
    EXPECT_EQ(text_of(item(d, UrlDialog::kUrlId)), "old.htm");
    EXPECT_EQ(text_of(item(d, UrlDialog::kTargetId)), "_top");
    // The buttons that keep the dialog open are taken by a pump; the last
    // click is left to the dialog's own loop.
    click(d, UrlDialog::kHotlistId);
    win::test::pump();
    click(d, UrlDialog::kChooseFileId);
    win::test::pump();
    afterChoose = text_of(item(d, UrlDialog::kUrlId));
    // Emptied first, so that the typed letters stand alone instead of joining "chosen.htm".
    win::set_window_text(item(d, UrlDialog::kUrlId), "");
    type(item(d, UrlDialog::kUrlId), "page");
    click(d, UrlDialog::kAddId);
    win::test::pump();
    click(d, UrlDialog::kOkId);  // refused by the call-back
    win::test::pump();
    openAfterRefusal = win::is_window_visible(d);
    click(d, UrlDialog::kOkId);
  });
  EXPECT_TRUE(builder_library().urlDialog(win::HWND(), "old.htm", "_top", false, record));
  EXPECT_EQ(afterChoose, "chosen.htm");
  EXPECT_TRUE(openAfterRefusal);
  std::string seen;
  for (const Call& c : calls()) seen += std::to_string(c.kind) + ":" + c.text + " ";
  // In click order: hot list (2), choose file (3, still with the old text), add (4), the refused
  // OK (0), then the accepted OK, which sends the URL as kind 0 and after it the target as kind 1.
  EXPECT_EQ(seen, "2:old.htm 3:old.htm 4:page 0:page 0:page 1:_top ");
  EXPECT_FALSE(win::find_window(nullptr, "Link URL"));
}

TEST_F(UrlDialogTest, CancelAndTheImageFormAskNoTarget) {
  // Starts as true so that the check below fails if the action never runs.
  bool targetShown = true;
  whenShown("Image URL", [&](win::HWND d) {
    targetShown = item(d, UrlDialog::kTargetId) != win::HWND();
    click(d, UrlDialog::kCancelId);
  });
  EXPECT_FALSE(builder_library().urlDialog(win::HWND(), "a.gif", nullptr, true, record));
  EXPECT_FALSE(targetShown);
  EXPECT_TRUE(calls().empty());

  whenShown("Image URL", [&](win::HWND d) { click(d, UrlDialog::kOkId); });
  EXPECT_TRUE(builder_library().urlDialog(win::HWND(), "a.gif", nullptr, true, record));
  // No answer is queued, so the single OK is accepted. Without a target field no call for a target
  // follows the commit.
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].kind, kUrlCommit);
}

TEST_F(UrlDialogTest, ThePictureShowsTheFieldsAndTheButtons) {
  QImage picture;
  std::vector<win::RECT> fields, buttons;
  whenShown("Link URL", [&](win::HWND d) {
    picture = win::test::grab(d);
    for (int id : {UrlDialog::kUrlId, UrlDialog::kTargetId}) {
      win::RECT r{};
      win::get_window_rect(item(d, id), &r);
      // Treats the rectangle as two points, hence the count of 2, and moves it from screen to
      // dialog coordinates, the ones used to read the picture.
      win::map_window_points(win::HWND(), d, reinterpret_cast<win::POINT*>(&r), 2);
      fields.push_back(r);
    }
    for (int id : {UrlDialog::kOkId, UrlDialog::kCancelId, UrlDialog::kHotlistId, UrlDialog::kChooseFileId,
                   UrlDialog::kAddId}) {
      win::RECT r{};
      win::get_window_rect(item(d, id), &r);
      win::map_window_points(win::HWND(), d, reinterpret_cast<win::POINT*>(&r), 2);
      buttons.push_back(r);
    }
    click(d, UrlDialog::kCancelId);
  });
  builder_library().urlDialog(win::HWND(), "", "", false, record);
  picture.save(QString::fromStdString(test_picture_path("url_dialog.png")));
  ASSERT_FALSE(picture.isNull());
  const QColor field = sys_color(win::COLOR_WINDOW);
  // Dark pixels of a label inside the rectangle.
  auto ink = [&](const win::RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (qGray(picture.pixel(x, y)) < 96) ++count;
    return count;
  };
  for (const win::RECT& r : fields) {
    ASSERT_GT(r.right - r.left, 100);
    // Empty fields: their inside is the window colour, without ink but the
    // caret's.
    EXPECT_EQ(QColor(picture.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2)), field);
    // The inset of 3 pixels on each side keeps the field's border out of the count.
    EXPECT_LT(ink({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}), 20);
  }
  // Starting at -1 lets the first button stand at the very top. The check relies on the ids above
  // being listed from the top of the column down.
  int previous = -1;
  for (const win::RECT& r : buttons) {
    EXPECT_GT(r.right - r.left, 20);
    // Each button shows its label.
    EXPECT_GT(ink(r), 10);
    // The buttons stand in a column, none over another.
    EXPECT_GE(r.top, previous);
    previous = r.bottom;
  }
}

}  // namespace
