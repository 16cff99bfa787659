// Edit Styles as a person meets it: Format > Edit Styles over a document
// window of the started program; New, Change and Delete make, alter and
// take out context-sensitive styles as undoable changes, the auxiliary
// dialogs fill its fields, and the per-element dialogs edit the style it
// names so the page shows it.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/style_dialogs/attribute_condition_dialogs.h"
#include "gui/style_dialogs/display_options_dialog.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "gui/element_dialogs/element_name_dialogs.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/window_geometry.h"
#include "style_dialog_steps.h"
#include "styles/display_options.h"
#include "styles/style_rule.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace style_dialog_test;
using E = EditStylesDialog;
using A = SpecifyAttributesDialog;

// The dialog's picture, kept in the test pictures' folder for a look.
void keep_picture(int number, const char* name) {
  // A dialog that is not shown leaves no picture and no failure. The pictures saved here are not
  // compared with anything, so the tests' own checks must find a missing dialog.
  if (DialogBase* dialog = shown(number))
    win::test::grab(dialog->handle()).save(QString::fromStdString(test_picture_path(name)));
}

// The field emptied, then typed into as a person does.
Step type_into(int number, int id, const std::string& text) {
  // The number, id and text are copied into the step, and the control is looked up only when the
  // step is played. A step can therefore be listed before the dialog it types into is open.
  return [number, id, text] {
    // Emptying first makes the field end up with exactly the given text. With "" as the text it
    // stays empty, which is how the test of a missing name gets its blank field.
    win::set_window_text(control(number, id), "");
    // retype itself returns a step, so the second pair of parentheses runs it here, within this
    // one.
    retype(number, id, text)();
  };
}

// Adds to the shared fixture what these tests repeat: opening Edit Styles at a text, reading the
// alerts piece by piece, looking up a style's rule and running a bare command. The dialogs belong
// to the registry and can outlive a test, so the teardown deletes them.
class StyleDialogsEditStyles : public StyleDialogTest {
 protected:
  // Each test meets the dialogs as first made.
  void TearDown() override {
    // Without this, text typed or rows chosen in one test could still stand in the next one's
    // fields. Dialogs that a test did not bring up are skipped, and the base teardown runs after
    // the dialogs are gone.
    for (int number : {62, 63, 64, 65, 66, 76, 77, 78, 79})
      if (dialog_registry().isCreated(number)) dialog_registry().deleteDialog(number);
    StyleDialogTest::TearDown();
  }
  // Format > Edit Styles with the caret in the text.
  EditStylesDialog* openAt(const char* text) {
    // The click comes before the menu because the dialog takes its element from the caret: a click
    // on "Plain" inside a P fills in "P".
    play({click(text, 2), menu(cmd::kEicEditStyles)});
    // The cast gives null both when no dialog is shown and when it is of another type, so callers
    // check the result before using it.
    return dynamic_cast<EditStylesDialog*>(shown(dlg::kEditStyles));
  }
  // The alerts shown since the last call.
  std::string newAlerts() {
    // alerts() returns the whole log, so the part already handed out is cut off by its length.
    std::string all = alerts();
    // substr throws when its start lies past the end; min prevents that if the log has become
    // shorter. With seen_ at 40 and a log of 30 characters, substr(30) gives an empty text, and
    // seen_ then becomes 30.
    std::string fresh = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return fresh;
  }
  // The rule is looked up anew on each call. After Change, Delete or undo, ask again rather than
  // keep an earlier pointer, as the rule may have been replaced.
  const StyleRule* ruleOf(const char* name) const { return options()->ruleOfStyle(options()->styleId(name)); }
  // Hands a command straight to the document window, with no button or menu entry between. Edit
  // Parents is opened this way.
  void run(int16_t command) {
    CommandRequest request(command);
    dispatch_command(window(), request);
    play({});
  }

 private:
  // Length of the alert log already returned by newAlerts. It starts at 0, so a test's first call
  // returns the whole log.
  size_t seen_ = 0;
};

