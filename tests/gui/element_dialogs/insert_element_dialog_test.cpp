// The Insert Element and Change dialogs over a page with the HTML rules and
// over small test rules: what the list holds and marks, which command the
// action issues with which name, and the element list dialog's choice.
#include "h/dialog_numbers.h"
#include "tests/gui/element_dialogs_fixture.h"
#include "gui/element_dialogs/insert_element_dialog.h"

#include <gtest/gtest.h>

#include "gui/builder/attribute_inspector.h"
#include "gui/toolkit/choice_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/element_dialogs/element_dialog_factories.h"
#include "gui/element_dialogs/element_list_fill.h"
#include "gui/toolkit/list_item.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "tests/document/rules/rules_checker_test_support.h"

namespace {

using elementtest::ElementDialogTest;

// The tests find their place by this content: "Hello" is text directly in the first P, and BODY is
// looked up by name.
constexpr const char* kPage =
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello <B>bold</B> world</P><P>Second</P></BODY></HTML>";

// Holds one dialog at a time. open must come first in a test, since the other helpers read the
// dialog or its controls; rows and rowOf ask the list item, while chooseRow and press act on the
// real controls with keys and mouse.
class InsertElementDialogTest : public ElementDialogTest {
 protected:
  // Opens the form and answers its dialog window.
  InsertElementDialog* open(const char* title, int16_t command) {
    // The new dialog is built before reset deletes the previous one, so both exist for a moment
    // when a test calls open again. The cast relies on the factory making an InsertElementDialog.
    dialog.reset(static_cast<InsertElementDialog*>(new_insert_element_dialog(frame, title, command)));
    dialog->show(true);
    win::test::pump();
    return dialog.get();
  }
  win::HWND control(int id) const { return win::get_dlg_item(dialog->handle(), id); }
  // Rows as "NAME marker", blank-separated.
  std::string rows() const {
    // The marker is put straight after the name, so a required HEADING reads "HEADING<". A null
    // and an empty marker cell both count as no marker.
    std::string out;
    ListItem* list = dialog->list();
    for (int r = 0; r < list->rowCount(); ++r) {
      out += std::string(out.empty() ? "" : " ") + list->cellText(r, 0);
      const char* marker = list->cellText(r, 1);
      if (marker && *marker) out += marker;
    }
    return out;
  }
  // Gives -1 for a name that is not listed, so the tests check for a result below 0. The cell is
  // wrapped in a string to compare the text and not the pointers.
  int rowOf(const char* name) const {
    ListItem* list = dialog->list();
    for (int r = 0; r < list->rowCount(); ++r)
      if (std::string(list->cellText(r, 0)) == name) return r;
    return -1;
  }
  // Selects a row by keys, as a person would.
  void chooseRow(int row) {
    // The list needs the focus to receive the keys. Home goes to row 0 and each Down moves one
    // row, so row 3 takes three. The closing ASSERT ends this helper only, not the test that
    // called it.
    win::HWND list = control(InsertElementDialog::kListId);
    win::set_focus(list);
    win::test::key_click(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i) win::test::key_click(list, Qt::Key_Down);
    win::test::pump();
    ASSERT_EQ(dialog->list()->selection(), row);
  }
  void press(int id) {
    win::test::mouse_click(control(id), {5, 5});
    win::test::pump();
  }

