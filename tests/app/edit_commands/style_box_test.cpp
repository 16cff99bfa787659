// The Formatting toolbar's block-style box as a person uses it: it shows
// the style of the block that holds the caret, and a style picked in its
// dropped list, by a click or by the arrows and Return, becomes the
// block's element.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <string>
#include <vector>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "edit_fixture.h"
#include "gui/toolkit/control_text.h"
#include "gui/toolkit/toolbar_dock.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/test_support.h"

namespace edit_test {
namespace {

class StyleBoxTest : public EditTest {
 protected:
  // The program's toolbars, made the first time; only the Formatting
  // toolbar shows, and only for these tests (the others lay pages out in
  // a frame without toolbars).
  void SetUp() override {
    EditTest::SetUp();
    MainFrame* frame = main_frame();
    ASSERT_TRUE(frame);
    if (!find_toolbar(*frame, "Formatting")) app_->createBuiltInToolbars(0);
    frame->showAllToolbars(false);
    if (PaletteFrame* toolbar = find_toolbar(*frame, "Formatting")) frame->dock()->showToolbar(toolbar);
    // Its row in the dock, as the program lays the rows out at its start.
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  }
  void TearDown() override {
    if (MainFrame* frame = main_frame()) frame->showAllToolbars(false);
    EditTest::TearDown();
  }

  // The block-style box (1) or the font box (2) of the docked Formatting
  // toolbar.
  static constexpr int kStyleBox = 1;
  static constexpr int kFontBox = 2;
  static win::HWND box(int id = kStyleBox) {
    MainFrame* frame = main_frame();
    PaletteFrame* formatting = frame ? find_toolbar(*frame, "Formatting") : nullptr;
    DialogItem* item = formatting ? formatting->itemById(id) : nullptr;
    return item ? item->handle() : win::HWND();
  }
  static QAbstractItemView* list(int id = kStyleBox) {
    QComboBox* qt = box(id) ? win::test::widget(box(id))->findChild<QComboBox*>() : nullptr;
    return qt ? qt->view() : nullptr;
  }
  static std::string shown() {
    auto at = win::send_message(box(), win::CB_GETCURSEL, 0, 0);
    return at < 0 ? std::string() : combo_entry_text(box(), static_cast<int>(at));
  }

  Step dropList(int id = kStyleBox) {
    return [id] {
      ASSERT_TRUE(box(id));
      win::test::mouse_click(box(id), {10, 8});
    };
  }
  // A click on the entry of the open list, where Qt shows it.
  Step pick(const std::string& label, int id = kStyleBox) {
    return [label, id] {
      QAbstractItemView* view = list(id);
      ASSERT_TRUE(view && view->isVisible()) << "the list is not dropped";
      auto at = win::send_message(box(id), win::CB_FINDSTRINGEXACT, static_cast<win::WPARAM>(-1),
                                  reinterpret_cast<win::LPARAM>(label.c_str()));
      ASSERT_GE(at, 0) << label;
      QRect entry = view->visualRect(view->model()->index(static_cast<int>(at), 0));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    };
  }
  // The arrows from the chosen entry to the label, then Return, given to
  // the open list (the keyboard is the popup's while it is open).
  Step arrowTo(const std::string& label) {
    return [label] {
      ASSERT_TRUE(list() && list()->isVisible()) << "the list is not dropped";
      auto to = win::send_message(box(), win::CB_FINDSTRINGEXACT, static_cast<win::WPARAM>(-1),
                                  reinterpret_cast<win::LPARAM>(label.c_str()));
      auto from = win::send_message(box(), win::CB_GETCURSEL, 0, 0);
      ASSERT_GE(to, 0) << label;
      for (auto at = from; at != to; at += to > from ? 1 : -1)
        QTest::keyClick(list(), to > from ? Qt::Key_Down : Qt::Key_Up);
      QTest::keyClick(list(), Qt::Key_Return);
    };
  }
};

TEST_F(StyleBoxTest, ShowsTheStyleOfTheCaretsBlock) {
  ASSERT_NE(open("<H1>Big title</H1><P>Some words.</P>"), nullptr);
  // At once: the page opens with the caret at the start of BODY, in no
  // styled block.
  ASSERT_EQ(selection(), "BODY 0-0");
  EXPECT_EQ(shown(), "(None)");
  play({key(Qt::Key_Right)});
  EXPECT_EQ(shown(), "Heading 1");
  play({click("words")});
  EXPECT_EQ(shown(), "Paragraph");
  play({key(Qt::Key_Up)});
  EXPECT_EQ(shown(), "Heading 1");
}

TEST_F(StyleBoxTest, AStylePickedByClickOrByKeysBecomesTheBlocksElement) {
  ASSERT_NE(open("<P>Some words.</P><P>More words.</P>"), nullptr);
  play({click("Some"), dropList(), pick("Heading 2")});
  EXPECT_EQ(body(), "<H2>Some words.</H2><P>More words.</P>");
  EXPECT_EQ(shown(), "Heading 2");
  EXPECT_FALSE(list() && list()->isVisible());
  play({click("More"), dropList(), arrowTo("Heading 2")});
  EXPECT_NE(saved().find("<H2>More words.</H2>"), std::string::npos) << body();
}

// The font box shows labels: "(Browser's Default Font)" and the blank
// entry name no face, so picking them sets none.
TEST_F(StyleBoxTest, TheFontBoxsLabelsWithoutAFaceSetNone) {
  ASSERT_NE(open("<P>Some words.</P>"), nullptr);
  for (const char* label : {"(Browser's Default Font)", ""}) {
    play({drag("Some", 0, "Some", 4), dropList(kFontBox), pick(label, kFontBox)});
    EXPECT_EQ(body(), "<P>Some words.</P>") << "after picking \"" << label << '"';
  }
}

// A face picked in the font box wraps the selection in a FONT that keeps
// it when the page is saved, also in each paragraph a selection crosses.
TEST_F(StyleBoxTest, AFacePickedInTheFontBoxIsSaved) {
  struct Case {
    const char* to;
    int toOffset;
    std::vector<const char*> fonts;
  };
  const Case cases[] = {
      {"Some", 4, {"Some"}},
      {"More", 4, {"Some words.", "More"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    ASSERT_NE(open("<P>Some words.</P><P>More words.</P>"), nullptr);
    std::string face;
    const auto count = win::send_message(box(kFontBox), win::CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count && face.empty(); ++i) {
      std::string entry = combo_entry_text(box(kFontBox), i);
      if (!entry.empty() && entry.front() != '(') face = entry;
    }
    ASSERT_FALSE(face.empty()) << "the font box lists no face";
    play({drag("Some", 0, c.to, c.toOffset), dropList(kFontBox), pick(face, kFontBox)});
    const std::string page = saved();
    for (const char* text : c.fonts)
      EXPECT_NE(page.find("<FONT FACE=\"" + face + "\">" + text + "</FONT>"), std::string::npos) << body();
    close();
  }
}

}  // namespace
}  // namespace edit_test