// Follows one style through its life, measuring each step against changesBefore: New gives +1, a
// refused Change leaves +1, Change gives +2 and its undo +1 again. Delete and two more undos end
// at the starting count. The steps build on one another, so their order matters.
TEST_F(StyleDialogsEditStyles, NewNeedsAFreeNameThenChangeAndDeleteAreUndoable) {
  ASSERT_NE(open("<P>Plain paragraph</P>"), nullptr);
  E* d = openAt("Plain");
  ASSERT_NE(d, nullptr) << "Format > Edit Styles shows the dialog";
  EXPECT_EQ(window_text(d->handle()), "Edit Styles");
  EXPECT_EQ(d->elementText(), "P");
  EXPECT_EQ(d->getItemText(E::kElementLabelId), std::string("P"));
  // No row of the list is chosen yet. Change becomes available once New has made a style and
  // chosen its row.
  EXPECT_FALSE(enabled(dlg::kEditStyles, E::kChangeId));
  EXPECT_FALSE(enabled(dlg::kEditStyles, E::kOtherPositionId));
  const int changesBefore = changes();
  // The result is dropped on purpose: the call only moves the mark, so that the loop below sees
  // just the alerts its own attempts cause.
  newAlerts();

  struct Refused {
    const char* name;
    // The bar is part of the logged text, where it separates the lines of an alert.
    const char* alert;
  } refused[] = {{"", "Cannot create a new style sheet because|no name has been specified."},
                 {"P", "Cannot create a new style sheet because|the style name P is already in use."}};
  for (const Refused& r : refused) {
    // The name is replaced in each round, so the second attempt offers exactly "P", the name of a
    // style that exists already.
    play({type_into(dlg::kEditStyles, E::kNameId, r.name), press_button(dlg::kEditStyles, E::kNewId)});
    EXPECT_NE(newAlerts().find(r.alert), std::string::npos) << "name '" << r.name << "'";
    EXPECT_EQ(changes(), changesBefore);
  }

  play({type_into(dlg::kEditStyles, E::kNameId, "Quiet"), press_button(dlg::kEditStyles, E::kNewId)});
  EXPECT_EQ(newAlerts(), "");
  const StyleRule* made = ruleOf("Quiet");
  ASSERT_NE(made, nullptr) << "New makes a context-sensitive style";
  // No position was chosen before New, and the rule then has position 0. The later undo of Change
  // must come back to this value.
  EXPECT_EQ(made->position(), 0);
  EXPECT_EQ(changes(), changesBefore + 1);
  // row_of gives -1 for a text that is not in the list, hence the check for 0 or more before the
  // row is compared.
  const int row = row_of(*d, E::kStylesId, "Quiet");
  ASSERT_GE(row, 0);
  EXPECT_EQ(d->listSelection(E::kStylesId), row) << "the new style's row is chosen";
  EXPECT_TRUE(enabled(dlg::kEditStyles, E::kChangeId));
  keep_picture(dlg::kEditStyles, "edit_styles.png");

  // Change to another style's name is refused: it would lose the entry.
  play({type_into(dlg::kEditStyles, E::kNameId, "P"), press_button(dlg::kEditStyles, E::kChangeId)});
  EXPECT_NE(ruleOf("Quiet"), nullptr);
  EXPECT_TRUE(options()->isValidStyleId(options()->styleId("P")));
  EXPECT_EQ(changes(), changesBefore + 1);
  // The refused Change left "P" in the name field. The style's own name is put back so that the
  // next Change alters Quiet rather than trying to rename it again.
  play({type_into(dlg::kEditStyles, E::kNameId, "Quiet")});

  // Position Other enables its number; Change puts the new rule in place.
  play({press_button(dlg::kEditStyles, E::kPositionId * 100 + 1000 + 2 * E::kOther)});
  EXPECT_TRUE(enabled(dlg::kEditStyles, E::kOtherPositionId));
  play({type_into(dlg::kEditStyles, E::kOtherPositionId, "3"), press_button(dlg::kEditStyles, E::kChangeId)});
  ASSERT_NE(ruleOf("Quiet"), nullptr);
  EXPECT_EQ(ruleOf("Quiet")->position(), 3);
  EXPECT_EQ(changes(), changesBefore + 2);
  play({menu(cmd::kUndo)});
  ASSERT_NE(ruleOf("Quiet"), nullptr);
  EXPECT_EQ(ruleOf("Quiet")->position(), 0);
  EXPECT_EQ(changes(), changesBefore + 1);

  // Delete works on the chosen row, so the row is chosen again first. Its number is worked out
  // before either step is played, while the list still holds Quiet.
  play({choose_row(dlg::kEditStyles, E::kStylesId, row_of(*d, E::kStylesId, "Quiet")),
        press_button(dlg::kEditStyles, E::kDeleteId)});
  EXPECT_FALSE(options()->isValidStyleId(options()->styleId("Quiet")));
  EXPECT_EQ(row_of(*d, E::kStylesId, "Quiet"), -1);
  // Change was undone earlier, so two undoable changes remain. They come back in reverse order:
  // this undo restores the deleted style, the next takes away the one New made.
  play({menu(cmd::kUndo)});
  EXPECT_NE(ruleOf("Quiet"), nullptr) << "undo brings the deleted style back";
  play({menu(cmd::kUndo)});
  EXPECT_FALSE(options()->isValidStyleId(options()->styleId("Quiet"))) << "undo takes the new style out";
  EXPECT_EQ(changes(), changesBefore);
}

