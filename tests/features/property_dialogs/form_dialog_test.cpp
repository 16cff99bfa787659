// The form-control property dialogs: the items each kind has, what a
// refresh shows and what applying writes, and the list dialog's entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "features/forms/form_dialogs.h"
#include "features/forms/form_fields.h"
#include "features/forms/input_dialog.h"
#include "features/forms/list_dialog.h"
#include "features/forms/text_area_dialog.h"
#include "property_dialog_fixture.h"

namespace dialog_test {
namespace {

class FormPropertiesDialogTest : public PropertyDialogTest {
 protected:
  // Dialogs are picked by number: 0 to 9 give an InputDialog, 10 the list and 11 the text area.
  // The same object comes back each time, so its fields may hold what an earlier case left, and a
  // test calls refresh() before it relies on them.
  InputDialog* input(int kind) { return dynamic_cast<InputDialog*>(form_property_dialog(kind)); }
  ListDialog* list() { return dynamic_cast<ListDialog*>(form_property_dialog(10)); }
  TextAreaDialog* textArea() { return dynamic_cast<TextAreaDialog*>(form_property_dialog(11)); }

  // The list's rows as the dialog shows them, "|" after each.
  std::string rows(ListDialog& d) {
    // Column -1 gives the whole row with tabs between its cells: text, value, then Y or N, as in
    // "One\t1\tY|".
    std::string out;
    for (int r = 0; r < d.listRowCount(list_dialog::kListId); ++r)
      out += std::string(d.listCellText(list_dialog::kListId, r, -1)) + "|";
    return out;
  }
  void selectRow(ListDialog& d, int row) {
    // The selection is set directly, so the notice a click would bring is passed on by hand for
    // the dialog to act on.
    d.selectListRow(list_dialog::kListId, row, true);
    d.afterCommand(list_dialog::kListId, 0, row);
  }
  void add(ListDialog& d, const char* text, const char* value, bool isDefault) {
    d.setItemText(list_dialog::kItemTextId, text);
    d.setItemText(list_dialog::kItemValueId, value);
    d.setItemValue(list_dialog::kDefaultId, isDefault ? 1 : 0);
    // The notice for the text comes first, because Add is enabled only when the item has text. All
    // three fields are set before it, so nothing from an earlier entry gets into this one.
    d.afterCommand(list_dialog::kItemTextId, 0, 0);
    d.afterCommand(list_dialog::kAddId, 0, 0);
  }
  // The OPTIONs of the built SELECT, "TEXT[attributes]" each.
  std::string built(ListDialog& d, std::string* selectAttributes = nullptr) {
    // The caller owns the fragment, and the OPTIONs walked below belong to it, so their text is
    // gathered before it goes.
    std::unique_ptr<Document> fragment(d.buildSelect());
    if (!fragment) return "(none)";
    DocNode* select = fragment->root()->firstChild();
    if (selectAttributes)
      *selectAttributes = attributes(*static_cast<ElementNode*>(select), {"NAME", "SIZE", "MULTIPLE", "ID"});
    std::string out;
    // An attribute that is there but empty shows as "VALUE=", while one that is absent does not
    // show, which is how the tests tell the two apart.
    for (DocNode* option = select->firstChild(); option; option = option->next())
      out += own_text(option) + "[" +
             attributes(*static_cast<ElementNode*>(option), {"VALUE", "SELECTED", "ID", "LABEL"}) + "]";
    return out;
  }
};

TEST_F(FormPropertiesDialogTest, EachKindHasItsTitleAndItems) {
  struct Case {
    int kind;
    const char* title;
    std::vector<int> present;
    const char* checkLabel;
  } cases[] = {
      {0, "Text Box Properties", {100, 101, 102, 103}, nullptr},
      {1, "Password Entry Properties", {100, 102, 103}, nullptr},
      {2, "Check Box Properties", {100, 101, 104}, "&Checked?"},
      {3, "Option Button Properties", {100, 101, 104}, "&Checked?"},
      {4, "Submit Button Properties", {100, 101, 104}, "&Default?"},
      {5, "Reset Button Properties", {100, 101}, nullptr},
      {6, "Push Button Properties", {100, 101}, nullptr},
      {7, "Image Button Properties", {100, 101, 106, 107}, nullptr},
      {8, "Hidden Input Properties", {100, 101}, nullptr},
      {9, "File Upload Properties", {100, 102, 103, 105}, nullptr},
  };
  for (const Case& c : cases) {
    InputDialog* d = input(c.kind);
    ASSERT_NE(d, nullptr) << c.kind;
    EXPECT_STREQ(d->text(), c.title);
    EXPECT_EQ(form_property_dialog(c.kind), d) << "made once";
    // Goes through the whole range, so an item a kind should not have fails as well as a missing
    // one. Item 104 in the push button dialog, for instance, would be reported.
    for (int id = 100; id <= 107; ++id) {
      bool expected = std::find(c.present.begin(), c.present.end(), id) != c.present.end();
      EXPECT_EQ(d->findItem(id) != nullptr, expected) << c.title << " item " << id;
    }
    if (c.checkLabel) {
      EXPECT_STREQ(d->getItemLabel(104), c.checkLabel) << c.title;
    }
    for (int id : {1, 2, 3, 4}) EXPECT_NE(d->findButton(id), nullptr) << c.title << " button " << id;
  }
  EXPECT_EQ(form_property_dialog(12), nullptr);
  EXPECT_STREQ(list()->text(), "List Properties");
  EXPECT_STREQ(textArea()->text(), "Text Area Properties");
}

// Fields are set as a person would leave them; applying writes them.
TEST_F(FormPropertiesDialogTest, InputRefreshAndApply) {
  struct Case {
    const char* markup;
    int kind;
    const char* shown;  // name|value|size|maxlength|accept|src|checked
    std::vector<std::pair<int, const char*>> typed;
    int checked;  // -1 leaves the box
    const char* applied;
  } cases[] = {
      {"<INPUT NAME=\"a\" VALUE=\"v\" SIZE=\"5\" MAXLENGTH=\"9\">", 0, "a|v|5|9|||0", {{101, ""}, {102, "7"}}, -1,
       "NAME=a SIZE=7 MAXLENGTH=9"},
      // The password's VALUE has no field and stays as it was.
      {"<INPUT TYPE=\"password\" NAME=\"p\" VALUE=\"secret\">", 1, "p||||||0", {{100, "q"}}, -1,
       "TYPE=password NAME=q VALUE=secret"},
      {"<INPUT TYPE=\"checkbox\" NAME=\"c\" CHECKED>", 2, "c||||||1", {}, 0, "TYPE=checkbox NAME=c"},
      {"<INPUT TYPE=\"radio\" NAME=\"r\" VALUE=\"1\">", 3, "r|1|||||0", {}, 1, "TYPE=radio NAME=r VALUE=1 CHECKED=CHECKED"},
      {"<INPUT TYPE=\"submit\" VALUE=\"Go\">", 4, "|Go|||||0", {{100, "s"}}, 1, "TYPE=submit NAME=s VALUE=Go CHECKED=CHECKED"},
      {"<INPUT TYPE=\"image\" NAME=\"i\" SRC=\"a.png\">", 7, "i|||||a.png|0", {{106, ""}}, -1, "TYPE=image NAME=i"},
      {"<INPUT TYPE=\"file\" NAME=\"f\" ACCEPT=\"text/*\">", 9, "f||||text/*||0", {{105, "image/*"}}, -1,
       "TYPE=file NAME=f ACCEPT=image/*"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(std::string("<FORM><P>") + c.markup + "</P></FORM>"));
    ElementNode* element = elementNode("INPUT");
    select(element);
    InputDialog* d = input(c.kind);
    d->refresh();
    std::string shown;
    // Items the kind lacks give an empty place, so the string has seven places for each kind. The
    // password row gives "p||||||0": its VALUE is not shown because item 101 is missing.
    for (int id : {100, 101, 102, 103, 105, 106}) shown += (d->has(id) ? d->getItemText(id) : "") + std::string("|");
    shown += d->has(104) ? std::to_string(d->getItemValue(104)) : "0";
    EXPECT_EQ(shown, c.shown) << c.markup;
    for (auto [id, text] : c.typed) d->setItemText(id, text);
    if (c.checked >= 0) d->setItemValue(104, c.checked);
    // An emptied field removes its attribute and an untouched one is kept: in the first row VALUE
    // goes, SIZE turns from 5 to 7 and MAXLENGTH stays 9. TYPE has no field here and is carried
    // over.
    std::unique_ptr<ElementNode> out(d->applyToElement(*element, rules()));
    std::string written = attributes(*out, {"TYPE", "NAME", "VALUE", "SIZE", "MAXLENGTH", "ACCEPT", "SRC", "CHECKED"});
    EXPECT_EQ(written, c.applied) << c.markup;
    close();
  }
}

TEST_F(FormPropertiesDialogTest, TextAreaShowsAndClearsWrap) {
  ASSERT_TRUE(open("<FORM><P><TEXTAREA NAME=\"t\" ROWS=\"3\" COLS=\"20\" WRAP=\"Virtual\">Hello</TEXTAREA></P></FORM>"));
  ElementNode* element = elementNode("TEXTAREA");
  select(element);
  TextAreaDialog* d = textArea();
  d->refresh();
  using namespace text_area_dialog;
  EXPECT_EQ(std::string(d->getItemText(kNameId)) + "|" + d->getItemText(kContentId) + "|" + d->getItemText(kRowsId) +
                "|" + d->getItemText(kColsId) + "|" + d->getItemText(kWrapId),
            "t|Hello|3|20|Virtual");
  // Emptied WRAP and COLS lose their attributes, while ROWS, left alone, keeps 3. The content is
  // not an attribute; it becomes the text inside the new element.
  d->setItemText(kWrapId, "");
  d->setItemText(kContentId, "Bye");
  d->setItemText(kColsId, "");
  std::unique_ptr<ElementNode> out(d->applyToElement(*element, rules()));
  EXPECT_EQ(attributes(*out, {"NAME", "ROWS", "COLS", "WRAP"}), "NAME=t ROWS=3");
  EXPECT_EQ(own_text(out.get()), "Bye");
}

TEST_F(FormPropertiesDialogTest, ListEntriesFromOptionsOnly) {
  ASSERT_TRUE(open("<FORM><P><SELECT NAME=\"s\" SIZE=\"2\" MULTIPLE><OPTION VALUE=\"1\" SELECTED>One<!-- note -->"
                   "</SELECT></P></FORM>"));
  select(element("SELECT"));
  ListDialog* d = list();
  d->refresh();
  EXPECT_EQ(std::string(d->getItemText(list_dialog::kNameId)) + "|" + d->getItemText(list_dialog::kSizeId) + "|" +
                std::to_string(d->getItemValue(list_dialog::kMultipleId)),
            "s|2|1");
  EXPECT_EQ(rows(*d), "One\t1\tY|");
  EXPECT_EQ(d->entries().size(), 1u);
}

TEST_F(FormPropertiesDialogTest, ListAddingMovingAndEditing) {
  ASSERT_TRUE(open("<FORM><P><SELECT NAME=\"s\"><OPTION>Old</SELECT></P></FORM>"));
  select(element("SELECT"));
  ListDialog* d = list();
  d->refresh();
  // Add is enabled only with an item's text.
  d->afterCommand(list_dialog::kItemTextId, 0, 0);
  EXPECT_FALSE(d->isChildEnabled(list_dialog::kAddId));
  add(*d, "A", "a", true);
  add(*d, "B", "", true);
  EXPECT_EQ(rows(*d), "Old\t\tN|A\ta\tN|B\t\tY|") << "one default: the last";
  EXPECT_TRUE(d->isChildEnabled(list_dialog::kRemoveId)) << "the added row is selected";
  selectRow(*d, 0);
  // With three rows, Up on row 0 swaps it with row 2: Old, A, B becomes B, A, Old, with A staying
  // in its place. The selection moves along to row 2, and the Down below relies on that when it
  // swaps the two back.
  d->afterCommand(list_dialog::kUpId, 0, 0);
  EXPECT_EQ(rows(*d), "B\t\tY|A\ta\tN|Old\t\tN|") << "up from the top changes places with the last";
  EXPECT_EQ(d->listSelection(list_dialog::kListId), 2);
  d->afterCommand(list_dialog::kDownId, 0, 0);
  EXPECT_EQ(rows(*d), "Old\t\tN|A\ta\tN|B\t\tY|") << "down from the bottom changes places with the first";
  selectRow(*d, 0);
  // Remove takes the entry out of the list and puts it into the item fields for editing. No row is
  // selected after that, so Remove is disabled.
  d->afterCommand(list_dialog::kRemoveId, 0, 0);
  EXPECT_EQ(rows(*d), "A\ta\tN|B\t\tY|");
  EXPECT_EQ(std::string(d->getItemText(list_dialog::kItemTextId)), "Old");
  EXPECT_FALSE(d->isChildEnabled(list_dialog::kRemoveId));
  d->setItemText(list_dialog::kItemTextId, "Older");
  // Adds the edited entry as a new last row. It was not the default, so B keeps its Y.
  d->afterCommand(list_dialog::kAddId, 0, 0);
  EXPECT_EQ(rows(*d), "A\ta\tN|B\t\tY|Older\t\tN|");
  // The link to the OPTION survives the removal and the new text; building the SELECT needs it to
  // carry over attributes the item fields do not show.
  EXPECT_EQ(d->entries().back().source, element("OPTION")) << "the edited entry keeps its OPTION";
}

// OPTIONs are rebuilt from their entries and keep their other attributes;
// an entry without a value has VALUE="" only where its OPTION had one.
TEST_F(FormPropertiesDialogTest, BuildSelectKeepsOptionAttributes) {
  ASSERT_TRUE(open("<FORM><P><SELECT NAME=\"s\" ID=\"list\"><OPTION ID=\"o1\" VALUE=\"1\">One"
                   "<OPTION ID=\"o2\" SELECTED>Two<OPTION LABEL=\"t\" VALUE=\"3\">Three</SELECT></P></FORM>"));
  select(element("SELECT"));
  ListDialog* d = list();
  d->refresh();
  // The first entry's value emptied, the second made not default.
  selectRow(*d, 0);
  d->afterCommand(list_dialog::kRemoveId, 0, 0);
  d->setItemText(list_dialog::kItemValueId, "");
  d->afterCommand(list_dialog::kAddId, 0, 0);
  selectRow(*d, 0);
  d->afterCommand(list_dialog::kRemoveId, 0, 0);
  d->setItemValue(list_dialog::kDefaultId, 0);
  d->afterCommand(list_dialog::kAddId, 0, 0);
  add(*d, "Four", "", false);
  // The emptied name removes NAME from the SELECT, while its ID is kept.
  d->setItemText(list_dialog::kNameId, "");
  d->setItemValue(list_dialog::kMultipleId, 1);
  std::string select;
  // Four has no OPTION behind it and so gets no attributes at all. One had a VALUE that was
  // emptied, while Two came without one.
  EXPECT_EQ(built(*d, &select), "Three[VALUE=3 LABEL=t]One[VALUE= ID=o1]Two[ID=o2]Four[]");
  EXPECT_EQ(select, "MULTIPLE=MULTIPLE ID=list");
}

}  // namespace
}  // namespace dialog_test
