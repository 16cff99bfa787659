// The style dialogs as a person reaches them in the program: F5 and the
// Format menu's entries open them for the element at the caret, Apply
// runs the change as an undoable command and the page is drawn again in
// the new style, Cancel changes nothing.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program/editor_application.h"
#include "app/shell/app_state.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "gui/style_dialogs/colors_dialog.h"
#include "gui/style_dialogs/display_options_dialog.h"
#include "gui/style_dialogs/style_part_dialogs.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/messages.h"
#include "style_dialog_steps.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "styles/global_style_record.h"
#include "styles/ruler_record.h"
#include "styles/style_record.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using namespace style_dialog_test;
namespace fs = std::filesystem;

QImage grab_page(DocView* window) {
  ViewWindow* view = window ? window->mainView() : nullptr;
  return view ? win::test::grab(view->drawWindow()) : QImage();
}

// At most the dark pixels of the text caret (one line high, two wide).
constexpr int kCaretInk = 40;

int ink(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) count += qGray(picture.pixel(x, y)) < 100;
  return count;
}

int red_pixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      count += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
    }
  return count;
}

// The picture against the committed one (written anew with
// QV_UPDATE_EXPECTED=1).
void expect_golden(const QImage& shown, const std::string& name) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/styles/" + name;
  shown.save(QString::fromStdString(test_picture_path(name)));
  if (std::getenv("QV_UPDATE_EXPECTED")) {
    fs::create_directories(fs::path(path).parent_path());
    shown.save(QString::fromStdString(path));
  }
  QImage golden(QString::fromStdString(path));
  ASSERT_FALSE(golden.isNull()) << "no golden picture " << path;
  ASSERT_EQ(golden.size(), shown.size()) << name;
  EXPECT_EQ(golden.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32)) << name;
}

class StyleDialogsInProgram : public StyleDialogTest {
 protected:
  const StyleRecord* style(const char* name) const { return options()->styleByName(name); }
};

// Before any test adds colours to the program's colour map, which the
// Colors lists show.
TEST_F(StyleDialogsInProgram, DisplayOptionsAndColorsLookAsCommitted) {
  ASSERT_NE(open("<P>Paragraph <B>bold</B></P>"), nullptr);
  struct Shot {
    const char* at;
    int number;
    const char* picture;
  } shots[] = {{"Paragraph", 8, "display_options_block.png"},
               {"bold", 8, "display_options_inline.png"},
               {"Paragraph", 49, "colors.png"}};
  for (const Shot& s : shots) {
    // A shown dialog stays above the main window and may cover the text.
    dialog_registry().dismissAll();
    play({click(s.at, 2)});
    DialogBase* dialog = dialog_registry().showDialog(s.number, true);
    play({});
    ASSERT_NE(dialog, nullptr);
    expect_golden(win::test::grab(dialog->handle()), s.picture);
  }
}

