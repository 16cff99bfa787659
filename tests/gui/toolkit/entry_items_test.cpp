// Edit fields, choices and edit stacks on real dialogs: values kept while
// closed, numbers read from text, entries added and answered, drop-downs
// that grow, and an edit field that never issues a command.
#include "gui/toolkit/edit_text_item.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

// Logs the dialog's two command hooks in the order they are called. canClose() answers true, so a
// command is not stopped there and goes on to afterCommand().
struct LogDialog : DialogBase {
  explicit LogDialog(win::HWND owner) : DialogBase("Entries", owner, nullptr, nullptr, 1, false) {}
  bool canClose(int32_t id, int32_t, int32_t) override {
    log += "can " + std::to_string(id) + ";";
    return true;
  }
  void afterCommand(int32_t id, int32_t, int32_t) override { log += "after " + std::to_string(id) + ";"; }
  std::string log;
};

std::string window_text(win::HWND window) {
  // Holds 299 characters and the ending zero; a longer window text comes back cut.
  char text[300] = {};
  win::get_window_text(window, text, sizeof text);
  return text;
}

// A combo box's height with its list dropped (its window is the closed part).
int dropped_height(win::HWND combo) {
  win::RECT r;
  win::send_message(combo, win::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<win::LPARAM>(&r));
  return r.bottom - r.top;
}

// The plain field is turned into a multi-line one before its dialog is shown or its template
// written, so both see the multi-line style.
EditTextItem* multi_line_edit(DialogBase* d, int32_t id) {
  EditTextItem* edit = create_edit_text(d, id, "", 20);
  edit->setMultiLine(4);
  return edit;
}

class EntryItemsTest : public guitest::GuiTest {
 protected:
  // Collects the commands offered while a test runs, so that a test can also show that none was.
  guitest::RecordingDispatcher dispatcher_;
};

}  // namespace

TEST(ReadLeadingNumber, Table) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"12abc", 12},
      {" -7x", -7},
      {"+5", 5},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
      {"-2147483648", INT_MIN},
      {"abc", 0},
      {"", 0},
  };
  // Leading blanks and one sign are taken, and reading stops at the first character that is no
  // digit. Without digits the result is 0, and a number beyond the int range is held at its
  // nearest end.
  for (const Case& c : cases) EXPECT_EQ(read_leading_number(c.text), c.expected) << c.text;
}

TEST_F(EntryItemsTest, EditFieldKeepsItsTextAcrossOpeningAndClosing) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  EditTextItem* edit = new_edit_text(&d, 10, "Name", 12, nullptr, nullptr);
  edit->setCommand(80);  // still never issues a command
  // Set while there is no window yet: the item keeps the text and puts it into the control when
  // the dialog opens.
  d.setItemText(10, "preset");
  d.show(true);
  win::HWND control = win::get_dlg_item(d.handle(), 10);
  EXPECT_EQ(window_text(control), "preset");
  win::test::mouse_click(control, {5, 5});
  // The click gives the field the focus and may set the caret anywhere; End moves it behind
  // "preset" so that the x is appended.
  win::test::key_click(control, Qt::Key_End);
  win::test::key_click(control, Qt::Key_X, Qt::NoModifier, "x");
  win::test::pump();
  // One search for both parts proves that canClose() is asked before afterCommand() is told, with
  // nothing logged between them.
  EXPECT_NE(d.log.find("can 10;after 10;"), std::string::npos) << d.log;
  d.show(false);
  // Read after closing, so the answer comes from the item, which must have taken the typed text
  // over from its control.
  EXPECT_STREQ(d.getItemText(10), "presetx");
  EXPECT_TRUE(dispatcher_.offered.empty());

  d.setItemValue(10, 7);
  // Numbers and text are one value: a number set on the closed field reads back as text, and below
  // " -7x" reads back as -7, as in the table above.
  EXPECT_STREQ(edit->valueText(-1), "7");
  d.setItemText(10, " -7x");
  EXPECT_EQ(d.getItemValue(10), -7);
}

