// Dialog items without windows: activation and its failures, buttons'
// captions, faces and the cancel id, and the dialog template's bytes.
#include "gui/toolkit/dialog_item.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_factory.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/gdi_objects.h"
#include "tests/gui/recording_dispatcher.h"
#include "tests/gui/template_hex.h"

namespace {

// A dialog that says whether items may act and logs what happens to it.
struct TestDialog : DialogBase {
  TestDialog() : DialogBase("Test", win::HWND(), nullptr, nullptr, 1, false) {}
  // The permission is set per test, so one dialog type covers both allowed and refused actions.
  bool canClose(int32_t, int32_t, int32_t) override { return permit; }
  void afterCommand(int32_t id, int32_t, int32_t) override { log += "after " + std::to_string(id) + ";"; }
  void close() override { log += "close;"; }
  void dismiss() override { log += "dismiss;"; }
  bool permit = true;
  // One string for three callbacks, so a comparison checks their order as well as their number.
  std::string log;
};

using guitest::hex;

class DialogItemsTest : public testing::Test {
 protected:
  // Fixed base units make the sizes independent of the machine's font: horizontal pixels become
  // units by * 4 / 6, vertical ones by * 8 / 13. They are global, so TearDown resets them.
  void SetUp() override { set_dialog_base_units(6, 13); }
  void TearDown() override { reset_dialog_base_units(); }
  guitest::RecordingDispatcher dispatcher_;
};

}  // namespace

// activate asks canClose first. If refused, neither the command nor close happens, but
// afterCommand is still called. If permitted, a command other than 0 is offered, and close comes
// before afterCommand when the item closes the dialog.
TEST_F(DialogItemsTest, Activation) {
  struct Case {
    const char* name;
    int16_t command;
    bool closes;
    bool permit;
    bool raise;
    size_t requests;
    const char* log;
    size_t alerts;
  } cases[] = {
      {"command 0 still closes when permitted", 0, true, true, false, 0, "close;after 5;", 0},
      {"a refused action issues nothing and stays open", 40, true, false, false, 0, "after 5;", 0},
      {"a command runs, then the dialog closes", 40, true, true, false, 1, "close;after 5;", 0},
      {"a command that raises is reported", 40, false, true, true, 1, "after 5;", 1},
  };
  for (const Case& c : cases) {
    TestDialog d;
    d.permit = c.permit;
    // One dispatcher serves all cases, so what the previous case left must go first.
    dispatcher_.offered.clear();
    dispatcher_.alerts.clear();
    dispatcher_.raise = c.raise;
    auto* item = new DialogItem("x", nullptr, nullptr, item_type::kButton, 5, &d, c.closes, c.command, nullptr);
    item->activate(1, -1);
    EXPECT_EQ(dispatcher_.offered.size(), c.requests) << c.name;
    EXPECT_EQ(d.log, c.log) << c.name;
    EXPECT_EQ(dispatcher_.alerts.size(), c.alerts) << c.name;
    // The failure was reported and consumed inside activate; nothing may be left for the caller.
    EXPECT_EQ(current_failure(), nullptr) << c.name;
    if (c.requests) {
      EXPECT_EQ(dispatcher_.offered[0].number, 40) << c.name;
      EXPECT_EQ(dispatcher_.offered[0].argType, arg_kind::kObject) << c.name;
      // With no argument set, the command carries the dialog itself. The cast gives the address of
      // its ScriptObj base, which may differ from that of the whole object.
      EXPECT_EQ(dispatcher_.offered[0].pointer, static_cast<ScriptObj*>(&d)) << c.name;
    }
    // Still usable afterwards.
    dispatcher_.raise = false;
    // A second activation shows that an earlier refusal or failure left the item working, and that
    // a text argument replaces the dialog as argument.
    item->setCommand(41);
    item->setArgument("text");
    d.log.clear();
    item->activate(1, -1);
    if (c.permit) {
      // Stops the test before back() is called on an empty vector.
      ASSERT_FALSE(dispatcher_.offered.empty()) << c.name;
      EXPECT_EQ(dispatcher_.offered.back().number, 41) << c.name;
      EXPECT_EQ(dispatcher_.offered.back().text, "text") << c.name;
    }
  }
}