// The display options are the page type's, shared by every window open on
// a page of that type: a size or colour applied in one window is drawn at
// once in the other one, and so is its undo.
TEST_F(StyleDialogsInProgram, AStyleAppliedIsDrawnAtOnceInEveryWindowOfThePageType) {
  const fs::path elsewhere = folder_ / "elsewhere.htm";
  std::ofstream(elsewhere, std::ios::binary) << edit_test::page_text("<H3>Heading elsewhere</H3><P>after it</P>");
  CommandRequest request(cmd::kImport);
  request.setStringArg(elsewhere.c_str());
  ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), request));
  auto* other = dynamic_cast<DocView*>(app_->findDocumentByPath(elsewhere.c_str()));
  ASSERT_NE(other, nullptr);
  DocView* here = open("<H3>Heading here</H3>");
  ASSERT_NE(here, nullptr);
  ASSERT_NE(here, other);
  ASSERT_EQ(here->displayOptions(), other->displayOptions());

  // Where the other window's paragraph under its heading stands, and how
  // much red it draws.
  auto below = [&] {
    window_ = other;
    uint32_t at = 0;
    DocNode* node = find("after it", &at);
    const int y = node ? pointOf(node, at).y : -1;
    window_ = here;
    return y;
  };
  auto red = [&] { return red_pixels(grab_page(other)); };
  const int yBefore = below();
  ASSERT_GT(yBefore, 0);
  ASSERT_LT(red(), 20);

  play({click("Heading here", 2), key(Qt::Key_F5), retype(8, DisplayOptionsDialog::kSizeId, "40"),
        click_control(dlg::kDisplayOptions, DisplayOptionsDialog::kApplyId)});
  EXPECT_EQ(alerts(), "");
  const int yLarger = below();
  EXPECT_GT(yLarger, yBefore + 10) << "the other window's heading is drawn larger";
  EXPECT_EQ(active_document(), here) << "drawing the other window made it the active one";

  // A red of its own: the colour map keeps every colour typed in the run.
  play({menu(cmd::kColorProperties), retype(49, ColorsDialog::kForegroundTextId, "#D02020"),
        click_control(dlg::kColors, ColorsDialog::kApplyId)});
  EXPECT_EQ(alerts(), "");
  EXPECT_GT(red(), 100) << "the other window's heading is drawn in the colour";
  EXPECT_GT(red_pixels(grab_page(here)), 100) << "and in this window";

  play({menu(cmd::kUndo)});
  EXPECT_LT(red(), 20) << "the colour's undo is drawn there too";
  EXPECT_EQ(below(), yLarger);
  play({menu(cmd::kUndo)});
  EXPECT_EQ(below(), yBefore);
  dialog_registry().dismissAll();
  close();
}

TEST_F(StyleDialogsInProgram, F5OpensDisplayOptionsWhoseApplyChangesTheSizeUndoably) {
  ASSERT_NE(open("<P>Paragraph text that grows</P>"), nullptr);
  play({click("Paragraph", 2), key(Qt::Key_F5)});
  DialogBase* dialog = shown(dlg::kDisplayOptions);
  ASSERT_NE(dialog, nullptr) << "F5 shows the Display Options dialog";
  EXPECT_NE(window_text(dialog->handle()).find("P Display Options"), std::string::npos)
      << window_text(dialog->handle());
  const int before = resolvedSize("Paragraph");
  const int inkBefore = ink(grab_page(window()));
  const int undoBefore = window()->history().undoCount();

  play({retype(8, DisplayOptionsDialog::kSizeId, "18"), click_control(dlg::kDisplayOptions, DisplayOptionsDialog::kApplyId)});
  EXPECT_EQ(alerts(), "");
  EXPECT_EQ(resolvedSize("Paragraph"), 18);
  QImage larger = grab_page(window());
  larger.save(QString::fromStdString(test_picture_path("style_dialogs_size_18.png")));
  EXPECT_GT(ink(larger), inkBefore) << "the paragraph is drawn larger";
  EXPECT_EQ(window()->history().undoCount(), undoBefore + 1);

  play({menu(cmd::kUndo)});
  EXPECT_EQ(resolvedSize("Paragraph"), before);
  // The same picture as before, but for the caret: the page has the keys
  // again after the menu command, so its caret may now be drawn.
  QImage back = grab_page(window());
  back.save(QString::fromStdString(test_picture_path("style_dialogs_size_undone.png")));
  EXPECT_NEAR(ink(back), inkBefore, 2 * kCaretInk);
}