TEST_F(EntryItemsTest, EditFieldLimitAndSelection) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  EditTextItem* edit = new_edit_text(&d, 10, "", 12, nullptr, nullptr);
  // The limit is set before the control exists and must still hold once it does: of the four
  // letters typed, the d is refused.
  d.limitEditText(10, 3);
  d.show(true);
  win::HWND control = edit->handle();
  win::test::mouse_click(control, {5, 5});
  struct Typed {
    Qt::Key key;
    const char* text;
  } typed[] = {{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_C, "c"}, {Qt::Key_D, "d"}};
  for (const Typed& t : typed) win::test::key_click(control, t.key, Qt::NoModifier, t.text);
  win::test::pump();
  EXPECT_STREQ(edit->valueText(-1), "abc");
  // The selection runs from 1 up to but not including 2, so it covers just the b. Typing z
  // replaces it, which fits the limit because the length stays 3.
  edit->selectText(1, 2);
  win::test::key_click(control, Qt::Key_Z, Qt::NoModifier, "z");
  win::test::pump();
  EXPECT_STREQ(edit->valueText(-1), "azc");
  d.show(false);
}

TEST_F(EntryItemsTest, EditStackAddsOnlyNewEntries) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  EditStackItem* stack = new_edit_stack(&d, 10, "Find", 12, nullptr, nullptr);
  // These two are added while the dialog is closed and reach the control when it opens, so the
  // counts below start from 2.
  stack->addEntry("Alpha", 0, nullptr);
  stack->addEntry("beta", 0, nullptr);
  d.show(true);
  win::HWND control = stack->handle();
  struct Case {
    const char* text;
    int controlCount;
    int stored;
  } cases[] = {
      {"Alpha", 2, 2},  // an existing text adds nothing
      {"al", 2, 3},     // a case-insensitive prefix of a control entry: stored only
      {"gamma", 3, 4},
  };
  for (const Case& c : cases) {
    // The control and the item keep separate lists. After "al" the item holds one entry more than
    // the control, so an index in one need not mean the same text in the other.
    d.addEditStackEntry(10, c.text, 0);
    EXPECT_EQ(win::send_message(control, win::CB_GETCOUNT, 0, 0), c.controlCount) << c.text;
    EXPECT_EQ(stack->entryCount(), c.stored) << c.text;
  }
  EXPECT_STREQ(stack->entryText(99), "Alpha");  // beyond the entries: entry 0
  EXPECT_STREQ(stack->entryText(1), "beta");
  // Free text that equals no entry. It survives closing without joining the entries, and value(-1)
  // then answers -1.
  d.setItemText(10, "typed");
  d.show(false);
  EXPECT_STREQ(d.getItemText(10), "typed");
  // Entries stay in the order they were stored: Alpha, beta, al, gamma.
  EXPECT_STREQ(stack->entryText(3), "gamma");
  EXPECT_EQ(stack->value(-1), -1);
}

