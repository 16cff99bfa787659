// The Bookmarks dialog on real controls over a stand-in document window:
// the proposed name, the list and its buttons, and the selection kept
// across the window's changes of marks.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/small_dialogs_fixture.h"
#include "tests/support/test_pictures.h"

using namespace guitest;

namespace {

win::HWND item(DialogBase& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }

bool enabled(DialogBase& d, int32_t id) { return win::is_window_enabled(item(d, id)); }

std::vector<std::string> rows_of(DialogBase& d) {
  std::vector<std::string> rows;
  for (int i = 0; i < d.listRowCount(BookmarksDialog::kListId); ++i)
    rows.push_back(d.listCellText(BookmarksDialog::kListId, i, 0));
  return rows;
}

QColor color_of(int index) {
  win::COLORREF c = win::get_sys_color(index);
  return QColor(win::get_r_value(c), win::get_g_value(c), win::get_b_value(c));
}

// Whether the picture has a pixel of the colour inside the rectangle.
bool has_color(const QImage& image, const win::RECT& r, const QColor& color) {
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(image.height(), static_cast<int>(r.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(image.width(), static_cast<int>(r.right)); ++x)
      if (QColor(image.pixel(x, y)) == color) return true;
  return false;
}

// The rectangle of a control in its dialog's client coordinates.
win::RECT client_rect_of(win::HWND dialog, win::HWND control) {
  win::RECT r;
  win::get_window_rect(control, &r);
  win::POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  win::screen_to_client(dialog, &corners[0]);
  win::screen_to_client(dialog, &corners[1]);
  return win::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

TEST(BookmarkProposedName, Table) {
  struct Case {
    const char* text;
    const char* proposed;
  } cases[] = {
      {"", ""},
      {"short name", "short name"},
      {"exactly sixteen!", "exactly sixteen!"},
      // 20 characters whose sixteenth lies in the last word: all of it.
      {"one two three fourth", "one two three fourth"},
      // Longer: cut after the word holding the sixteenth character.
      {"one two three fourteen and more", "one two three fourteen"},
      // The sixteenth is a blank: the words before it.
      {"fifteen chars x  and the rest", "fifteen chars x"},
      {"tab\there\rand\nline ends", "tab here and line"},
      {"trailing   ", "trailing"},
  };
  for (const Case& c : cases) EXPECT_EQ(BookmarksDialog::proposeName(c.text), c.proposed) << c.text;
}

TEST_F(SmallDialogsTest, BookmarkProposalIsEmptyForACaretInText) {
  Document* doc = parse("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><P>a title for the mark here");
  ASSERT_NE(doc, nullptr);
  DocNode* p = nullptr;
  for (DocNode* n = doc->root(); n; n = n->nextInTree())
    if (n->elementId() >= 0 && n->hasText() && n->length() > 10) p = n;
  ASSERT_NE(p, nullptr);
  window.node = p;
  window.caret = true;
  EXPECT_EQ(BookmarksDialog::proposalFor(&window), "");
  window.caret = false;
  window.start = 2;
  window.end = p->length();
  EXPECT_EQ(BookmarksDialog::proposalFor(&window), "title for the mark");
}

TEST_F(SmallDialogsTest, BookmarksListsTheMarksAndIssuesTheCommands) {
  Document* doc = plainDocument();
  window.marks = {"alpha", "beta", "gamma"};
  activate(doc);
  BookmarksDialog d(owner());
  d.show(true);
  win::test::pump();
  EXPECT_STREQ(d.text(), "Bookmarks");
  EXPECT_EQ(rows_of(d), (std::vector<std::string>{"alpha", "beta", "gamma"}));

  // The picture: the list's white field with dark text, and the buttons.
  QImage shown = win::test::grab(d.handle());
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("bookmarks_dialog.png")));
  win::RECT list = client_rect_of(d.handle(), item(d, BookmarksDialog::kListId));
  EXPECT_TRUE(has_color(shown, list, color_of(win::COLOR_WINDOW)));
  EXPECT_TRUE(has_color(shown, list, color_of(win::COLOR_WINDOWTEXT)));
  // Go To and Delete in black; New, without a name yet, grayed.
  for (int32_t id : {BookmarksDialog::kNewId, BookmarksDialog::kGoToId, BookmarksDialog::kDeleteId}) {
    win::RECT button = client_rect_of(d.handle(), item(d, id));
    EXPECT_GT(button.right - button.left, 20) << id;
    EXPECT_TRUE(has_color(shown, button, color_of(win::COLOR_BTNFACE))) << id;
    const bool named = id != BookmarksDialog::kNewId;
    EXPECT_EQ(has_color(shown, button, color_of(win::COLOR_BTNTEXT)), named) << id;
    EXPECT_EQ(has_color(shown, button, color_of(win::COLOR_GRAYTEXT)), !named) << id;
  }

  // New waits for a name.
  d.setItemText(BookmarksDialog::kNameId, "");
  d.afterCommand(BookmarksDialog::kNameId, 0, 0);
  EXPECT_FALSE(enabled(d, BookmarksDialog::kNewId));
  type_text(item(d, BookmarksDialog::kNameId), "delta");
  win::test::pump();
  EXPECT_TRUE(enabled(d, BookmarksDialog::kNewId));
  EXPECT_EQ(d.nameText(), "delta");

  win::test::mouse_click(item(d, BookmarksDialog::kListId), list_row_point(1));
  win::test::pump();
  EXPECT_EQ(d.selectedName(), "beta");
  struct Click {
    int32_t id;
    int16_t command;
  } clicks[] = {{BookmarksDialog::kNewId, 366}, {BookmarksDialog::kGoToId, 161}, {BookmarksDialog::kDeleteId, 323}};
  for (const Click& c : clicks) {
    dispatcher().offered.clear();
    win::test::mouse_click(item(d, c.id), {5, 5});
    win::test::pump();
    ASSERT_EQ(dispatcher().offered.size(), 1u) << c.id;
    EXPECT_EQ(dispatcher().offered[0].number, c.command);
    EXPECT_EQ(dispatcher().offered[0].pointer, static_cast<ScriptObj*>(&d));
  }
  EXPECT_TRUE(d.isVisible());
}

TEST_F(SmallDialogsTest, BookmarksKeepASensibleSelection) {
  Document* doc = plainDocument();
  window.marks = {"alpha", "beta", "gamma"};
  activate(doc);
  BookmarksDialog d(owner());
  d.show(true);
  win::test::pump();
  // Added: the new name is selected.
  window.marks = {"alpha", "beta", "gamma", "delta"};
  d.markChanged(&window, "delta", true, "alpha");
  EXPECT_EQ(d.selectedName(), "delta");
  // Another name removed: the selection stays.
  window.marks = {"alpha", "beta", "delta"};
  d.markChanged(&window, "gamma", false, "delta");
  EXPECT_EQ(d.selectedName(), "delta");
  // The selected name removed: the row at its place.
  d.selectListRow(BookmarksDialog::kListId, 1, true);
  window.marks = {"alpha", "delta"};
  d.markChanged(&window, "beta", false, "beta");
  EXPECT_EQ(d.selectedName(), "delta");
  // The last row removed while selected: the new last row.
  window.marks = {"alpha"};
  d.markChanged(&window, "delta", false, "delta");
  EXPECT_EQ(d.selectedName(), "alpha");
  EXPECT_TRUE(enabled(d, BookmarksDialog::kGoToId));
  // Empty: Go To and Delete are off.
  window.marks.clear();
  d.markChanged(&window, "alpha", false, "alpha");
  EXPECT_FALSE(enabled(d, BookmarksDialog::kGoToId));
  EXPECT_FALSE(enabled(d, BookmarksDialog::kDeleteId));
  // Without an active window nothing is enabled.
  activate(nullptr);
  d.update(0);
  EXPECT_FALSE(enabled(d, BookmarksDialog::kNewId));
}
