// The link dialogs of the toolkit's builder library, driven by clicks and
// keys on the offscreen platform: each button gives its answer, names come
// back whole, a cut list shows every entry and its closing entry is no
// anchor, and the pictures show the chosen rows and the grey buttons.
#include "gui/builder/link_dialogs.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "gui/builder/toolkit_builder.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/test_pictures.h"

namespace {

std::vector<std::string> numbered(const char* stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

std::string text_of(win::HWND window) {
  std::string text(static_cast<size_t>(win::get_window_text_length(window)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

win::HWND item(win::HWND dialog, int id) { return win::get_dlg_item(dialog, id); }

// A click on a button.  The dialog's own loop takes the messages that
// follow: a pump here would take the one that ends a closing dialog's
// loop.
void click(win::HWND dialog, int id) { win::test::mouse_click(item(dialog, id), {5, 5}); }

// Row n of a list box as the list shows it now (rows are 15 pixels high).
void click_row(win::HWND list, int n) {
  const int top = static_cast<int>(win::send_message(list, win::LB_GETTOPINDEX, 0, 0));
  win::test::mouse_click(list, {10, 8 + (n - top) * 15});
  win::test::pump();
}

// Clicks into a field and types lower-case letters into it as keys.
void type(win::HWND field, const std::string& text) {
  win::test::mouse_click(field, {5, 5});
  win::test::pump();
  for (char c : text)
    win::test::key_click(field, static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), Qt::NoModifier, QString(QChar(c)));
  win::test::pump();
}

std::string letters(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

QColor sys_color(int index) {
  win::COLORREF c = win::get_sys_color(index);
  return QColor(win::get_r_value(c), win::get_g_value(c), win::get_b_value(c));
}

// The highlight band across the list's picture: its top and bottom (-1
// without one) and the picture's height.
struct Band {
  int top = -1;
  int bottom = -1;
  int height = 0;
};

Band highlight_band(win::HWND list) {
  QImage shown = win::test::grab(list);
  const QColor highlight = sys_color(win::COLOR_HIGHLIGHT);
  const int x = shown.width() / 2;
  Band band;
  band.height = shown.height();
  for (int y = 0; y < shown.height(); ++y) {
    if (QColor(shown.pixel(x, y)) != highlight) continue;
    if (band.top < 0) band.top = y;
    band.bottom = y + 1;
  }
  return band;
}

// The highlighted row of a list scrolled to its top (-1 none).
int highlighted_row(win::HWND list) {
  Band band = highlight_band(list);
  if (band.top < 0) return -1;
  return (band.top + band.bottom) / 2 / (band.bottom - band.top);
}

// Pixels of the colour in the control's picture.
int pixels_of(win::HWND control, const QColor& colour) {
  QImage shown = win::test::grab(control);
  int count = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (QColor(shown.pixel(x, y)) == colour) ++count;
  return count;
}

class LinkDialogsTest : public guitest::GuiTest {
 protected:
  // Runs `action` on the dialog of that title once it is shown (the
  // action must close it).
  void whenShown(const char* title, std::function<void(win::HWND)> action) {
    win::test::schedule(win::get_tick_count() + 10, [title, action] {
      win::HWND dialog = win::find_window(nullptr, title);
      ASSERT_TRUE(dialog) << title;
      action(dialog);
      // A dialog the action left open fails the test but ends the run.
      win::test::schedule(win::get_tick_count() + 1000, [title, dialog] {
        if (!win::is_window(dialog) || !win::is_window_visible(dialog)) return;
        ADD_FAILURE() << title << " is still open";
        click(dialog, win::IDCANCEL);
      });
    });
  }

  win::test::ManualClock clock;
  const std::vector<std::string> anchors{"intro", "usage", "notes"};
};

TEST_F(LinkDialogsTest, EachLinkNameButtonGivesItsAnswer) {
  using D = LinkNameDialog;
  struct Case {
    int button;
    int row;           // chosen first (-1 none)
    size_t typed;      // letters typed into the name field
    int answer;
    int index;
  };
  const Case cases[] = {
      {D::kGiveNameId, -1, 300, kLinkNameGiven, -1},
      {D::kGoToId, 1, 0, kLinkNameGoTo, 1},
      {D::kRemoveId, 2, 0, kLinkNameRemove, 2},
      {D::kCancelId, 0, 4, kLinkNameCancelled, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    bool greyFirst = false;
    whenShown("Anchor Name", [&](win::HWND d) {
      greyFirst = !win::is_window_enabled(item(d, D::kGiveNameId)) && !win::is_window_enabled(item(d, D::kGoToId)) &&
                  !win::is_window_enabled(item(d, D::kRemoveId));
      if (c.row >= 0) click_row(item(d, D::kListId), c.row);
      type(item(d, D::kNameId), letters(c.typed));
      click(d, c.button);
    });
    std::string name;
    int index = -7;
    const int answer = toolkit_builder().linkNameDialog(anchors, name, index, false);
    EXPECT_TRUE(greyFirst);
    EXPECT_EQ(answer, c.answer);
    if (c.answer != kLinkNameCancelled) {
      EXPECT_EQ(index, c.index);
    }
    // The 300 letters come back whole.
    if (c.answer == kLinkNameGiven) {
      EXPECT_EQ(name, letters(300));
    }
    EXPECT_FALSE(win::find_window(nullptr, "Anchor Name"));
  }
}

TEST_F(LinkDialogsTest, TheNameFieldSaysWhichAnchorItNames) {
  LinkNameDialog selected(win::HWND(), anchors, true);
  LinkNameDialog fresh(win::HWND(), anchors, false);
  EXPECT_STREQ(selected.getItemLabel(LinkNameDialog::kNameId), "Name of the selected anchor:");
  EXPECT_STREQ(fresh.getItemLabel(LinkNameDialog::kNameId), "Name of the new anchor:");
}

TEST_F(LinkDialogsTest, ACutListShowsEveryEntryAndItsClosingEntryIsNoAnchor) {
  const std::vector<std::string> shown = link_dialog_list(numbered("anchor", 300));
  ASSERT_EQ(shown.size(), 255u);
  std::vector<std::string> rows;
  int closingChosen = -2;
  Band band;
  bool goToOnClosing = true;
  bool removeOnClosing = true;
  bool goToOnLast = false;
  bool stayed = false;
  whenShown("Anchor Name", [&](win::HWND d) {
    win::HWND list = item(d, LinkNameDialog::kListId);
    const auto count = win::send_message(list, win::LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      std::string row(static_cast<size_t>(win::send_message(list, win::LB_GETTEXTLEN, i, 0)) + 1, '\0');
      win::send_message(list, win::LB_GETTEXT, i, reinterpret_cast<win::LPARAM>(row.data()));
      rows.push_back(row.c_str());
    }
    // The last rows, by keys as a person scrolls down to them.
    win::set_focus(list);
    win::test::key_click(list, Qt::Key_End);
    win::test::pump();
    closingChosen = static_cast<int>(win::send_message(list, win::LB_GETCURSEL, 0, 0));
    goToOnClosing = win::is_window_enabled(item(d, LinkNameDialog::kGoToId));
    removeOnClosing = win::is_window_enabled(item(d, LinkNameDialog::kRemoveId));
    band = highlight_band(list);
    win::test::grab(d).save(QString::fromStdString(test_picture_path("link_name_dialog_cut_list.png")));
    win::test::key_click(list, Qt::Key_Up);
    win::test::pump();
    goToOnLast = win::is_window_enabled(item(d, LinkNameDialog::kGoToId));
    win::test::key_click(list, Qt::Key_Down);
    win::test::pump();
    // Remove on the closing entry does nothing: the dialog stays.
    click(d, LinkNameDialog::kRemoveId);
    win::test::pump();
    stayed = win::is_window_visible(d);
    click(d, LinkNameDialog::kCancelId);
  });
  std::string name;
  int index = -1;
  EXPECT_EQ(toolkit_builder().linkNameDialog(shown, name, index, false), kLinkNameCancelled);
  EXPECT_EQ(rows, shown);
  EXPECT_EQ(rows.back(), "<Too many to show>");
  EXPECT_TRUE(goToOnLast);
  EXPECT_FALSE(goToOnClosing);
  EXPECT_FALSE(removeOnClosing);
  EXPECT_EQ(closingChosen, 254);
  // The closing entry is drawn chosen at the bottom of the list.
  EXPECT_GT(band.top, band.height / 2);
  EXPECT_GT(band.bottom, band.height - 20);
  EXPECT_TRUE(stayed);
}

TEST_F(LinkDialogsTest, TheNameButtonTurnsFromGreyToBlackWhenANameIsTyped) {
  int greyBefore = 0;
  int blackBefore = 0;
  int greyAfter = 0;
  int blackAfter = 0;
  whenShown("Anchor Name", [&](win::HWND d) {
    win::HWND button = item(d, LinkNameDialog::kGiveNameId);
    win::test::grab(d).save(QString::fromStdString(test_picture_path("link_name_dialog.png")));
    greyBefore = pixels_of(button, sys_color(win::COLOR_GRAYTEXT));
    blackBefore = pixels_of(button, sys_color(win::COLOR_BTNTEXT));
    type(item(d, LinkNameDialog::kNameId), "top");
    greyAfter = pixels_of(button, sys_color(win::COLOR_GRAYTEXT));
    blackAfter = pixels_of(button, sys_color(win::COLOR_BTNTEXT));
    // Enter presses the default button.
    win::test::key_click(item(d, LinkNameDialog::kNameId), Qt::Key_Return);
  });
  std::string name;
  int index = -1;
  EXPECT_EQ(toolkit_builder().linkNameDialog(anchors, name, index, true), kLinkNameGiven);
  EXPECT_EQ(name, "top");
  EXPECT_GT(greyBefore, 3);
  EXPECT_LT(blackBefore, greyBefore / 4);
  EXPECT_GT(blackAfter, 3);
  EXPECT_LT(greyAfter, blackAfter / 4);
}

class LinkTargetTest : public LinkDialogsTest {
 protected:
  const std::vector<std::string> titles{"index.htm", "guide.htm", "notes.htm"};
  std::vector<int> asked;
  AnchorNamesAt anchorsAt = [this](int document) {
    asked.push_back(document);
    return numbered(document == 0 ? "a" : document == 1 ? "b" : "c", 4);
  };
};

TEST_F(LinkTargetTest, ConnectGivesTheChosenDocumentAndAnchor) {
  int documentRow = -2;
  int anchorRow = -2;
  std::string proposed;
  std::vector<int> askedWhenShown;
  whenShown("Connect Link", [&](win::HWND d) {
    win::test::grab(d).save(QString::fromStdString(test_picture_path("link_target_dialog.png")));
    documentRow = highlighted_row(item(d, LinkTargetDialog::kDocumentsId));
    anchorRow = highlighted_row(item(d, LinkTargetDialog::kAnchorsId));
    proposed = text_of(item(d, LinkTargetDialog::kNameId));
    askedWhenShown = asked;
    // Another document shows its anchors; choosing one names it.
    click_row(item(d, LinkTargetDialog::kDocumentsId), 0);
    click_row(item(d, LinkTargetDialog::kAnchorsId), 3);
    click(d, LinkTargetDialog::kConnectId);
  });
  int document = 1;
  std::string name = "b2";
  EXPECT_EQ(toolkit_builder().linkTargetDialog(titles, document, name, anchorsAt), kLinkTargetChosen);
  EXPECT_EQ(documentRow, 1);
  EXPECT_EQ(anchorRow, 2);
  EXPECT_EQ(proposed, "b2");
  EXPECT_EQ(askedWhenShown, std::vector<int>{1});
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));
  EXPECT_EQ(document, 0);
  EXPECT_EQ(name, "a3");
}

TEST_F(LinkTargetTest, ATypedNameComesBackWholeAndCancelKeepsTheProposal) {
  for (int button : {LinkTargetDialog::kConnectId, LinkTargetDialog::kCancelId}) {
    SCOPED_TRACE(button);
    bool greyWhenEmpty = false;
    whenShown("Connect Link", [&](win::HWND d) {
      greyWhenEmpty = !win::is_window_enabled(item(d, LinkTargetDialog::kConnectId));
      type(item(d, LinkTargetDialog::kNameId), letters(300));
      click(d, button);
    });
    int document = 2;
    std::string name;
    const int answer = toolkit_builder().linkTargetDialog(titles, document, name, anchorsAt);
    EXPECT_TRUE(greyWhenEmpty);
    if (button == LinkTargetDialog::kConnectId) {
      EXPECT_EQ(answer, kLinkTargetChosen);
      EXPECT_EQ(name, letters(300));
    } else {
      EXPECT_EQ(answer, kLinkTargetCancelled);
      EXPECT_EQ(name, "");
    }
    EXPECT_EQ(document, 2);
  }
}

}  // namespace