TEST_F(EntryItemsTest, ChoiceDropDownGrowsWithTheFirstTenEntries) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  LogDialog d(owner);
  ChoiceItem* choice = new_choice(&d, 10, "Kind", 12, nullptr, nullptr);
  d.show(true);
  win::HWND control = choice->handle();
  int entry = choice->entryHeight();
  for (int i = 0; i < 12; ++i) {
    std::string text = "entry " + std::to_string(i);
    d.addChoiceEntry(10, text.c_str(), i);
    // After entry i the list holds i + 1 entries, and the dropped height is that many rows plus
    // two: 3 rows after the first, 12 after the tenth. The last two entries leave it at 12.
    EXPECT_EQ(dropped_height(control), (std::min(i, 9) + 3) * entry) << i;
  }
  EXPECT_EQ(d.getItemValue(10), 0);  // index 0 selected the first
  d.setItemText(10, "ENTRY 1");        // open: prefix without case
  // "entry 10" and "entry 11" also begin with the text asked for; the first match in the list
  // wins.
  EXPECT_EQ(d.getItemValue(10), 1);
  EXPECT_STREQ(d.getItemEntryText(10, 11), "entry 11");
  // One past the last entry gives a null pointer, where an edit stack's entryText() falls back to
  // entry 0.
  EXPECT_EQ(d.getItemEntryText(10, 12), nullptr);
  d.show(false);
  EXPECT_STREQ(d.getItemText(10), "entry 1");
  d.setItemText(10, "entry 5");  // closed: equal texts only
  EXPECT_EQ(d.getItemValue(10), 5);
  d.clearChoiceEntries(10);
  EXPECT_EQ(choice->entryCount(), 0);
  // With no entries left the value is 0, the same as for a chosen first entry, so entryCount() is
  // needed to tell them apart.
  EXPECT_EQ(d.getItemValue(10), 0);
}

namespace {

struct Record {
  std::string className;
  uint32_t style;
};

// Reads one 16-bit text that ends in a zero unit and moves the position past that zero. Keeping
// the low byte of each unit is enough for the plain ASCII names used here.
std::string template_text(const TemplateBuffer& t, size_t& at) {
  std::string out;
  for (; t[at] | t[at + 1]; at += 2) out += static_cast<char>(t[at]);
  at += 2;
  return out;
}

// The class and style of each record an item writes.
std::vector<Record> records_of(DialogItem& item) {
  TemplateBuffer t;
  Rect16 extent;
  int count = 0;
  EXPECT_TRUE(item.appendTemplate(t, extent, count));
  std::vector<Record> out;
  size_t at = 0;
  while (at < t.size()) {
    // The style is stored low byte first. The top byte is widened before the shift, since as a
    // signed int a value of 0x80 or more would not fit.
    uint32_t style = t[at] | t[at + 1] << 8 | t[at + 2] << 16 | static_cast<uint32_t>(t[at + 3]) << 24;
    // A dialog item template starts with 18 fixed bytes: style and extended style of 4 each, four
    // 2-byte measures and a 2-byte id. The class text follows.
    size_t text = at + 18;
    std::string className = template_text(t, text);
    std::string caption = template_text(t, text);
    out.push_back({className, style});
    // Reading the texts moved only the local position. The step to the next record starts from
    // this record's beginning and uses the size function, which a wrong size would throw out of
    // step.
    at += item_template_size(className.c_str(), caption.c_str());
  }
  EXPECT_EQ(static_cast<size_t>(count), out.size());
  return out;
}

}  // namespace

// A person types into a multi-line field of a modal dialog: Return adds a
// line end there instead of pressing the default button, and a preset text
// longer than the default limit comes back whole.
TEST_F(EntryItemsTest, MultiLineFieldTakesReturnAndLongTexts) {
  win::test::ManualClock clock;
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  DialogBase d("Lines", owner, nullptr, nullptr, 1, true);
  EditTextItem* edit = multi_line_edit(&d, 10);
  edit->limitText(1000);
  DialogItem* ok[] = {add_ok_button(nullptr, &d, 0)};
  d.layoutButtons(ok, 1, edit, nullptr, false);
  const std::string preset(300, 'x');
  d.setItemText(10, preset.c_str());
  bool openAfterReturn = false;
  // Scheduled before show(), because show() on a modal dialog does not return until the dialog
  // closes. The steps run inside its loop, and the locals they refer to outlive it.
  win::test::schedule(win::get_tick_count() + 10, [&] {
    win::HWND field = win::get_dlg_item(d.handle(), 10);
    win::test::mouse_click(field, {5, 5});
    // With Control, End goes to the end of the whole text and not just of the current line, so
    // Return is typed after all 300 characters.
    win::test::key_click(field, Qt::Key_End, Qt::ControlModifier);
    win::test::key_click(field, Qt::Key_Return, Qt::NoModifier, "\r");
    win::test::key_click(field, Qt::Key_Y, Qt::NoModifier, "y");
    // The keys go through the dialog's own loop before the next step.
    win::test::schedule(win::get_tick_count() + 10, [&] {
      // Had Return pressed the default button, the dialog would be closed by now. The flag keeps
      // that result, and OK is clicked only while there is still a window to click.
      openAfterReturn = d.handle() && win::is_window_visible(d.handle());
      if (openAfterReturn) win::test::mouse_click(win::get_dlg_item(d.handle(), win::IDOK), {5, 5});
    });
  });
  d.show(true);
  EXPECT_TRUE(openAfterReturn);
  // Return is stored as the two characters CR and LF, so the text is 300 + 2 + 1 = 303 characters
  // long.
  EXPECT_EQ(std::string(d.getItemText(10)), preset + "\r\ny");
}

