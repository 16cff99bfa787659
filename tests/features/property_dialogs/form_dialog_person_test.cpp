// The form-control dialogs as a person uses them: a double click on the
// control opens its dialog, typing and clicks change it, OK replaces the
// element, one undo brings it back, and the page saves valid.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <functional>
#include <string>

#include "h/command_numbers.h"
#include "platform/qt/header_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "property_dialog_fixture.h"

namespace dialog_test {
namespace {

using FormPropertiesDialogPersonTest = PropertyDialogTest;

TEST_F(FormPropertiesDialogPersonTest, TextBoxByDoubleClick) {
  ASSERT_TRUE(open("<FORM ACTION=\"x.cgi\"><P>Name: <INPUT NAME=\"a\" SIZE=\"5\"></P></FORM>"));
  std::string shownName, after;
  play({doubleClick("INPUT"), inDialog("Text Box Properties", [&](win::HWND d) {
          shownName = text_of(d, 100);
          replace_text(d, 100, "user");
          type_in(d, 101, "Jo");
          replace_text(d, 102, "");
        }),
        inDialog("Text Box Properties", [](win::HWND d) { press(d, 1); }),
        [&] { after = attributes(*elementNode("INPUT"), {"NAME", "VALUE", "SIZE"}); }, menu(cmd::kUndo)});
  EXPECT_EQ(shownName, "a");
  EXPECT_EQ(after, "NAME=user VALUE=Jo");
  EXPECT_EQ(attributes(*elementNode("INPUT"), {"NAME", "VALUE", "SIZE"}), "NAME=a SIZE=5");
  play({menu(cmd::kRedo)});
  std::string problems;
  EXPECT_EQ(saved(&problems), golden("text_box_saved.htm"));
  EXPECT_EQ(problems, "");
  EXPECT_EQ(alerts(), "");
}

TEST_F(FormPropertiesDialogPersonTest, ListByDoubleClick) {
  ASSERT_TRUE(open("<FORM ACTION=\"x.cgi\"><P><SELECT NAME=\"s\"><OPTION VALUE=\"1\">One<OPTION>Two</SELECT></P></FORM>"));
  bool addEnabledBefore = true;
  std::string before = body();
  // Each step's keys and clicks are taken before the next step looks.
  auto step = [](std::function<void(win::HWND)> action) { return PropertyDialogTest::inDialog("List Properties", action); };
  play({doubleClick("SELECT"), step([&](win::HWND d) {
          addEnabledBefore = enabled(d, 111);
          type_in(d, 107, "Three");
        }),
        step([](win::HWND d) { press(d, 111); }),  // [One, Two, Three], Three selected
        step([](win::HWND d) { press(d, 118); }),  // [One, Three, Two]
        step([](win::HWND d) { press(d, 116); }),  // the first row: One
        step([](win::HWND d) { press(d, 112); }),  // One out for editing
        step([](win::HWND d) { replace_text(d, 109, "11"); }),
        step([](win::HWND d) { press(d, 111); }),  // [Three, Two, One]
        step([](win::HWND d) { press(d, 120); }),  // [One, Two, Three]
        step([](win::HWND d) { press(d, 1); })});
  EXPECT_FALSE(addEnabledBefore);
  EXPECT_EQ(body(), "<FORM><P><SELECT><OPTION>One</OPTION><OPTION>Two</OPTION><OPTION>Three</OPTION></SELECT></P></FORM>");
  EXPECT_EQ(attributes(*elementNode("OPTION", 0), {"VALUE", "SELECTED"}), "VALUE=11");
  EXPECT_EQ(attributes(*elementNode("OPTION", 2), {"VALUE", "SELECTED"}), "");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(body(), before);
  EXPECT_EQ(attributes(*elementNode("OPTION", 0), {"VALUE"}), "VALUE=1");
  play({menu(cmd::kRedo)});
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
}

// Columns of a list's picture, in a band, that hold letters: inside its
// border and the dotted focus outline along it, at least four pixels
// darker than mid grey, and fewer than a third of the column, which the
// outline's dotted sides make.
int letter_columns(const QImage& picture, int from, int to) {
  constexpr int kEdge = 3;
  int n = 0;
  for (int x = std::max(from, kEdge); x < std::min(to, picture.width() - kEdge - 1); ++x) {
    int dark = 0;
    for (int y = kEdge; y < picture.height() - kEdge; ++y) dark += QColor(picture.pixel(x, y)).value() < 128;
    n += dark >= 4 && dark < picture.height() / 3;
  }
  return n;
}

// The list of entries shows each entry's value under the Value heading and
// its "Y" or "N" under the Default heading, inside the list.
TEST_F(FormPropertiesDialogPersonTest, ListShowsEachEntrysColumnsUnderTheirHeadings) {
  ASSERT_TRUE(open("<FORM ACTION=\"x.cgi\"><P><SELECT NAME=\"s\"><OPTION VALUE=\"1\">One"
                   "<OPTION VALUE=\"2\" SELECTED>Two</SELECT></P></FORM>"));
  int listWidth = 0;
  int valueInk = -1;
  int defaultInk = -1;
  int defaultStart = 0;
  play({doubleClick("SELECT"), inDialog("List Properties", [&](win::HWND d) {
          win::HWND list = win::get_dlg_item(d, 116);
          win::HWND header = win::get_dlg_item(d, 117);
          ASSERT_TRUE(list && header);
          win::RECT l{}, h{};
          win::get_window_rect(list, &l);
          win::get_window_rect(header, &h);
          int starts[4] = {h.left - l.left, 0, 0, 0};
          for (int column = 0; column < 3; ++column) {
            win::HDITEM item;
            item.mask = win::HDI_WIDTH;
            win::send_message(header, win::HDM_GETITEM, static_cast<win::WPARAM>(column),
                              reinterpret_cast<win::LPARAM>(&item));
            starts[column + 1] = starts[column] + item.cxy;
          }
          const QImage shown = win::test::grab(list);
          listWidth = shown.width();
          valueInk = letter_columns(shown, starts[1], starts[2]);
          defaultInk = letter_columns(shown, starts[2], starts[3]);
          defaultStart = starts[2];
          press(d, 2);
        })});
  EXPECT_LT(defaultStart, listWidth - 8) << "the Default heading stands beyond the list";
  EXPECT_GT(valueInk, 0) << "no value under the Value heading";
  EXPECT_GT(defaultInk, 0) << "no mark under the Default heading";
}

TEST_F(FormPropertiesDialogPersonTest, TextAreaByDoubleClick) {
  ASSERT_TRUE(open("<FORM ACTION=\"x.cgi\"><P><TEXTAREA NAME=\"t\" ROWS=\"2\" COLS=\"9\" WRAP=\"Virtual\">Hi"
                   "</TEXTAREA></P></FORM>"));
  std::string wrapShown;
  play({doubleClick("TEXTAREA"), inDialog("Text Area Properties", [&](win::HWND d) {
          wrapShown = text_of(d, 104);
          replace_text(d, 104, "");
          type_in(d, 101, " there");
        }),
        inDialog("Text Area Properties", [](win::HWND d) { press(d, 1); })});
  EXPECT_EQ(wrapShown, "Virtual");
  EXPECT_EQ(attributes(*elementNode("TEXTAREA"), {"NAME", "ROWS", "COLS", "WRAP"}), "NAME=t ROWS=2 COLS=9");
  EXPECT_EQ(body(), "<FORM><P><TEXTAREA>Hi there</TEXTAREA></P></FORM>");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(attributes(*elementNode("TEXTAREA"), {"WRAP"}), "WRAP=Virtual");
  EXPECT_EQ(body(), "<FORM><P><TEXTAREA>Hi</TEXTAREA></P></FORM>");
  play({menu(cmd::kRedo)});
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace dialog_test
