// Script dialog windows, radio groups and the button-choice box: the
// identifiers scripts name items by and their error texts, the value of a
// group of radio entries, and the notice box of scripts as a person meets
// it (open while the test looks at it and clicks a button from a timer
// inside its modal run).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/find_replace_dialog.h"
#include "gui/toolkit/button_choice_dialog.h"
#include "gui/toolkit/choice_button_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/radio_group_item.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/util.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/painting.h"
#include "platform/qt/test_support.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "scripting/script_dialog_window.h"
#include "scripting_fixture.h"

namespace {

// The script class's side of the window, small: items made by symbols.
class TestDialog : public ScriptDialogWindow {
 public:
  TestDialog() : ScriptDialogWindow("Test", false, false, false) {}

  // The id findDialogItem gives the symbol.
  int32_t idOf(const char* name, bool mustExist) {
    // The lookup reads its symbol from an argument cursor, so the name is wrapped in a one-element
    // list as a script call would pass it. With mustExist false a new symbol is given an id; with
    // true a symbol without an item raises an error, so such a call belongs inside raised_text.
    Cell* arguments = list1(intern(name));
    ArgCursor cursor("test-method", arguments);
    return findDialogItem(cursor, mustExist);
  }
  // The name is given its id first and the field is created with that id, which is how a later
  // lookup by the same symbol reaches the field.
  void newEditText(const char* name) { new_edit_text_at(this, idOf(name, false), "Name:", 10, -1, -1); }
  // The order of the entries matters: an entry's place in the list, from 0, is the value the group
  // answers when that entry is checked. The empty bitmap handle makes these entries text only.
  RadioGroupItem* newRadioGroup(const char* name, std::vector<const char*> entries) {
    RadioGroupItem* group = new_radio_group_at(this, idOf(name, false), "Size:", -1, -1);
    for (const char* entry : entries) group->addChoice(entry, win::HBITMAP());
    return group;
  }
};

// The error text a lookup raised, or "" when it raised none.
std::string raised_text(const std::function<void()>& lookup) {
  std::string text;
  // The second function runs only when the lookup raised an error, so the text stays empty after a
  // lookup that succeeds.
  catch_frame(lookup, [&] {
    Cell* report = current_error_report();
    // (INVARGS "psi" primitive object extra)
    Cell* extra = car(cdr(cdr(cdr(cdr(report)))));
    // The result joins the error's symbol and the extra text, as in "INVARGS: The dialog does not
    // contain...". The length is passed explicitly, so the text does not depend on a closing null.
    text = std::string(symbol_name(car(report))) + ": " + std::string(string_bytes(extra), static_cast<size_t>(string_length(extra)));
    // The failure has been turned into text by now; clearing it keeps it from staying pending when
    // the next case runs.
    set_pending_failure(nullptr);
  });
  return text;
}

TEST(ScriptDialogWindow, NewSymbolsTakeIdsFrom500AndKeepThem) {
  scripting_test::start();
  TestDialog d;
  // This symbol is reserved: it answers -1 and uses up no id, so the first ordinary symbol still
  // gets 500.
  EXPECT_EQ(d.idOf("no-control", false), -1);
  EXPECT_EQ(d.idOf("first", false), 500);
  EXPECT_EQ(d.idOf("first", false), 500);
  EXPECT_EQ(d.idOf("second", false), 501);
  EXPECT_EQ(d.identifierOf(501), intern("second"));
  EXPECT_EQ(d.identifierOf(-1), intern("no-control"));
  // Only 500 and 501 have been given out, so 502 has no symbol and answers false rather than an
  // error.
  EXPECT_EQ(d.identifierOf(502), Pfalse);
  EXPECT_EQ(d.registryIndex(), -1) << "no main frame in a batch run";
}

TEST(ScriptDialogWindow, LookupAndKindErrorTexts) {
  scripting_test::start();
  TestDialog d;
  d.newEditText("name");
  d.idOf("unplaced", false);  // known, but no item has its id
  // The lookups are stored as functions and run one by one inside raised_text, because calling
  // them while the table is built would raise their errors outside any catch frame.
  const struct {
    const char* what;
    std::function<void()> lookup;
    const char* text;
  } cases[] = {
      {"never used", [&] { d.idOf("ghost", true); },
       "INVARGS: The dialog does not contain an item with identifier ghost."},
      {"without an item", [&] { d.idOf("unplaced", true); },
       "INVARGS: The dialog does not contain an item with identifier unplaced."},
      {"a list asked of a text field",
       [&] {
         Cell* arguments = list1(intern("name"));
         ArgCursor cursor("get-list-rows", arguments);
         d.checkControlKind(cursor, item_type::kList, true);
       },
       "INVARGS: Expected control of type list but name has type check."},
      {"the right kind",
       [&] {
         Cell* arguments = list1(intern("name"));
         ArgCursor cursor("set-text-input-length", arguments);
         // This expectation runs inside raised_text, so the case checks two things: an item is
         // answered, and no error is raised.
         EXPECT_NE(d.checkControlKind(cursor, item_type::kEditText, true), nullptr);
       },
       ""},
      {"another kind, not required",
       [&] {
         Cell* arguments = list1(intern("name"));
         ArgCursor cursor("get-list-rows", arguments);
         // With the last argument false, a field of another kind answers null where the same
         // question with true raises the error two cases above.
         EXPECT_EQ(d.checkControlKind(cursor, item_type::kList, false), nullptr);
       },
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(raised_text(c.lookup), c.text) << c.what;
  // The failed lookups have not disturbed the ids: the text field, first to be named, still has
  // 500.
  EXPECT_EQ(d.idOf("name", true), 500);
}

TEST(ScriptDialogWindow, KindNames) {
  // The names are not unique: 40 and 41 are both "toggle", and 32 and 42 are both "choice", so a
  // name cannot be turned back into a kind. The numbers 35 and 44 check the answer for kinds
  // without a name.
  const struct {
    int32_t kind;
    const char* name;
  } kinds[] = {{30, "button"}, {31, "checkbox"}, {32, "choice"}, {33, "label"},     {34, "list"},
               {36, "slider"}, {37, "stack"},    {38, "edit stack"}, {39, "check"}, {40, "toggle"},
               {41, "toggle"}, {42, "choice"},   {35, "unknown"}, {44, "unknown"}};
  for (const auto& k : kinds) EXPECT_STREQ(dialog_item_kind_name(k.kind), k.name) << k.kind;
}

TEST(RadioGroup, NoneCheckedAnswersTheEntryCountAndSettingChecksOne) {
  scripting_test::start();
  TestDialog d;
  RadioGroupItem* group = d.newRadioGroup("size", {"Small", "Medium", "Large"});
  EXPECT_EQ(group->typeCode(), 42);
  // Nothing is checked yet, and the group answers 3, one past the last entry's index, so "none"
  // cannot be confused with entry 0.
  EXPECT_EQ(group->value(-1), 3);
  group->setValue(1, -1);
  std::vector<int32_t> checks;
  for (int i = 0; i < 3; ++i) checks.push_back(group->box(i)->value(-1));
  EXPECT_EQ(checks, (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(group->value(-1), 1);
  EXPECT_EQ(group->box(0)->typeCode(), 32);
  // Setting the entry count is the reverse of reading it: 3 names no entry, and the group answers
  // 3 again although entry 1 was checked before.
  group->setValue(3, -1);
  EXPECT_EQ(group->value(-1), 3);
}

// ---- boxes run modally, looked at from a timer ----

std::function<void(win::HWND)> while_open;
// The timer callback receives no data of the caller's, so the title, the look and the timer's id
// reach it through these globals. Only one box can therefore be waited for at a time.
uintptr_t timer_id = 0;
const char* looked_for = nullptr;

// Runs at each tick of the timer. While the box is missing or still hidden it returns and leaves
// the timer going, so the next tick tries again.
void look_at_box(win::HWND, win::UINT, uintptr_t, win::DWORD) {
  win::HWND box = win::find_window(win::kDialogClassName, looked_for);
  if (!box || !win::is_window_visible(box)) return;
  // The timer is stopped before the look is taken, because a look may pump events itself and a
  // further tick would then start it a second time.
  win::kill_timer(win::HWND(), timer_id);
  while_open(box);
}

// Calls `look` once the box titled `title` is shown, then runs `show`.
template <typename Show>
auto run_box(const char* title, Show show, std::function<void(win::HWND)> look) {
  // The title, the look and the timer must be in place before show is called, since show comes
  // back only when the box has closed. The look has to close the box, by a click or the cancel
  // key, or the test would hang there.
  looked_for = title;
  while_open = std::move(look);
  timer_id = win::set_timer(win::HWND(), 0, 10, look_at_box);
  return show();
}

// Gives a control's rectangle relative to the dialog's client area, so that callers can use it
// directly as pixel positions in the grabbed picture. The window rectangle comes in screen
// coordinates, hence the conversion of both corners.
win::RECT client_rect_of(win::HWND dialog, int id) {
  win::HWND c = win::get_dlg_item(dialog, id);
  win::RECT r{};
  win::get_window_rect(c, &r);
  win::POINT tl{r.left, r.top};
  win::POINT br{r.right, r.bottom};
  win::screen_to_client(dialog, &tl);
  win::screen_to_client(dialog, &br);
  return {tl.x, tl.y, br.x, br.y};
}

// Counts pixels with a lightness under 80 on Qt's scale of 0 to 255. The rectangle is clipped to
// the picture, so one lying wholly outside counts 0 instead of reading invalid pixels; its right
// and bottom edges are exclusive.
int dark_pixels(const QImage& image, const win::RECT& r) {
  int dark = 0;
  for (int y = std::max(0L, static_cast<long>(r.top)); y < r.bottom && y < image.height(); ++y)
    for (int x = std::max(0L, static_cast<long>(r.left)); x < r.right && x < image.width(); ++x)
      dark += QColor(image.pixel(x, y)).lightness() < 80;
  return dark;
}

// Button ids run on from kFirstButtonId, so the index counts from 0: index 1 clicks the second
// button.
void click_button(win::HWND box, int index) {
  win::test::mouse_click(win::get_dlg_item(box, ButtonChoiceDialog::kFirstButtonId + index), {5, 5});
}

TEST(ButtonChoiceDialog, DefaultAndCancelRules) {
  scripting_test::start();
  const std::vector<std::string> lines = {"Line"};
  const std::vector<std::string> buttons = {"One", "Two", "Three"};
  // The default and cancel numbers count from 1, the answered choice from 0. Default 2 gives the
  // id 101, with ids starting at 100, and cancel 1 makes Escape answer 0. With a number of 0 or
  // one out of range there is no default, and Escape answers the last button, here 2.
  const struct {
    int defaultButton;
    int cancelButton;
    int16_t defaultId;  // 0: no default button
    int escapeChoice;
  } cases[] = {
      {3, 0, 0, 2},    // the last button is never the default
      {2, 0, 101, 2},  // the second is
      {0, 1, 0, 0},    // the first cancels
      {1, 3, 100, 2},  // a cancel number naming the last changes nothing
      {-1, 9, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.defaultButton) + "/" + std::to_string(c.cancelButton));
    ButtonChoiceDialog box("Choose", lines, buttons, c.defaultButton, c.cancelButton, win::HWND());
    EXPECT_EQ(box.defaultButtonId(), c.defaultId);
    int chosen = run_box("Choose", [&] { return box.run(); },
                         [](win::HWND shown) { win::test::key_click(shown, Qt::Key_Escape); });
    EXPECT_EQ(chosen, c.escapeChoice);
  }
}

TEST(ButtonChoiceDialog, ThreeLinesAndThreeButtonsAsShown) {
  scripting_test::start();
  QImage shown;
  std::vector<win::RECT> lines;
  std::vector<win::RECT> buttons;
  int chosen = run_box(
      "Three",
      [] {
        return FindReplaceDialog::showNoticeBox("Three", {"First line", "Second line", "Third line"},
                                                {"Yes", "No", "Later"}, 0, 0);
      },
      [&](win::HWND box) {
        // Rectangles and picture are taken here because the controls exist only while the box is
        // open; the click afterwards ends the modal run, so it must come last.
        for (int i = 0; i < 3; ++i) {
          lines.push_back(client_rect_of(box, ButtonChoiceDialog::kFirstLineId + i));
          buttons.push_back(client_rect_of(box, ButtonChoiceDialog::kFirstButtonId + i));
        }
        shown = win::test::grab(box);
        click_button(box, 1);
      });
  EXPECT_EQ(chosen, 1);
  ASSERT_FALSE(shown.isNull());
  // Setting this environment variable saves the picture to that folder for viewing; the checks do
  // not depend on it.
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) shown.save(QString(dir) + "/button_choice.png");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(dark_pixels(shown, lines[i]), 10) << "the line's words";
    EXPECT_GT(dark_pixels(shown, buttons[i]), 10) << "the button's caption and edge";
    if (i > 0) {
      // The bottom edge is exclusive, so neighbours may touch but not overlap: with a bottom of
      // 40, a next top of 40 passes and 39 fails.
      EXPECT_GT(lines[i].top, lines[i - 1].bottom - 1) << "lines one below the other";
      EXPECT_GT(buttons[i].left, buttons[i - 1].right - 1) << "buttons in a row";
      EXPECT_EQ(buttons[i].top, buttons[0].top);
    }
  }
  EXPECT_GT(buttons[0].top, lines[2].bottom - 1) << "the row below the last line";
}

// A group of picture entries: the chosen entry's picture shows inverted
// (black on the white picture), the others white.
TEST(RadioGroup, ChosenPictureEntryShowsInverted) {
  scripting_test::start();
  win::HDC screen = win::get_dc(win::HWND());
  std::vector<win::HBITMAP> pictures;
  for (int i = 0; i < 3; ++i) {
    win::HBITMAP picture = win::create_compatible_bitmap(screen, 24, 16);
    win::HDC dc = win::create_compatible_dc(screen);
    win::HBITMAP old = win::select_object(dc, picture);
    win::RECT all{0, 0, 24, 16};
    win::fill_rect(dc, all, win::HBRUSH(win::get_stock_object(win::WHITE_BRUSH)));
    // The earlier bitmap is selected back before the context is deleted, so that the picture is
    // free to be selected elsewhere when it is drawn.
    win::select_object(dc, old);
    win::delete_dc(dc);
    pictures.push_back(picture);
  }
  win::release_dc(win::HWND(), screen);

  struct PictureDialog : DialogBase {
    PictureDialog() : DialogBase("Pictures", win::HWND(), nullptr, nullptr, 0, true) {}
  } d;
  RadioGroupItem* group = new_radio_group(&d, 600, "Pick:", nullptr, nullptr);
  for (win::HBITMAP picture : pictures) group->addChoice("", picture);
  create_button(&d, 1, "OK", 0)->placeBelow(group, false);
  group->setValue(1, -1);
  QImage shown;
  std::vector<win::RECT> faces;
  std::vector<bool> enabled;
  run_box("Pictures", [&] { d.show(true); return 0; },
          [&](win::HWND box) {
            // Pending events are handled first, so that the painting is done before the picture is
            // grabbed.
            win::test::pump();
            for (int i = 0; i < 3; ++i) {
              // The picture part of an entry is a control of its own, with the id one above that
              // of the entry's box.
              int id = group->box(i)->controlId() + 1;
              faces.push_back(client_rect_of(box, id));
              enabled.push_back(win::is_window_enabled(win::get_dlg_item(box, id)));
            }
            shown = win::test::grab(box);
            win::test::key_click(box, Qt::Key_Escape);
          });
  ASSERT_EQ(faces.size(), 3u);
  ASSERT_FALSE(shown.isNull());
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) shown.save(QString(dir) + "/picture_group.png");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(enabled[static_cast<size_t>(i)]) << "the picture part only shows the choice";
    const win::RECT& r = faces[static_cast<size_t>(i)];
    // The pictures are plain white, so a single pixel in the middle tells: dark means inverted,
    // which only entry 1, the one set above, may be.
    QColor middle(shown.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(middle.lightness() < 80, i == 1) << middle.name().toStdString();
  }
  // The test created these bitmaps and deletes them itself, after the box has closed and no longer
  // draws them.
  for (win::HBITMAP picture : pictures) win::delete_object(picture);
}

// ---- notice-box ----

// The value of `*answer*` after the script ran the notice box and the
// timer clicked button `click` (-1: closed with the cancel key).
std::string notice_answer(const std::string& arguments, int click) {
  // The arguments follow the title and the lines: the list of buttons, each a caption with its
  // value, then optionally the default and the cancel number.
  std::string script = "(define *answer* (notice-box \"Notice\" '(\"Go on?\") " + arguments + "))\n";
  Cell* result = run_box("Notice", [&] { return scripting_test::run(script); },
                         [click](win::HWND box) {
                           if (click < 0)
                             win::test::key_click(box, Qt::Key_Escape);
                           else
                             click_button(box, click);
                         });
  // A failed script leaves `*answer*` as an earlier case set it, so the failure is reported before
  // the variable is read.
  if (result == BAD) return "error";
  return scripting_test::written(scripting_test::value_of("*answer*"));
}

TEST(NoticeBox, AnswersTheChosenButtonsValue) {
  // In the rows ending in 2 1 the first button is the cancel button, so Escape answers a, while a
  // click on index 2 answers c regardless. Without a cancel number Escape takes the last button,
  // which with two buttons is the second.
  const struct {
    const char* arguments;
    int click;
    const char* answer;
  } cases[] = {
      {"'((\"Yes\" yes) (\"No\" (1 2)))", 0, "yes"},
      {"'((\"Yes\" yes) (\"No\" (1 2)))", -1, "(1 2)"},  // closing answers the second
      {"'((\"A\" a) (\"B\" b) (\"C\" c)) 2 1", -1, "a"},   // the cancel index
      {"'((\"A\" a) (\"B\" b) (\"C\" c)) 2 1", 2, "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(notice_answer(c.arguments, c.click), c.answer) << c.arguments;
}

TEST(NoticeBox, NoButtonsIsTheErrorValue) {
  // The script is run directly, without run_box, because the error comes back with no box to wait
  // for.
  EXPECT_EQ(scripting_test::run("(define *answer* (notice-box \"Notice\" '(\"Go on?\") '()))\n"), BAD);
  Cell* report = current_error_report();
  EXPECT_STREQ(symbol_name(car(report)), "SLPRIMERR");
}

}  // namespace