// The mark goes before the first character that is not blank. A caption that already has one, the
// OK and Cancel captions, and a caption of blanks stay as they are.
TEST_F(DialogItemsTest, CaptionAccelerators) {
  struct Case {
    const char* caption;
    const char* decorated;
  } cases[] = {
      {" Go", " &Go"}, {"Save", "&Save"}, {"&Yes", "&Yes"}, {" OK ", " OK "}, {"Cancel", "Cancel"}, {"  ", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(decorate_button_caption(c.caption), c.decorated) << c.caption;
}

TEST_F(DialogItemsTest, CancelIdDismissesWithoutItsCommand) {
  TestDialog d;
  ButtonItem* cancel = add_cancel_button(nullptr, &d);
  // Given a command on purpose: if the cancel button ran it, the offered list would not be empty.
  cancel->setCommand(77);
  cancel->activate(1, -1);
  EXPECT_TRUE(dispatcher_.offered.empty());
  // Dismissing replaces the whole usual course, so neither close nor afterCommand shows in the
  // log.
  EXPECT_EQ(d.log, "dismiss;");
  ButtonItem* ok = add_ok_button(nullptr, &d, 78);
  ok->activate(1, -1);
  ASSERT_EQ(dispatcher_.offered.size(), 1u);
  EXPECT_EQ(dispatcher_.offered[0].number, 78);
  EXPECT_EQ(d.defaultButtonId(), 1);
}

// Null pressed and focus bitmaps must give the same result as setFace with a single one, in size
// as well as in face.
TEST_F(DialogItemsTest, ThreeFacesWithoutPressedAndFocusAreOneFace) {
  TestDialog d;
  win::HBITMAP face = win::create_bitmap(16, 15, 1, 32);
  ButtonItem* one = create_button(&d, 10, "a", 0);
  ButtonItem* three = create_button(&d, 11, "a", 0);
  one->setFace(face);
  three->setFaces(face, win::HBITMAP(), win::HBITMAP());
  EXPECT_EQ(three->faceBitmap(), one->faceBitmap());
  EXPECT_EQ(three->hasBitmapFace(), one->hasBitmapFace());
  // The button is the bitmap plus a margin of 5 across and 6 down: 21 by 21 for a 16 by 15 face.
  EXPECT_EQ(three->width(), 16 + 5);
  EXPECT_EQ(three->height(), 15 + 6);
  EXPECT_EQ(three->width(), one->width());
  EXPECT_EQ(three->height(), one->height());
  win::delete_object(face);
}

TEST_F(DialogItemsTest, ButtonSizeFitsTheCaption) {
  TestDialog d;
  ButtonItem* b = create_button(&d, 10, "Find", 0);
  // Four letters plus four spare characters at 6 pixels each give 48; the height is 13 + 4 + 6 =
  // 23.
  EXPECT_EQ(b->width(), (4 + 4) * 6);
  EXPECT_EQ(b->height(), 13 + 4 + 6);
}

TEST_F(DialogItemsTest, GoldenTemplateOfASmallModelessDialog) {
  DialogBase d("T", win::HWND(), nullptr, nullptr, 1, false);
  // Keeps the positions given below instead of having the items arranged.
  d.setAutoLayout(false);
  win::POINT ok_at{10, 20};
  win::POINT cancel_at{60, 20};
  win::SIZE size{40, 20};
  new ButtonItem(" OK ", &ok_at, &size, 1, &d, true, 5);
  new ButtonItem("Cancel", &cancel_at, &size, 2, &d, true, 0);
  ASSERT_TRUE(d.buildTemplate());
  // Numbers are little-endian, so -20000 appears as E0 B1, and each character takes two bytes. The
  // header is 56 bytes and the first item 44, both multiples of four, so no padding appears
  // between records.
  const std::string expected =
      // style C801C5 (modeless), no extended style, 2 records, x = y = -20000
      "C5 01 C8 00 00 00 00 00 02 00 E0 B1 E0 B1 "
      // cx (12 + 100) * 4 / 6 = 74, cy (6 + 37) * 8 / 13 = 26, no menu, no class
      "4A 00 1A 00 00 00 00 00 "
      // caption "T", 8 points, "MS Sans Serif"
      "54 00 00 00 08 00 4D 00 53 00 20 00 53 00 61 00 6E 00 73 00 20 00 53 00 65 00 72 00 69 00 66 00 00 00 "
      // " OK " at (10, 17) 40 x 20: 6, 10, 26, 12, id 1
      "00 00 03 50 00 00 00 00 06 00 0A 00 1A 00 0C 00 01 00 "
      "42 00 55 00 54 00 54 00 4F 00 4E 00 00 00 20 00 4F 00 4B 00 20 00 00 00 00 00 "
      // "Cancel" at (60, 17): 40, 10, 26, 12, id 2
      "00 00 03 50 00 00 00 00 28 00 0A 00 1A 00 0C 00 02 00 "
      "42 00 55 00 54 00 54 00 4F 00 4E 00 00 00 43 00 61 00 6E 00 63 00 65 00 6C 00 00 00 00 00";
  EXPECT_EQ(hex(d.templateBytes()), expected);
  // A modal dialog has its position and no modeless bit.
  DialogBase modal("T", win::HWND(), &ok_at, nullptr, 1, true);
  ASSERT_TRUE(modal.buildTemplate());
  // Fourteen bytes print as 14 * 3 - 1 = 41 characters: style, extended style, a count of 0 and
  // the position. The point (10, 20) becomes 10 * 4 / 6 = 6 and 20 * 8 / 13 = 12.
  EXPECT_EQ(hex(modal.templateBytes()).substr(0, 41), "C4 01 C8 00 00 00 00 00 00 00 06 00 0C 00");
  modal.copyTemplateToGlobal();
  EXPECT_TRUE(modal.globalTemplate());
}

TEST_F(DialogItemsTest, TooManyItemsAreRefused) {
  DialogBase d("T", win::HWND(), nullptr, nullptr, 1, false);
  d.setAutoLayout(false);
  std::string text(200, 'x');
  // At two bytes a character, the texts alone need 200 * 201 * 2 = 80400 bytes with their end
  // marks.
  for (int i = 0; i < 200; ++i) create_label(&d, 100 + i, text.c_str());
  int reported = 0;
  // The second function runs only if the first raises, and catch_frame then answers false. It
  // counts the failure and clears it so that it does not travel further.
  bool completed = catch_frame([&] { d.buildTemplate(); },
                               [&] {
                                 reported += current_failure() != nullptr;
                                 set_pending_failure(nullptr);
                               });
  EXPECT_FALSE(completed);
  EXPECT_EQ(reported, 1);
  // A refused build must not leave the template marked as built.
  EXPECT_FALSE(d.templateBuilt());
}

TEST_F(DialogItemsTest, LabelDescriptions) {
  struct Case {
    const char* label;
    const char* text;
    int colour, weight, alignment, points;
    const char* face;
  } cases[] = {
      {"Hello", "Hello", 0, 400, 0, 8, "MS Sans Serif"},
      {"Hi;255 700 2 12 Arial;", "Hi", 255, 700, 2, 12, "Arial"},
      {"Hi;255 700;", "Hi", 255, 700, 0, 8, "MS Sans Serif"},
      {"Hi;x;", "Hi", 0, 400, 0, 8, "MS Sans Serif"},
  };
  for (const Case& c : cases) {
    LabelDescription d = parse_label_description(c.label);
    EXPECT_EQ(d.text, c.text) << c.label;
    EXPECT_EQ(d.colour, c.colour) << c.label;
    EXPECT_EQ(d.weight, c.weight) << c.label;
    EXPECT_EQ(d.alignment, c.alignment) << c.label;
    EXPECT_EQ(d.points, c.points) << c.label;
    EXPECT_EQ(d.face, c.face) << c.label;
  }
  std::string long_face = "a;1 2 3 4 " + std::string(100, 'F') + ";";
  // A face name is cut to 31 characters, which with the end mark fills the 32 that a Windows
  // logical font allows.
  EXPECT_EQ(parse_label_description(long_face.c_str()).face, std::string(31, 'F'));
}