// P is a style of the element itself, not one made by New. The command must leave it in place even
// when it arrives without the button, whose disabled state would otherwise hide the check in the
// command.
TEST_F(StyleDialogsEditStyles, DeleteLeavesAnElementsOwnStyle) {
  ASSERT_NE(open("<P>Plain paragraph</P>"), nullptr);
  ASSERT_NE(openAt("Plain"), nullptr);
  const int changesBefore = changes();
  play({type_into(dlg::kEditStyles, E::kNameId, "P"), [&] {
          // Delete is disabled without a chosen row; its command is not.
          CommandRequest request(cmd::kDeleteContextSensitiveStyle);
          // No button supplies the dialog here, so it is handed over as the command's object by
          // hand.
          request.setObjectArg(shown(dlg::kEditStyles));
          dispatch_command(window(), request);
        }});
  EXPECT_TRUE(options()->isValidStyleId(options()->styleId("P")));
  EXPECT_EQ(changes(), changesBefore);
}

// The buttons under the name start at the dialog's margin, as the labels
// of the other fields do, not at the dialog's edge.
TEST_F(StyleDialogsEditStyles, TheElementAndAttributesButtonsKeepTheDialogsMargin) {
  ASSERT_NE(open("<P>Plain paragraph</P>"), nullptr);
  EditStylesDialog* d = openAt("Plain");
  ASSERT_NE(d, nullptr);
  // Gives a window's left edge in screen coordinates, so controls can be compared whatever their
  // parent window is.
  auto left = [](win::HWND window) {
    win::RECT r{};
    win::get_window_rect(window, &r);
    return r.left;
  };
  // A field's label has the id of the field times 100 plus 999; this is the label of the name
  // field.
  const int nameLabel = left(control(dlg::kEditStyles, E::kNameId * 100 + 999));
  win::POINT origin{0, 0};
  // The client area's corner is turned into screen coordinates because the label's edge is
  // measured in them.
  win::client_to_screen(d->handle(), &origin);
  // Without a real margin the two comparisons below would also hold for buttons placed at the
  // dialog's very edge.
  ASSERT_GT(nameLabel, origin.x) << "the labels keep a margin";
  EXPECT_EQ(left(control(dlg::kEditStyles, E::kElementTypeId)), nameLabel);
  EXPECT_EQ(left(control(dlg::kEditStyles, E::kAttributesId)), nameLabel);
}

