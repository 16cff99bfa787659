// The style dialogs' fields, enabling and pictures, on a document window
// of the started program: bad fields are reported with their causes and
// change nothing, the block fields follow Inline and Block, and the
// dialogs look as committed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/style_dialogs/colors_dialog.h"
#include "gui/style_dialogs/display_options_dialog.h"
#include "gui/style_dialogs/style_part_dialogs.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/button_control.h"
#include "style_dialog_steps.h"
#include "styles/display_options.h"
#include "styles/ruler_record.h"
#include "styles/style_record.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace style_dialog_test;
using edit_test::EditTest;
using D = DisplayOptionsDialog;

// Opens dialogs by number through the registry instead of by menu and issues Apply as a bare
// command, so a test can put any text into the fields and see what the command makes of it.
// Results are read from the window's display options and the alert log.
class StyleDialogsFields : public EditTest {
 protected:
  // Needs an open document window, since window() is used without a check. Once a test has closed
  // its document, neither this nor changes() may be called.
  DisplayOptions* options() const { return window()->displayOptions(); }
  // Tests compare this count before and after a command: one accepted Apply adds 1, however many
  // fields it changes, and a refused one adds nothing.
  int changes() const { return options()->modificationCount(); }
  // The registry's dialog shown with the caret in the text.
  DialogBase* showAt(const char* text, int number) {
    // A shown dialog stays above the main window and may cover the text.
    dialog_registry().dismissAll();
    // The caret must stand in the text before the dialog is shown, because the element there
    // decides which style fills the fields.
    play({click(text, 2)});
    DialogBase* dialog = dialog_registry().showDialog(number, true);
    play({});
    return dialog;
  }
  // The dialog's Apply as its button issues it.
  void apply(DialogBase* dialog, int16_t command) {
    // The command goes directly to the window, whether or not an Apply button is enabled. The
    // dialog travels as its object, which also lets a dialog made outside the registry be applied.
    CommandRequest request(command);
    request.setObjectArg(dialog);
    dispatch_command(window(), request);
  }
  void TearDown() override {
    dialog_registry().dismissAll();
    EditTest::TearDown();
  }
};

// A report's lines joined again.
std::string joined(std::string text) {
  // Reports are logged with a bar at each line break. Turning the bars into blanks lets an
  // expected phrase match even where a break falls inside it. The text is taken by value, so the
  // caller's log stays as it was.
  for (char& ch : text)
    if (ch == '|') ch = ' ';
  return text;
}