TEST_F(StyleDialogsInProgram, ColorsTakesAChosenRowAndATypedColourThatThenJoinsTheLists) {
  ASSERT_NE(open("<P>Paragraph in colour</P>"), nullptr);
  play({click("Paragraph", 2), menu(cmd::kColorProperties)});
  DialogBase* dialog = shown(dlg::kColors);
  ASSERT_NE(dialog, nullptr) << "Format > Colors shows the Colors dialog";
  EXPECT_NE(window_text(dialog->handle()).find("Colors for P"), std::string::npos);
  EXPECT_EQ(dialog->getItemText(ColorsDialog::kForegroundTextId), std::string("Adopt Current"));
  const int adopt = dialog->listSelection(ColorsDialog::kForegroundListId);
  ASSERT_GE(adopt, 0) << "the row of the field's text is chosen";
  EXPECT_EQ(dialog->listCellText(ColorsDialog::kForegroundListId, adopt, 0), std::string("Adopt Current"));

  // A row chosen in the list (the list box's selection and its change
  // notice) copies its name into the field below.
  play({[] {
    win::HWND list = control(dlg::kColors, ColorsDialog::kForegroundListId);
    win::send_message(list, win::LB_SETCURSEL, 2, 0);
    const auto notice = static_cast<win::WPARAM>(ColorsDialog::kForegroundListId | (win::LBN_SELCHANGE << 16));
    win::send_message(shown(dlg::kColors)->handle(), win::WM_COMMAND, notice, static_cast<win::LPARAM>(list.value));
  }});
  const int chosen = dialog->listSelection(ColorsDialog::kForegroundListId);
  ASSERT_GT(chosen, adopt);
  const std::string name = dialog->listCellText(ColorsDialog::kForegroundListId, chosen, 0);
  EXPECT_EQ(dialog->getItemText(ColorsDialog::kForegroundTextId), name);

  ColorMap* colors = color_map();
  ASSERT_NE(colors, nullptr);
  const int count = colors->colorCount();
  play({retype(49, ColorsDialog::kForegroundTextId, "#E01010"), click_control(dlg::kColors, ColorsDialog::kApplyId)});
  EXPECT_EQ(alerts(), "");
  EXPECT_GT(red_pixels(grab_page(window())), 100) << "the paragraph is drawn in the typed colour";
  EXPECT_GT(colors->colorCount(), count);

  play({menu(cmd::kColorProperties)});
  dialog = shown(dlg::kColors);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getItemText(ColorsDialog::kForegroundTextId), std::string("#E01010"));
  const int row = dialog->listSelection(ColorsDialog::kForegroundListId);
  ASSERT_GE(row, 0) << "the typed colour is among the names, chosen";
  EXPECT_EQ(dialog->listCellText(ColorsDialog::kForegroundListId, row, 0), std::string("#E01010"));

  play({menu(cmd::kUndo)});
  EXPECT_EQ(red_pixels(grab_page(window())), 0);
}

// Separation, Ruler and Global from the Format menu: Apply changes the
// style or the global margins, Cancel leaves them.
TEST_F(StyleDialogsInProgram, SeparationRulerAndGlobalApplyOrCancel) {
  ASSERT_NE(open("<P>Paragraph with parts</P>"), nullptr);
  struct Case {
    int16_t command;
    int dialog;
    int field;
    const char* typed;
    std::string (*read)(const DisplayOptions&);
  };
  const Case cases[] = {
      {cmd::kSeparationProperties, 13, SeparationDialog::kTopSpaceId, "30 points",
       [](const DisplayOptions& o) { return o.styleByName("P")->topSeparation().displayText(); }},
      {cmd::kRulerProperties, 15, RulerDialog::kLeftIndentId, "2 inches",
       [](const DisplayOptions& o) { return o.rulerOf(*o.styleByName("P")).indent(0).displayText(); }},
      {cmd::kGlobalProperties, 21, GlobalMarginsDialog::kLeftMarginId, "40 points",
       [](const DisplayOptions& o) { return o.global().leftMargin().displayText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = c.read(*options());
    play({click("Paragraph", 2), menu(c.command), retype(c.dialog, c.field, c.typed), click_control(c.dialog, 2)});
    EXPECT_EQ(shown(c.dialog), nullptr) << "Cancel closes the dialog";
    EXPECT_EQ(c.read(*options()), before) << "Cancel changes nothing";

    play({menu(c.command)});
    ASSERT_NE(shown(c.dialog), nullptr);
    EXPECT_EQ(shown(c.dialog)->getItemText(c.field), before) << "the dialog shows the value in force";
    play({retype(c.dialog, c.field, c.typed), click_control(c.dialog, 1)});
    EXPECT_EQ(alerts(), "");
    EXPECT_EQ(c.read(*options()), c.typed);
    play({menu(cmd::kUndo)});
    EXPECT_EQ(c.read(*options()), before);
  }
}

}  // namespace