// The attribute dialogs build a condition, New makes a style for it, and
// the per-element Display Options changes only the paragraphs that meet it.
TEST_F(StyleDialogsEditStyles, AConditionalStyleChangesOnlyTheElementsThatMeetIt) {
  // Both paragraphs are P elements and differ only in ALIGN, so a size change in one alone must
  // come from the condition. The page writes "justify" in small letters while the condition will
  // say JUSTIFY, so the match may not depend on case.
  ASSERT_NE(open("<P>Plain paragraph</P><P ALIGN=\"justify\">Justified paragraph</P>"), nullptr);
  E* d = openAt("Plain");
  ASSERT_NE(d, nullptr);
  play({press_button(dlg::kEditStyles, E::kAttributesId)});
  A* a = dynamic_cast<A*>(shown(dlg::kSpecifyAttributes));
  ASSERT_NE(a, nullptr) << "Attributes... shows Specify Attributes";
  EXPECT_EQ(a->getItemText(A::kElementNameId), std::string("P"));
  const int align = row_of(*a, A::kAttributesId, "ALIGN");
  ASSERT_GE(align, 0);
  EXPECT_FALSE(enabled(dlg::kSpecifyAttributes, A::kAddId));
  keep_picture(dlg::kSpecifyAttributes, "specify_attributes.png");
  play({choose_row(dlg::kSpecifyAttributes, A::kAttributesId, align)});
  EXPECT_EQ(a->chosenAttribute(), "ALIGN");
  EXPECT_FALSE(a->isItemHidden(A::kChoiceValueId)) << "a list of allowed values is offered as a choice";
  EXPECT_TRUE(a->isItemHidden(A::kTextValueId));
  // A second Add for the same attribute replaces its condition.
  for (const char* value : {"CENTER", "JUSTIFY"}) {
    a->setItemText(A::kChoiceValueId, value);  // the rules spell them in capitals
    play({press_button(dlg::kSpecifyAttributes, A::kAddId)});
  }
  // CENTER was added first and JUSTIFY second, yet one row remains and it holds the later value.
  ASSERT_EQ(a->listRowCount(A::kConditionsId), 1);
  EXPECT_EQ(a->listCellText(A::kConditionsId, 0, 0), std::string("ALIGN=\"JUSTIFY\""));
  play({press_button(dlg::kSpecifyAttributes, A::kDoneId)});
  EXPECT_EQ(shown(dlg::kSpecifyAttributes), nullptr);
  // The blank at the end belongs to the text that the dialog hands over, so an exact comparison
  // has to include it.
  EXPECT_EQ(d->attributesText(), "ALIGN=\"JUSTIFY\" ") << "Done hands the conditions over (*int-cr8*)";
  EXPECT_EQ(d->getItemText(E::kAttributesLabelId), std::string("ALIGN=\"JUSTIFY\" "));

  // New takes the name from its field and the condition from the attributes handed over just
  // before; the rule must hold exactly that one condition.
  play({type_into(dlg::kEditStyles, E::kNameId, "JustifiedP"), press_button(dlg::kEditStyles, E::kNewId)});
  ASSERT_NE(ruleOf("JustifiedP"), nullptr);
  ASSERT_EQ(ruleOf("JustifiedP")->conditions().size(), 1u);
  EXPECT_EQ(ruleOf("JustifiedP")->conditions()[0].value, "JUSTIFY");

  // Measured before Apply, so the test does not depend on the default size of a paragraph.
  const int plain = resolvedSize("Plain");
  // The button edits the style in the name field, JustifiedP, not the element P under the caret.
  // The title checked below shows which one was taken.
  play({press_button(dlg::kEditStyles, E::kFirstStyleDialogId)});
  DialogBase* display = shown(dlg::kElementDisplayOptions);
  ASSERT_NE(display, nullptr) << "Display... shows the named style's Display Options";
  EXPECT_EQ(window_text(display->handle()), "JustifiedP Display Options");
  keep_picture(dlg::kElementDisplayOptions, "per_element_display_options.png");
  play({type_into(dlg::kElementDisplayOptions, DisplayOptionsDialog::kSizeId, "18"), click_control(dlg::kElementDisplayOptions, DisplayOptionsDialog::kApplyId)});
  // This is the first call in the test, so it searches the whole alert log up to here.
  EXPECT_EQ(newAlerts().find("error"), std::string::npos);
  EXPECT_EQ(resolvedSize("Justified"), 18);
  EXPECT_EQ(resolvedSize("Plain"), plain);
  play({menu(cmd::kUndo)});
  EXPECT_NE(resolvedSize("Justified"), 18);
}