  std::unique_ptr<InsertElementDialog> dialog;
};

TEST_F(InsertElementDialogTest, TheElementTheModelRequiresIsMarkedAndPreselected) {
  std::unique_ptr<EditableRules> rules = checktest::make_rules({
      {"DOC", "(TITLE, SECTION+)", "--"},
      {"TITLE", "(#PCDATA)", "--"},
      {"SECTION", "(HEADING, PARAGRAPH*)", "--"},
      {"HEADING", "(#PCDATA)", "--"},
      {"PARAGRAPH", "(#PCDATA)", "--"},
  });
  // The rules are copied into compiled, and both the tree and the window then use that copy, so
  // the list is worked out from the same rules as the document.
  CompiledRules compiled;
  compiled.elementRules() = *rules;
  checktest::Tree tree(compiled.elementRules(), "<DOC><TITLE>t</><SECTION>|</></>");
  window.rules = &compiled;
  selectAt(tree.node, tree.start, tree.end);
  open("Insert Element", 207);
  // SECTION is empty at the caret and its model starts with HEADING, so that is the only element
  // offered; PARAGRAPH may come only after it.
  EXPECT_EQ(rows(), "HEADING<");
  EXPECT_EQ(dialog->list()->selection(), 0);
  EXPECT_EQ(dialog->selectedElementName(), "HEADING");
  EXPECT_TRUE(win::is_window_enabled(control(InsertElementDialog::kActionId)));
  // The first column is as wide as the longest name + 2; the description
  // keeps the rest of the width.
  int total = dialog->list()->columnWidth(0) + dialog->list()->columnWidth(2);
  // HEADING has 7 letters, which gives 7 + 2 = 9. The first and third columns share 53, so the
  // description gets 44.
  EXPECT_EQ(dialog->list()->columnWidth(0), 9);
  EXPECT_EQ(dialog->list()->columnWidth(1), 2);
  EXPECT_EQ(total, 53);
  // The caption names the form; the action button names the action.
  char text[64] = {};
  win::get_window_text(control(InsertElementDialog::kActionId), text, sizeof text);
  // The ampersand marks the button's access key and is part of the window text.
  EXPECT_STREQ(text, "&Insert");
  win::get_window_text(dialog->handle(), text, sizeof text);
  EXPECT_NE(std::string(text).find("Insert Element"), std::string::npos);
}

TEST_F(InsertElementDialogTest, ListsFollowTheSelection) {
  ASSERT_TRUE(load(kPage));
  // A selection: the elements that may surround it.
  ASSERT_TRUE(select("Hello", false));
  open("Insert Element", 207);
  // B and EM may enclose text inside a paragraph, while LI and TITLE may not stand there.
  EXPECT_GE(rowOf("B"), 0);
  EXPECT_GE(rowOf("EM"), 0);
  EXPECT_LT(rowOf("LI"), 0);
  EXPECT_LT(rowOf("TITLE"), 0);
  // A caret in BODY: INS and DEL come from BODY's inclusion.
  selectAt(element("BODY"), 1, 1);
  // The dialog stays open while the selection moves; update makes it work out the list again.
  dialog->update(0);
  // Asserted because the row number is used as an index next, where -1 would name no row.
  ASSERT_GE(rowOf("INS"), 0);
  EXPECT_STREQ(dialog->list()->cellText(rowOf("INS"), 1), "+");
  EXPECT_STREQ(dialog->list()->cellText(rowOf("DEL"), 1), "+");
  // P belongs to BODY's own content and not to its inclusion, so it has no marker.
  EXPECT_STREQ(dialog->list()->cellText(rowOf("P"), 1), "");
  // The HTML rules describe their elements.
  EXPECT_STREQ(dialog->list()->cellText(rowOf("P"), 2), "Paragraph");
  EXPECT_STREQ(dialog->list()->cellText(rowOf("INS"), 2), "Inserted text");
  // Elements the window leaves out are not listed.
  window.excluded = {"P"};
  dialog->update(0);
  EXPECT_LT(rowOf("P"), 0);
}

TEST_F(InsertElementDialogTest, TheActionIssuesTheFormsCommandWithTheChosenName) {
  ASSERT_TRUE(load(kPage));
  struct Case {
    const char* name;
    int16_t form;
    bool caret;
    const char* includeRequired;
    int16_t issued;
    const char* element;
  };
  // Only one combination leads to 209: the insert form with a caret and required elements
  // included. A selection or the setting "no" keeps 207, and the Change form issues 23 even with a
  // caret and "yes".
  const Case cases[] = {
      {"caret, required elements included", 207, true, "yes", 209, "B"},
      {"caret, required elements left out", 207, true, "no", 207, "B"},
      {"selection", 207, false, "yes", 207, "B"},
      {"change", 23, true, "yes", 23, "H1"},
  };
  for (const Case& c : cases) {
    recorder.offers.clear();
    // The setting and the selection are both in place before the form opens and fills its list.
    setrc("include_required_elements", c.includeRequired);
    ASSERT_TRUE(select("Hello", c.caret));
    open(c.form == 23 ? "Change" : "Insert Element", c.form);
    int row = rowOf(c.element);
    // chooseRow needs a row that exists, and the lists differ between the cases, so the row is
    // looked up each time.
    ASSERT_GE(row, 0) << c.name;
    chooseRow(row);
    press(InsertElementDialog::kActionId);
    ASSERT_EQ(recorder.offers.size(), 1u) << c.name;
    EXPECT_EQ(recorder.offers[0].number, c.issued) << c.name;
    EXPECT_EQ(recorder.offers[0].text, c.element) << c.name;
    EXPECT_FALSE(dialog->isVisible()) << c.name;
  }
}

TEST_F(InsertElementDialogTest, DoubleClickingARowActsAsTheActionButton) {
  ASSERT_TRUE(load(kPage));
  ASSERT_TRUE(select("Hello", true));
  open("Insert Element", 207);
  ASSERT_GT(dialog->list()->rowCount(), 0);
  std::string first = dialog->list()->cellText(0, 0);
  // Scrolls row 0 to the top, so that the point {10, 8} falls on it. The two clicks at one point
  // follow each other without a pump between them, so that they count as a double click.
  win::send_message(control(InsertElementDialog::kListId), win::LB_SETTOPINDEX, 0, 0);
  win::test::mouse_click(control(InsertElementDialog::kListId), {10, 8});
  win::test::mouse_click(control(InsertElementDialog::kListId), {10, 8});
  win::test::pump();
  ASSERT_EQ(recorder.offers.size(), 1u);
  EXPECT_EQ(recorder.offers[0].number, 209);
  EXPECT_EQ(recorder.offers[0].text, first);
}

TEST_F(InsertElementDialogTest, WithoutRulesTheListIsEmptyAndTheActionDisabled) {
  ASSERT_TRUE(load(kPage));
  ASSERT_TRUE(select("Hello", true));
  open("Insert Element", 207);
  // The list must have rows first, or its being empty after the update would show nothing.
  ASSERT_GT(dialog->list()->rowCount(), 0);
  Document plain;
  window.doc = &plain;
  dialog->update(0);
  EXPECT_EQ(dialog->list()->rowCount(), 0);
  // Both the dialog's list and the control behind it must be empty, so the old rows may not stay
  // on screen.
  EXPECT_EQ(win::send_message(control(InsertElementDialog::kListId), win::LB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(win::is_window_enabled(control(InsertElementDialog::kActionId)));
  // Nothing is issued without rules.
  press(InsertElementDialog::kActionId);
  EXPECT_TRUE(recorder.offers.empty());
  // plain is local and goes at the end of this test, so the window must be turned back to the
  // fixture's document before that.
  window.doc = doc.get();
}

TEST_F(InsertElementDialogTest, ACancelledAccessibilityWarningKeepsTheDialogOpen) {
  ASSERT_TRUE(load(kPage));
  ASSERT_TRUE(select("Hello", false));
  setrc("accessibility_prompting", "2");
  // false is Cancel at the warning. The press then ends before the command, and the warning has
  // been given the element's name.
  warningAnswer = false;
  open("Insert Element", 207);
  int row = rowOf("BLINK");
  ASSERT_GE(row, 0);
  chooseRow(row);
  press(InsertElementDialog::kActionId);
  EXPECT_EQ(warnings, std::vector<std::string>{"BLINK"});
  EXPECT_TRUE(recorder.offers.empty());
  EXPECT_TRUE(dialog->isVisible());
  // Going on at the warning issues the command.
  warningAnswer = true;
  // No row is chosen again: BLINK is still selected after the cancelled attempt.
  press(InsertElementDialog::kActionId);
  ASSERT_EQ(recorder.offers.size(), 1u);
  EXPECT_EQ(recorder.offers[0].text, "BLINK");
}

TEST_F(InsertElementDialogTest, HelpOpensTheFormsContext) {
  ASSERT_TRUE(load(kPage));
  open("Insert Element", 207);
  press(InsertElementDialog::kHelpId);
  open("Change", 23);
  press(InsertElementDialog::kHelpId);
  // Insert Element opens context 13 and Change opens 11. Help neither closes the dialog nor issues
  // a command.
  EXPECT_EQ(helpContexts, (std::vector<int>{13, 11}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(recorder.offers.empty());
}

TEST_F(InsertElementDialogTest, TheRegistryMakesTheElementDialogsFromTheirFactories) {
  register_element_dialog_factories();
  {
    DialogRegistry registry;
    // dynamic_cast gives null both for an empty slot and for a dialog of another type, so the one
    // ASSERT below covers both.
    auto* insert = dynamic_cast<InsertElementDialog*>(registry.createDialog(dlg::kInsertElement));
    auto* change = dynamic_cast<InsertElementDialog*>(registry.createDialog(dlg::kChange));
    ASSERT_TRUE(insert && change);
    EXPECT_EQ(insert->commandNumber(), 207);
    EXPECT_STREQ(insert->text(), "Insert Element");
    EXPECT_EQ(change->commandNumber(), 23);
    EXPECT_STREQ(change->text(), "Change");
    DialogBase* inspector = registry.createDialog(dlg::kElementAttributes);
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector, AttributeInspector::instance());
    // The element list has no factory among those registered, so its number gives null.
    EXPECT_EQ(registry.createDialog(dlg::kElementList), nullptr);
  }
  // The registry went out of scope above and took its dialogs with it, the shared inspector
  // included.
  EXPECT_EQ(AttributeInspector::instance(), nullptr);
  for (int n : {dlg::kInsertElement, dlg::kChange, dlg::kElementAttributes}) register_dialog_factory(n, nullptr);
}

// The element list dialog's choice: one entry per named element in rules
// order, valued (placed) by its position among the names.
struct ChoiceDialog : DialogBase {
  ChoiceDialog() : DialogBase("Find", win::HWND(), nullptr, nullptr, 1, false) {}
};

TEST_F(InsertElementDialogTest, TheElementListChoiceNamesEveryElementInRulesOrder) {
  ASSERT_TRUE(load(kPage));
  ChoiceDialog d;
  // The number 9 ties the item to the dialog: the fill call below finds the choice by it.
  ChoiceItem* choice = new ChoiceItem("Element", nullptr, nullptr, nullptr, 9, &d, false, 0, nullptr);
  const EditableRules& rules = doc->rules()->elementRules();
  fill_element_list_choice(d, 9, rules);
  std::vector<std::string> expected;
  // Elements with a null or empty name get no entry. If element 1 had no name, element 2 would be
  // entry 1, so an entry's position need not be the element's number in the rules.
  for (int e = 0; e < rules.elementCount(); ++e)
    if (rules.elementName(e) && *rules.elementName(e)) expected.push_back("<" + std::string(rules.elementName(e)) + ">");
  // Guards against comparing two empty lists, which would be equal too.
  ASSERT_GT(expected.size(), 3u);
  // Each entry's value is its position among the names.
  std::vector<std::string> entries;
  for (int i = 0; i < choice->entryCount(); ++i) entries.push_back(choice->entryText(i));
  EXPECT_EQ(entries, expected);
}

}  // namespace