TEST(EntryItemTemplates, ClassesAndStyles) {
  DialogBase d("Templates", win::HWND(), nullptr, nullptr, 1, false);
  int widths[] = {10};
  ToggleItem* toggle = create_toggle(&d, 16, "T");
  toggle->addEntry("a", 0, nullptr);
  toggle->addEntry("b", 1, nullptr);
  // A bitmap entry makes a choice owner-drawn, tall enough for it.
  ChoiceItem* pictures = create_choice(&d, 17, "", 8, -1, -1);
  win::HBITMAP bitmap = win::create_bitmap(30, 40, 1, 32, nullptr);
  pictures->addEntryRecord("", 0, bitmap, 0, 0);
  // The bitmap is 40 pixels high: the entry takes exactly that, and the closed control adds 3.
  EXPECT_EQ(pictures->height(), 43);
  EXPECT_EQ(pictures->itemHeight(0), 40);
  // A caption on a list or toggle adds a STATIC record in front, and an empty one adds none. A
  // check box carries its caption itself, so it stays one record. A toggle writes one button for
  // each entry.
  struct Case {
    const char* name;
    DialogItem* item;
    std::vector<std::string> classes;
    std::vector<uint32_t> styles;
  } cases[] = {
      {"single list", create_list(&d, 10, "L", 1, widths, 4, false, true), {"STATIC", "LISTBOX"}, {0x50020000, 0x50A30083}},
      {"multiple list", create_list(&d, 11, "", 1, widths, 4, true, false), {"LISTBOX"}, {0x50A30883}},
      {"edit", create_edit_text(&d, 12, "", 8), {"EDIT"}, {0x50810080}},
      {"multi-line edit", multi_line_edit(&d, 18), {"EDIT"}, {0x50A11044}},
      {"choice", create_choice(&d, 13, "", 8, -1, -1), {"COMBOBOX"}, {0x50230203}},
      {"edit stack", create_edit_stack(&d, 14, "", 8), {"COMBOBOX"}, {0x50230242}},
      {"check box", create_check_box(&d, 15, "C"), {"BUTTON"}, {0x50030003}},
      {"owner-drawn choice", pictures, {"COMBOBOX"}, {0x50230213}},
      {"toggle", toggle, {"STATIC", "BUTTON", "BUTTON"}, {0x50020000, 0x50010003, 0x50000003}},
  };
  for (const Case& c : cases) {
    std::vector<Record> records = records_of(*c.item);
    // Stops the test on a wrong count, because the loop below uses the record index on the
    // expected lists too.
    ASSERT_EQ(records.size(), c.classes.size()) << c.name;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].className, c.classes[i]) << c.name << " " << i;
      EXPECT_EQ(records[i].style, c.styles[i]) << c.name << " " << i;
    }
  }
  // The test made the bitmap and frees it once the last template has been written.
  win::delete_object(bitmap);
}