// Select Element, Edit Parents and Assign Attribute Value hand their texts
// on (*int-cr7*, *int-cr9*, *int-cr13*) after their checks.
TEST_F(StyleDialogsEditStyles, TheAuxiliaryDialogsFillTheFieldsAfterTheirChecks) {
  ASSERT_NE(open("<DIV><P>Plain paragraph</P></DIV>"), nullptr);
  E* d = openAt("Plain");
  ASSERT_NE(d, nullptr);
  // Set directly so that there is something to lose: with an empty field, the later check that
  // choosing another element clears the conditions would prove nothing.
  d->setAttributesText("ALIGN=\"left\" ");

  play({press_button(dlg::kEditStyles, E::kElementTypeId)});
  DialogBase* select = shown(dlg::kSelectElement);
  ASSERT_NE(select, nullptr) << "Element Type... shows Select Element";
  keep_picture(dlg::kSelectElement, "select_element.png");
  EXPECT_TRUE(enabled(dlg::kSelectElement, SelectElementDialog::kSelectId)) << "the first row is chosen";
  const int div = row_of(*select, SelectElementDialog::kNamesId, "DIV");
  ASSERT_GE(div, 0);
  play({choose_row(dlg::kSelectElement, SelectElementDialog::kNamesId, div), press_button(dlg::kSelectElement, SelectElementDialog::kSelectId)});
  EXPECT_EQ(shown(dlg::kSelectElement), nullptr);
  EXPECT_EQ(d->elementText(), "DIV");
  EXPECT_TRUE(d->elementChanged());
  EXPECT_EQ(d->attributesText(), "") << "another element's conditions are cleared";

  run(cmd::kIntCr6);
  ASSERT_NE(shown(dlg::kEditParents), nullptr) << "*int-cr6* shows Edit Parents";
  keep_picture(dlg::kEditParents, "edit_parents.png");
  struct Parents {
    const char* text;
    const char* alert;  // "" when accepted
  } parents[] = {{"BODY HTML", "info:Expecting ','"}, {"BODY,NOSUCH", "info:Expecting element name or '*'"},
                 {",*,BODY", ""}};
  // Drops the alerts logged so far, so each round reads only its own.
  newAlerts();
  for (const Parents& p : parents) {
    // A refused text leaves the dialog open for the next round, so it is opened again only when it
    // has gone.
    if (!shown(dlg::kEditParents)) run(cmd::kIntCr6);
    play({type_into(dlg::kEditParents, EditParentsDialog::kParentsId, p.text), press_button(dlg::kEditParents, EditParentsDialog::kDoneId)});
    const std::string alert = newAlerts();
    if (*p.alert) {
      EXPECT_NE(alert.find(p.alert), std::string::npos) << p.text << ": " << alert;
      EXPECT_NE(shown(dlg::kEditParents), nullptr) << "a refused text keeps the dialog";
      // This holds because the accepted text is the last case. A refused case placed after it
      // would find the earlier ancestors still there.
      EXPECT_EQ(d->ancestorsText(), "");
    } else {
      EXPECT_EQ(alert, "");
      EXPECT_EQ(d->ancestorsText(), p.text);
    }
  }

  // Assign Attribute Value: asked for by a double click on an attribute.
  play({press_button(dlg::kEditStyles, E::kAttributesId)});
  A* a = dynamic_cast<A*>(shown(dlg::kSpecifyAttributes));
  ASSERT_NE(a, nullptr);
  const int title = row_of(*a, A::kAttributesId, "TITLE");
  ASSERT_GE(title, 0);
  // The double click is sent as the list's notice to the dialog: control id in the low 16 bits of
  // the first parameter, LBN_DBLCLK above them, and the list's handle in the second. The row is
  // chosen first, as the notice does not name one.
  play({choose_row(dlg::kSpecifyAttributes, A::kAttributesId, title), [] {
          win::HWND list = control(dlg::kSpecifyAttributes, A::kAttributesId);
          const auto notice = static_cast<win::WPARAM>(A::kAttributesId | (win::LBN_DBLCLK << 16));
          win::send_message(shown(dlg::kSpecifyAttributes)->handle(), win::WM_COMMAND, notice, static_cast<win::LPARAM>(list.value));
        }});
  ASSERT_NE(shown(dlg::kAssignAttributeValue), nullptr);
  EXPECT_EQ(shown(dlg::kAssignAttributeValue)->getItemText(AssignAttributeValueDialog::kAttributeNameId), std::string("TITLE"));
  keep_picture(dlg::kAssignAttributeValue, "assign_attribute_value.png");
  // Applying with no value must be refused with the dialog left open, so the value can then be
  // typed into the same dialog.
  play({press_button(dlg::kAssignAttributeValue, AssignAttributeValueDialog::kApplyId)});
  EXPECT_NE(newAlerts().find("info:Please assign a value to the attribute,|or Cancel the operation"),
            std::string::npos);
  ASSERT_NE(shown(dlg::kAssignAttributeValue), nullptr);
  play({type_into(dlg::kAssignAttributeValue, AssignAttributeValueDialog::kTextValueId, "Note"),
        press_button(dlg::kAssignAttributeValue, AssignAttributeValueDialog::kApplyId)});
  EXPECT_EQ(shown(dlg::kAssignAttributeValue), nullptr);
  // The value goes back to Specify Attributes as a finished condition, with quotes and a closing
  // blank.
  EXPECT_EQ(a->conditionsText(), "TITLE=\"Note\" ");
}