// Runs all cases over one document. Each dialog number comes with the texts to put into its fields
// and a part of the report expected; an empty report means that the change must go through.
TEST_F(StyleDialogsFields, BadFieldsAreReportedWithTheirCausesAndChangeNothing) {
  struct Case {
    int dialog;
    std::vector<std::pair<int, const char*>> fields;
    const char* report;  // "" when the change is made
  };
  // The reports tell three faults apart: for the font size, "130" is a number out of range, "12
  // furlongs" has units that are not known, and "big" is no number at all. Margins are also
  // checked against each other: 300 points left and 200 points right are refused as a pair. The
  // values of the accepted cases are read back after the loop.
  const Case cases[] = {
      {8, {{D::kSizeId, "130"}}, "set the character or format properties because the font size value is out of range"},
      {8, {{D::kSizeId, "-70 points"}}, "the font size value is out of range"},
      {8, {{D::kSizeId, "12 furlongs"}}, "the font size units are incorrectly specified"},
      {8, {{D::kSizeId, "big"}}, "the font size value is incorrectly specified"},
      {8, {{D::kSpaceAboveId, "3 qq"}}, "the space above units are incorrectly specified"},
      {8, {{D::kSpaceBelowId, "x"}}, "the space below value is incorrectly specified"},
      {8, {{D::kLineHeightId, "600%"}}, "the line height value is out of range"},
      {8, {{D::kLeftIndentId, "20 inches"}}, "the left indent's value is out of range"},
      {8, {{D::kFirstIndentId, "1 zz"}}, "the first indent's units are incorrectly specified"},
      {8, {{D::kSizeId, "14"}, {D::kLineHeightId, "Double"}, {D::kRightIndentId, "+1 inches"}}, ""},
      {67, {{DefaultDisplayOptionsDialog::kRightMarginId, "60 inches"}}, "the right margin's value is out of range"},
      {67,
       {{DefaultDisplayOptionsDialog::kLeftMarginId, "300 points"},
        {DefaultDisplayOptionsDialog::kRightMarginId, "200 points"}},
       "the right margin is less than the left margin"},
      {67, {{DefaultDisplayOptionsDialog::kLeftMarginId, "-2"}}, "the left margin's value is out of range"},
      {67, {{DefaultDisplayOptionsDialog::kLeftMarginId, "two"}}, "the left margin's value is incorrectly specified"},
      {67,
       {{DefaultDisplayOptionsDialog::kLeftMarginId, "20 points"},
        {DefaultDisplayOptionsDialog::kRightMarginId, "500 points"}},
       ""},
  };
  ASSERT_NE(open("<P>Paragraph with fields</P>"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    DialogBase* dialog = showAt("Paragraph", c.dialog);
    ASSERT_NE(dialog, nullptr);
    for (auto [id, text] : c.fields) dialog->setItemText(id, text);
    // The log keeps growing over the cases, so its length is noted here and only the text after it
    // counts as this case's report.
    const size_t mark = alerts().size();
    const int before = changes();
    apply(dialog, cmd::kSetProperties);
    const std::string shown = joined(alerts().substr(mark));
    if (*c.report) {
      EXPECT_NE(shown.find(c.report), std::string::npos) << shown;
      EXPECT_EQ(changes(), before);
    } else {
      EXPECT_EQ(shown, "");
      // The accepted cases fill two or three fields, yet count as one change.
      EXPECT_EQ(changes(), before + 1);
    }
    dialog_registry().dismissAll();
  }
  // The accepted cases changed the styles as typed.
  const StyleRecord* p = options()->styleByName("P");
  EXPECT_EQ(p->font().sizePoints(), 14);
  const StyleRecord* fallback = options()->styleByName(".DEFAULT");
  ASSERT_NE(fallback, nullptr);
  // The indent is read only when the style's kind is 1; for another kind this check is skipped. In
  // the ruler indent(1) is the right indent, and indent(0) the left one.
  if (fallback->kind() == 1) {
    // 500 points from the left edge: the right indent is 3499 points.
    EXPECT_EQ(options()->rulerOf(*fallback).indent(1).displayText(), "3499 points");
  }
}

TEST_F(StyleDialogsFields, StyleRowsGiveTheirBitsAndInlineMakesAPlainRecord) {
  ASSERT_NE(open("<P>Paragraph with rows</P>"), nullptr);
  auto* dialog = dynamic_cast<DisplayOptionsDialog*>(showAt("Paragraph", 8));
  ASSERT_NE(dialog, nullptr);
  // Each row is set explicitly, chosen or not, so rows already chosen for the style of P cannot
  // add bits of their own.
  for (int row = 0; row < dialog->listRowCount(D::kStyleRowsId); ++row)
    dialog->selectListRow(D::kStyleRowsId, row, row == 0 || row == 3);  // Bold, Strike through
  // Two chosen rows give two bits, 0x4000 and 0x0001, joined into one value. The same value must
  // arrive in the font once the command has run.
  EXPECT_EQ(dialog->chosenStyleBits(), 0x4001);
  dialog->setItemValue(D::kFormatTypeId, 0);  // Inline
  apply(dialog, cmd::kSetProperties);
  EXPECT_EQ(alerts(), "");
  // The style is fetched after Apply, because the change to Inline also changes the kind of record
  // it has.
  const StyleRecord* p = options()->styleByName("P");
  EXPECT_EQ(p->font().styleBits(), 0x4001);
  EXPECT_EQ(p->kind(), 0) << "an inline style has a plain record";
}

// Which items are enabled: the buttons need a document window with display
// options, the block fields a block style; Format Type switches them at
// once.
TEST_F(StyleDialogsFields, EnablingFollowsTheWindowTheFormatTypeAndTheStyle) {
  // The B inside the P gives one page with both a block style and an inline style to put the caret
  // in.
  ASSERT_NE(open("<P>Paragraph <B>bold</B></P>"), nullptr);
  DialogBase* dialog = showAt("Paragraph", 8);
  ASSERT_NE(dialog, nullptr);
  for (int32_t id : D::kBlockFieldIds) EXPECT_TRUE(enabled(dlg::kDisplayOptions, id)) << "block style P: " << id;
  // Choosing Inline: its button clicked.
  play({press_button(dlg::kDisplayOptions, D::kFormatTypeId * 100 + 1000)});
  EXPECT_EQ(dialog->getItemValue(D::kFormatTypeId), 0);
  for (int32_t id : D::kBlockFieldIds) EXPECT_FALSE(enabled(dlg::kDisplayOptions, id)) << "Inline chosen: " << id;
  // The buttons of the group have ids from the group's id times 100 plus 1000, in steps of two:
  // 1000 is Inline, 1002 is Block.
  play({press_button(dlg::kDisplayOptions, D::kFormatTypeId * 100 + 1002)});
  for (int32_t id : D::kBlockFieldIds) EXPECT_TRUE(enabled(dlg::kDisplayOptions, id)) << "Block chosen again: " << id;

  // Block was chosen above but not applied. Opened again at the bold text, the dialog follows the
  // style of B, so the block fields are disabled once more.
  dialog = showAt("bold", 8);
  EXPECT_NE(window_text(dialog->handle()).find("B Display Options"), std::string::npos);
  for (int32_t id : D::kBlockFieldIds) EXPECT_FALSE(enabled(dlg::kDisplayOptions, id)) << "inline style B: " << id;
  EXPECT_TRUE(enabled(dlg::kDisplayOptions, D::kApplyId));

  // Separation and Ruler of an inline style.
  showAt("bold", 13);
  EXPECT_FALSE(enabled(dlg::kSeparation, SeparationDialog::kTopSpaceId));
  // The spacing field is disabled for an inline style, but this choice is still offered: the
  // dialog is switched off in part, not as a whole.
  EXPECT_TRUE(enabled(dlg::kSeparation, SeparationDialog::kSpecialId * 100 + 1000));
  showAt("bold", 15);
  EXPECT_FALSE(enabled(dlg::kRuler, RulerDialog::kLeftIndentId));

  // From here on there is no document to click in, so the dialogs are shown through the registry
  // directly instead of with showAt.
  close();
  for (int number : {8, 13, 15, 49}) {
    DialogBase* d = dialog_registry().showDialog(number, true);
    play({});
    ASSERT_NE(d, nullptr);
    // Item 1 is Apply and item 3 is Reset in all four dialogs; both need a document window.
    EXPECT_FALSE(enabled(number, 1)) << "no document window: Apply of " << number;
    EXPECT_FALSE(enabled(number, 3)) << "no document window: Reset of " << number;
  }
  EXPECT_NE(window_text(shown(dlg::kDisplayOptions)->handle()).find("Display Options"), std::string::npos);
}

// Reset must read the style again, not just empty the field. One field stands for each of the five
// dialogs.
TEST_F(StyleDialogsFields, ResetFillsTheFieldsFromTheStyleAgain) {
  ASSERT_NE(open("<P>Paragraph to reset</P>"), nullptr);
  struct Case {
    int dialog;
    int field;
  } cases[] = {{8, D::kSizeId}, {13, SeparationDialog::kTopSpaceId}, {15, RulerDialog::kLeftIndentId},
               {21, GlobalMarginsDialog::kRightMarginId}, {49, ColorsDialog::kBackgroundTextId}};
  for (const Case& c : cases) {
    DialogBase* dialog = showAt("Paragraph", c.dialog);
    ASSERT_NE(dialog, nullptr);
    // The text the dialog opened with is the reference, so no default value has to be known here.
    const std::string shown = dialog->getItemText(c.field);
    // This is never applied, so the style still holds the old value for Reset to bring back. That
    // is also why the same text can serve for the colour field.
    dialog->setItemText(c.field, "77 points");
    play({press_button(c.dialog, 3)});
    EXPECT_EQ(dialog->getItemText(c.field), shown) << c.dialog;
  }
}

TEST_F(StyleDialogsFields, AffixPropertiesWithoutArgumentsShowsTheRegistrysAlert) {
  ASSERT_NE(open("<P>Paragraph</P>"), nullptr);
  play({click("Paragraph", 1)});
  // No object is set, so the command has no dialog to read from. It must answer with the alert,
  // and the registry must not have made an Affixes dialog afterwards.
  CommandRequest request(cmd::kAffixProperties);
  dispatch_command(window(), request);
  EXPECT_NE(alerts().find("This dialog is not available in this version."), std::string::npos) << alerts();
  EXPECT_EQ(dialog_registry().dialogAt(dlg::kAffixes), nullptr);
  // Made directly, the Affixes dialog shows the style's affixes and
  // applies new ones.
  AffixesDialog affixes(win::HWND{}, 79);
  affixes.showStyle(options(), options()->styleId("P"));
  affixes.setItemText(AffixesDialog::kPrefixId, "[");
  // The same command as above, this time with a dialog as its object, so it changes the style
  // instead of showing the alert.
  apply(&affixes, cmd::kAffixProperties);
  ASSERT_TRUE(options()->styleHasAffixes(options()->styleId("P")));
  // The fields are filled from the style once more, so the prefix read next is the stored one and
  // not the text typed before.
  affixes.showStyle(options(), options()->styleId("P"));
  EXPECT_EQ(affixes.getItemText(AffixesDialog::kPrefixId), std::string("["));
}

}  // namespace