// Checks the parser alone, without a window or dialog. Names match in either case, since
// "div,body,html" passes against a list in capitals, but only as a whole: "BOD" is refused
// although BODY is listed.
TEST(StyleDialogsParentsText, ItemsAreStarsOrListedNamesBetweenCommas) {
  const std::vector<std::string> names = {"HTML", "BODY", "DIV"};
  struct Case {
    const char* text;
    ParentsCheck::Fault fault;
    // The faulty stretch, end not included. In "BODY HTML" 4 to 9 is the blank and HTML; in
    // ",,BODY" 1 to 2 is the second comma; in "BODY," 5 to 5 is the empty place after the comma. A
    // single leading comma is allowed.
    size_t start, end;
  } cases[] = {
      {"", ParentsCheck::kNone, 0, 0},
      {",*,BODY", ParentsCheck::kNone, 0, 0},
      {"div,body,html", ParentsCheck::kNone, 0, 0},
      {"BODY HTML", ParentsCheck::kMissingSeparator, 4, 9},
      {"*DIV", ParentsCheck::kMissingSeparator, 1, 4},
      {"BODY,P", ParentsCheck::kBadItem, 5, 6},
      {"BODY,", ParentsCheck::kBadItem, 5, 5},
      {",,BODY", ParentsCheck::kBadItem, 1, 2},
      {"BOD", ParentsCheck::kBadItem, 0, 3},
  };
  for (const Case& c : cases) {
    const ParentsCheck check = check_parents_text(c.text, names);
    EXPECT_EQ(check.fault, c.fault) << c.text;
    // The zeros in the accepted cases are only fillers; start and end are compared for faults
    // alone.
    if (c.fault == ParentsCheck::kNone) continue;
    EXPECT_EQ(check.start, c.start) << c.text;
    EXPECT_EQ(check.end, c.end) << c.text;
  }
}

}  // namespace
