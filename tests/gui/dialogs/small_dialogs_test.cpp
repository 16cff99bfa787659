// The small registry dialogs on real controls over a stand-in document
// window: Insert Character Reference, Marked Section Parameters, Tag
// Usage, Insert Entity and Edit Figure Entities.
#include "h/dialog_numbers.h"
#include "tests/gui/small_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/command/dialog_choices.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "gui/builder/about_dialog.h"
#include "gui/entity_dialogs/character_reference_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/toolkit/check_box_item.h"
#include "gui/entity_dialogs/figure_entities_dialog.h"
#include "gui/entity_dialogs/insert_entity_dialog.h"
#include "gui/toolkit/list_item.h"
#include "gui/entity_dialogs/marked_section_dialog.h"
#include "gui/dialogs/rules_file_dialog.h"
#include "gui/dialogs/small_dialogs.h"
#include "gui/dialogs/tag_usage_dialog.h"
#include "gui/toolkit/toggle_item.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

using namespace guitest;

namespace {

// Marked sections, parameter entities, figure entities and a notation.
const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" [\n"
    "<!ENTITY % draft \"IGNORE TEMP\">\n"
    "<!ENTITY % raw \"CDATA\">\n"
    "<!ENTITY % plain \"INCLUDE\">\n"
    "<!NOTATION GIF SYSTEM \"gif\">\n"
    "<!NOTATION PNG SYSTEM \"png\">\n"
    "<!ENTITY logo SYSTEM \"logo.png\" NDATA PNG>\n"
    "<!ENTITY note \"a note\">\n"
    "]>\n"
    "<HTML><BODY><P>one<![ IGNORE TEMP [x]]><![ %draft; [y]]>two &undef;</P></BODY></HTML>";

// The count drops only at a marked section, because the kind test short-circuits before n--. With
// n = 1 the first section compares 1 with 0 and lowers n to 0, so the second one is returned. If
// the document has too few sections, the result is nullptr.
MarkedSectionNode* marked_section(Document* doc, int n) {
  for (DocNode* node = doc->root(); node; node = node->nextInTree())
    if (node->nodeKind() == NodeKind::MarkedSection && n-- == 0) return static_cast<MarkedSectionNode*>(node);
  return nullptr;
}

// Column -1 stands for the whole row: its cells come back as one string with tabs between them,
// which is why the expected rows contain \t. An empty list gives an empty vector.
std::vector<std::string> rows_of(DialogBase& d, int32_t id) {
  std::vector<std::string> rows;
  for (int i = 0; i < d.listRowCount(id); ++i) rows.push_back(d.listCellText(id, i, -1));
  return rows;
}

// The control is looked up through the dialog's window handle, so the tests call this after show
// has made the window.
win::HWND item(DialogBase& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }

bool enabled(DialogBase& d, int32_t id) { return win::is_window_enabled(item(d, id)); }

}  // namespace

// ---- Insert Character Reference ----

TEST(CharacterReferenceCode, Table) {
  // Digits are read up to the first other character, so "6x" gives 6. Text without a leading digit
  // must be one of the function names, in capitals. -1 means no code: it answers empty text, a
  // minus sign and numbers over the 32-bit limit, so 2147483647 passes and 2147483648 does not.
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {
      {"65", 65},  {"6x", 6},   {"abc", -1},         {"SPACE", 32}, {"space", -1}, {"RE", 13},
      {"RS", 10},  {"TAB", 9},  {"99999999999", -1}, {"", -1},      {"-5", -1},    {"8364", 8364},
      {"2147483647", 2147483647}, {"2147483648", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterReferenceDialog::character_code_of(c.text), c.code) << c.text;
  // The name must match exactly; one trailing blank is enough to make it no function name.
  EXPECT_TRUE(CharacterReferenceDialog::is_function_name("TAB"));
  EXPECT_FALSE(CharacterReferenceDialog::is_function_name("TAB "));
}

// Follows one code through the dialog: the list row fills the field, the field's text decides the
// code and whether Insert is enabled, and the click hands a CharacterChoice to the command.
TEST_F(SmallDialogsTest, CharacterReferenceFollowsTheListAndInsertsTheCode) {
  CharacterReferenceDialog d(owner());
  d.show(true);
  EXPECT_EQ(rows_of(d, CharacterReferenceDialog::kListId), (std::vector<std::string>{"RE", "RS", "SPACE", "TAB"}));
  EXPECT_EQ(control_text(item(d, CharacterReferenceDialog::kFieldId)), "RE");
  // Rows count from 0, so row 2 is SPACE. The pump lets the click be handled before the field is
  // read.
  win::test::mouse_click(item(d, CharacterReferenceDialog::kListId), list_row_point(2));
  win::test::pump();
  EXPECT_EQ(control_text(item(d, CharacterReferenceDialog::kFieldId)), "SPACE");
  EXPECT_TRUE(d.isFunctionName());

  type_text(item(d, CharacterReferenceDialog::kFieldId), "abc");
  // "abc" has no leading digit and is no function name, so the code is -1 and there is nothing to
  // insert.
  EXPECT_EQ(d.characterCode(), -1);
  EXPECT_FALSE(enabled(d, CharacterReferenceDialog::kInsertId));
  type_text(item(d, CharacterReferenceDialog::kFieldId), "65");
  EXPECT_TRUE(enabled(d, CharacterReferenceDialog::kInsertId));
  click(item(d, CharacterReferenceDialog::kInsertId));
  // A wrong count must stop the test here, because offered[0] is read next.
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  EXPECT_EQ(dispatcher().offered[0].number, 198);
  auto* choice = static_cast<CharacterChoice*>(dispatcher().offered[0].pointer);
  ASSERT_NE(choice, nullptr);
  // A typed number travels as a code alone, so the reference text stays null.
  EXPECT_EQ(choice->referenceText(), nullptr);
  EXPECT_EQ(choice->characterCode(), 65u);
}

// ---- Marked Section Parameters ----

TEST(MarkedSectionResultLine, GoldenLines) {
  using namespace ms_status;
  // The strongest keyword wins: IGNORE over CDATA over RCDATA over INCLUDE. TEMP is added to the
  // first three, but INCLUDE gives way to it, so kInclude | kTemp shows TEMP alone. The blanks at
  // the end belong to the expected text, and a section without flags still gets the heading.
  struct Case {
    uint16_t flags;
    const char* line;
  } cases[] = {
      {kIgnore | kTemp, "RESULT PARAMETERS:   IGNORE TEMP          "},
      {kIgnore | kCdata | kInclude, "RESULT PARAMETERS:   IGNORE           "},
      {kCdata | kRcdata | kInclude, "RESULT PARAMETERS:   CDATA           "},
      {kRcdata | kTemp, "RESULT PARAMETERS:   RCDATA TEMP          "},
      {kInclude, "RESULT PARAMETERS:   INCLUDE          "},
      {kInclude | kTemp, "RESULT PARAMETERS:   TEMP          "},
      {0, "RESULT PARAMETERS:             "},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkedSectionDialog::result_line(c.flags), c.line) << c.flags;
}

// In change mode the dialog takes its state from the marked section in window.node, so the node is
// set before show.
TEST_F(SmallDialogsTest, MarkedSectionChangeModeShowsTheSectionAndIssuesChange) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  activate(doc);
  window.node = marked_section(doc, 0);
  ASSERT_NE(window.node, nullptr);
  MarkedSectionDialog d(owner());
  d.setInsertMode(false);
  d.show(true);
  // The page declares draft, raw and plain in that order, but the rows are sorted by name. The
  // next test clicks by row number and relies on this: raw is row 2.
  EXPECT_EQ(rows_of(d, MarkedSectionDialog::kListId),
            (std::vector<std::string>{"draft\tIGNORE TEMP", "plain\tINCLUDE", "raw\tCDATA"}));
  // The first section spells out IGNORE and TEMP itself, which gives the toggle value 3. The
  // second section, used further down, gets the same words through %draft; and there the toggle
  // value is 0.
  EXPECT_EQ(d.getItemValue(MarkedSectionDialog::kToggleId), 3);
  EXPECT_EQ(d.getItemValue(MarkedSectionDialog::kChoiceId), 0);
  EXPECT_STREQ(d.statusText(), "RESULT PARAMETERS:   IGNORE TEMP          ");
  EXPECT_EQ(control_text(item(d, MarkedSectionDialog::kButtonId)), "Change");
  EXPECT_TRUE(enabled(d, MarkedSectionDialog::kButtonId));

  click(item(d, MarkedSectionDialog::kButtonId));
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  EXPECT_EQ(dispatcher().offered[0].number, 21);
  // The command receives the dialog itself as its parameters, so the dialog has to outlive the
  // command's use of them. The cast picks the MarkedSectionChoice part, whose address can differ
  // from that of the whole dialog.
  EXPECT_EQ(dispatcher().offered[0].pointer, static_cast<MarkedSectionChoice*>(&d));
  EXPECT_TRUE(d.isVisible());

  // The section of the parameter entity selects it.
  window.node = marked_section(doc, 1);
  d.update(0);
  EXPECT_EQ(d.selectedEntityCount(), 1);
  // Selected ids are positions in the document's parameter entity table, not rows of the sorted
  // list, so the expected value is asked of the table.
  EXPECT_EQ(d.selectedEntityIds()[0], doc->parameterEntities().indexOf("draft"));
  EXPECT_EQ(d.getItemValue(MarkedSectionDialog::kToggleId), 0);
}

// Two sets of flags are kept apart: statusFlags holds what the dialog's own controls say, while
// entityFlags also has the CDATA of the selected entity. The result line shows the strongest
// keyword of both together.
TEST_F(SmallDialogsTest, MarkedSectionCdataEntityTurnsTheKeywordUnlessIgnored) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  activate(doc);
  MarkedSectionDialog d(owner());
  d.setInsertMode(true);
  d.show(true);
  EXPECT_STREQ(d.statusText(), "RESULT PARAMETERS:   INCLUDE          ");
  win::test::mouse_click(item(d, MarkedSectionDialog::kListId), list_row_point(2));  // raw: CDATA
  win::test::pump();
  EXPECT_STREQ(d.statusText(), "RESULT PARAMETERS:   CDATA           ");
  EXPECT_EQ(d.entityFlags(), ms_status::kInclude | ms_status::kCdata);
  EXPECT_EQ(d.statusFlags(), ms_status::kInclude);
  // The toggle item is a group, so the click goes to the window of one of its boxes.
  click(static_cast<ToggleItem*>(d.toggleById(MarkedSectionDialog::kToggleId))->box(0)->handle());  // Ignore Contents
  EXPECT_STREQ(d.statusText(), "RESULT PARAMETERS:   IGNORE           ");
  // raw is still selected, but IGNORE outranks its CDATA in the result line. Ticking the box adds
  // kIgnore to kInclude and does not replace it.
  EXPECT_EQ(d.statusFlags(), ms_status::kInclude | ms_status::kIgnore);

  click(item(d, MarkedSectionDialog::kButtonId));
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  // Insert mode issues 222 where change mode issued 21; both hand over a MarkedSectionChoice.
  EXPECT_EQ(dispatcher().offered[0].number, 222);
  auto* choice = static_cast<MarkedSectionChoice*>(dispatcher().offered[0].pointer);
  EXPECT_EQ(choice->selectedEntityCount(), 1);
}

// ---- Tag Usage ----

TEST(TagUsagePaths, FileNamesAndJoins) {
  // Only the part after the last slash counts, and only its last extension is replaced, so
  // "page.old.htm" keeps ".old". A name without an extension gets .usg appended, the dot in the
  // folder "u.d" is ignored, and an empty path stays empty instead of becoming ".usg".
  struct Name {
    const char* path;
    const char* report;
  } names[] = {
      {"/home/u/page.old.htm", "page.old.usg"}, {"/home/u/README", "README.usg"},
      {"page.htm", "page.usg"},                 {"", ""},
      {"/home/u.d/page", "page.usg"},
  };
  for (const Name& n : names) EXPECT_EQ(TagUsageDialog::report_file_name(n.path), n.report) << n.path;
  // A slash is put in only when the directory does not end in one, and blanks after the file name
  // are cut. An empty directory and "/" alone both give the bare file name.
  struct Join {
    const char* directory;
    const char* file;
    const char* path;
  } joins[] = {
      {"/tmp/", "a.usg  ", "/tmp/a.usg"},
      {"/tmp", "a.usg", "/tmp/a.usg"},
      {"", "a.usg", "a.usg"},
      {"/", "a.usg", "a.usg"},
  };
  for (const Join& j : joins) EXPECT_EQ(TagUsageDialog::join_output_path(j.directory, j.file), j.path) << j.directory;
}

TEST_F(SmallDialogsTest, TagUsageCountsElementsAndProposesTheReportFile) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  // The path is set before the dialog is shown, since the report name is proposed from it.
  window.object->setFilePath("/home/u/page.old.htm");
  activate(doc);
  TagUsageDialog d(owner());
  d.show(true);
  EXPECT_EQ(control_text(item(d, TagUsageDialog::kFileId)), "page.old.usg");
  // The proposed directory is the current one, not /home/u, where the document lies.
  EXPECT_EQ(control_text(item(d, TagUsageDialog::kDirectoryId)), current_directory());
  std::vector<std::string> rows = rows_of(d, TagUsageDialog::kListId);
  // Counts are right-aligned in seven characters, so 1 is six blanks and a digit. TABLE does not
  // occur in the page and is still listed with 0, so the list is not limited to the elements the
  // document uses.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "P\t      1"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "TABLE\t      0"), rows.end());

  type_text(item(d, TagUsageDialog::kDirectoryId), "");
  EXPECT_STREQ(d.outputPath(), "page.old.usg");
  click(item(d, TagUsageDialog::kSaveId));
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  EXPECT_EQ(dispatcher().offered[0].number, 419);

  // Never saved: no name is proposed.
  window.object->setFilePath(nullptr);
  d.update(1);
  EXPECT_STREQ(d.getItemText(TagUsageDialog::kFileId), "");
  // No document: nothing to save.
  activate(nullptr);
  d.update(0);
  EXPECT_EQ(d.listRowCount(TagUsageDialog::kListId), 0);
  d.show(true);
  EXPECT_FALSE(enabled(d, TagUsageDialog::kSaveId));
}

// ---- Insert Entity ----

TEST_F(SmallDialogsTest, InsertEntityWithoutEntitiesOrRulesOffersNothing) {
  activate(plainDocument());
  InsertEntityDialog d(owner());
  d.show(true);
  // The combo box control itself is asked for its number of entries. With neither entities nor
  // rules there are no further sets to name, so "Local & Active" is the one entry.
  EXPECT_EQ(win::send_message(item(d, InsertEntityDialog::kSetChoiceId), win::CB_GETCOUNT, 0, 0), 1);
  EXPECT_STREQ(d.getItemEntryText(InsertEntityDialog::kSetChoiceId, 0), "Local & Active");
  EXPECT_EQ(d.listRowCount(InsertEntityDialog::kListId), 0);
  EXPECT_FALSE(enabled(d, InsertEntityDialog::kInsertId));
}

// When the window's document is about to go, the dialog gives back what
// it holds of the window's table and lets go of it, so that nothing
// reaches into the table once it is gone (the dialog outlives windows).
TEST_F(SmallDialogsTest, InsertEntityLetsGoOfAWindowsTableBeforeItGoes) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  activate(doc);
  // Registering fills the factory slots that createDialog goes through. The cast below relies on
  // the kInsertEntity slot making an InsertEntityDialog.
  register_small_dialogs("Quorvel PRO");
  auto* d = static_cast<InsertEntityDialog*>(dialog_registry().createDialog(dlg::kInsertEntity));
  ASSERT_NE(d, nullptr);
  d->show(true);
  // A selection must exist first, or the empty name after windowDocumentGoing would prove nothing.
  ASSERT_NE(d->selectedEntityName(), "");
  dialog_registry().windowDocumentGoing(&window);
  EXPECT_EQ(d->selectedEntityName(), "");
  // The registry made the dialog, so it is destroyed through the registry, and d must not be used
  // afterwards. The slot is then emptied so that the registration does not reach other tests in
  // the process.
  dialog_registry().destroyDialog(dlg::kInsertEntity, true);
  register_dialog_factory(dlg::kInsertEntity, nullptr);
}

TEST_F(SmallDialogsTest, InsertEntityListsScopesAndInsertsTheName) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  EntityTable& table = doc->entities();
  // bare has neither public name nor notation. The last column joins file, public name and
  // notation with colons, so its text is "bare.gif::".
  table.defineExternalData(table.declare("bare"), EntityTable::Ndata, "", nullptr, "bare.gif", nullptr);
  activate(doc);
  InsertEntityDialog d(owner());
  d.show(true);
  const int sets = static_cast<int>(win::send_message(item(d, InsertEntityDialog::kSetChoiceId), win::CB_GETCOUNT, 0, 0));
  ASSERT_GE(sets, 2);
  const std::vector<std::string> all = rows_of(d, InsertEntityDialog::kListId);
  auto has = [](const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  // The page refers to &undef; without declaring it, and the name is listed all the same, with no
  // text. The kind column is padded to nine characters, the length of UNDEFINED, so the blanks in
  // the expected rows count.
  EXPECT_TRUE(has(all, "undef\tUNDEFINED\t"));
  EXPECT_TRUE(has(all, "bare\tEXT. DATA\tbare.gif::"));
  EXPECT_TRUE(has(all, "note\tTEXT     \ta note"));
  EXPECT_TRUE(has(all, "logo\tEXT. DATA\tlogo.png::PNG"));
  // Starting at 8 sets a minimum: even if the names were all shorter, the column would be (8 + 2)
  // * 5 = 50 units wide.
  size_t longest = 8;
  for (const std::string& row : all) {
    // With position 0, rfind matches at the start of the row only, so a result of 0 would mean
    // that the row begins with #DEFAULT.
    EXPECT_NE(row.rfind("#DEFAULT", 0), 0u);
    // The first tab ends the name, so its position is the length of the name.
    longest = std::max(longest, row.find('\t'));
  }
  // The name column fits the longest name and 2 more characters (5 dialog
  // units a character).
  EXPECT_EQ(static_cast<ListItem*>(d.listItemById(InsertEntityDialog::kListId))->tabStops()[0],
            static_cast<int>(longest + 2) * 5);

  // The Latin 1 set of the product's rules.
  choose_entry(item(d, InsertEntityDialog::kSetChoiceId), 2);
  const std::vector<std::string> set = rows_of(d, InsertEntityDialog::kListId);
  EXPECT_FALSE(set.empty());
  // The set holds only part of the combined list and leaves out note, which the document declares
  // itself.
  EXPECT_LT(set.size(), all.size());
  EXPECT_FALSE(has(set, "note\tTEXT     \ta note"));
  choose_entry(item(d, InsertEntityDialog::kSetChoiceId), 0);
  // The same rows must return in the same order, because the row number worked out from all is
  // used on the list below.
  EXPECT_EQ(rows_of(d, InsertEntityDialog::kListId), all);
  // "Local & Active" names the sets' entities too (row 0 is a Latin 1 one).
  EXPECT_EQ(d.selectedEntityName(), "Aacute");

  const int row = static_cast<int>(std::find(all.begin(), all.end(), "note\tTEXT     \ta note") - all.begin());
  d.selectListRow(InsertEntityDialog::kListId, row, true);
  EXPECT_EQ(d.selectedEntityName(), "note");
  click(item(d, InsertEntityDialog::kInsertId));
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  EXPECT_EQ(dispatcher().offered[0].number, 212);
  // The command gets the bare name, without the ampersand and semicolon of a reference.
  EXPECT_EQ(dispatcher().offered[0].text, "note");

  // An entity command changed the document's entities: the next update
  // lists them again.
  table.defineInternal(table.declare("added"), EntityTable::Sdata, "", "[new]");
  // Changing the table does not make the list stale by itself: an update without markChanged keeps
  // the old rows. Code that alters the entities must therefore call markChanged before update.
  d.update(0);
  EXPECT_FALSE(has(rows_of(d, InsertEntityDialog::kListId), "added\tSDATA    \t[new]"));
  d.markChanged();
  d.update(0);
  EXPECT_TRUE(has(rows_of(d, InsertEntityDialog::kListId), "added\tSDATA    \t[new]"));

  // An entity taken from a set, as insert-entity declares it, is listed once.
  const DeclRef fromSet = table.refByName("aelig");
  // aelig must still come from a set here. If it were local already, the declaration below would
  // add no second source and the count at the end would show nothing.
  ASSERT_NE(fromSet.origin, DeclRef::Local);
  table.defineFromRef(table.declare("aelig"), fromSet);
  d.markChanged();
  d.update(0);
  const std::vector<std::string> after = rows_of(d, InsertEntityDialog::kListId);
  // The tab in the prefix keeps longer names that start with aelig out of the count. The result 1
  // rules out both a double entry and a missing one.
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& r) { return r.rfind("aelig\t", 0) == 0; }), 1);
}

// ---- Edit Figure Entities ----

TEST_F(SmallDialogsTest, FigureEntitiesWithoutRulesDisablesTheButtons) {
  activate(plainDocument());
  FigureEntitiesDialog d(owner());
  d.show(true);
  for (int32_t id : {EntityDialogBase::kNewId, EntityDialogBase::kChangeId, EntityDialogBase::kDeleteId})
    EXPECT_FALSE(enabled(d, id)) << id;
}

TEST_F(SmallDialogsTest, FigureEntitiesShowsTheEntityAndChecksItsFields) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  EntityTable& table = doc->entities();
  table.defineExternalData(table.declare("odd"), EntityTable::ExternalCdata, "", "-//P//X", "odd.xyz", "XYZ");
  // XYZ is neither created here nor declared in the page, so odd names a notation that the
  // document does not know.
  for (const char* notation : {"GIF", "PNG"}) doc->notations().create(notation);
  activate(doc);
  FigureEntitiesDialog d(owner());
  d.show(true);
  // The page's text entity note is absent, since the list takes entities with external data. An
  // empty public name leaves two colons together, as in logo.png::PNG.
  EXPECT_EQ(rows_of(d, EntityDialogBase::kListId),
            (std::vector<std::string>{"logo\tlogo.png::PNG", "odd\todd.xyz:-//P//X:XYZ"}));
  // Showing the dialog loads the first row into the fields. Its notation PNG is known, so no alert
  // is raised, and the single alert counted after the next click belongs to odd.
  EXPECT_STREQ(d.nameText(), "logo");
  EXPECT_STREQ(d.fileName(), "logo.png");
  EXPECT_STREQ(d.figureType(), "PNG");
  EXPECT_EQ(d.contentKind(), EntityTable::Ndata);
  EXPECT_TRUE(enabled(d, EntityDialogBase::kNewId));
  EXPECT_TRUE(dispatcher().alerts.empty());

  win::test::mouse_click(item(d, EntityDialogBase::kListId), list_row_point(1));
  win::test::pump();
  ASSERT_EQ(dispatcher().alerts.size(), 1u);
  EXPECT_EQ(dispatcher().alerts[0], "Bad or missing notation name.");
  // The unknown notation puts the figure type at entry 0, while the public name and content kind
  // are still loaded from the entity.
  EXPECT_EQ(d.getItemValue(FigureEntitiesDialog::kFigureTypeId), 0);
  EXPECT_STREQ(d.publicName(), "-//P//X");
  EXPECT_EQ(d.contentKind(), EntityTable::ExternalCdata);

  // New and Change need a name, so emptying the field disables them; Delete stays enabled.
  type_text(item(d, EntityDialogBase::kNameId), "");
  EXPECT_FALSE(enabled(d, EntityDialogBase::kNewId));
  EXPECT_FALSE(enabled(d, EntityDialogBase::kChangeId));
  EXPECT_TRUE(enabled(d, EntityDialogBase::kDeleteId));

  // Being static, the list can be used by the lambda without a capture. It also outlives the test,
  // hence the clear before use.
  static std::vector<std::string> asked;
  asked.clear();
  // Takes the place of the question to the user: it records the first line and both button labels,
  // then answers 1, which validate treats as Cancel and so returns false.
  app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char* second) {
    asked.push_back(std::string(lines[0]) + "|" + first + "|" + second);
    return 1;
  };
  type_text(item(d, FigureEntitiesDialog::kFileNameId), "");
  EXPECT_FALSE(d.validate());
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "There is no file name for this figure entity.|Define without file name|Cancel"}));
  type_text(item(d, FigureEntitiesDialog::kFileNameId), "x.gif");
  EXPECT_TRUE(d.validate());
  // With a file name given nothing is asked, so the one entry from the empty name remains.
  EXPECT_EQ(asked.size(), 1u);

  // After new-figure-entity the command rebinds the dialog, selecting the
  // new entity.
  table.defineExternalData(table.declare("chart"), EntityTable::Ndata, "a chart", "", "chart.gif", "GIF");
  // No document is passed, yet the list shows the active document's three entities: logo, odd and
  // the new chart. The name given picks the row whose fields are loaded.
  d.bindDocument(nullptr, "chart");
  EXPECT_EQ(d.listRowCount(EntityDialogBase::kListId), 3);
  EXPECT_STREQ(d.nameText(), "chart");
  EXPECT_STREQ(d.commentText(), "a chart");
  EXPECT_STREQ(d.figureType(), "GIF");
}

// ---- Rules File and About ----

TEST_F(SmallDialogsTest, RulesFileRefusesAFileThatIsNotRulesAndImportsWithRules) {
  RulesFileDialog d(owner());
  d.show(true);
  // extid.map exercises the refusal: the message appears as the dialog's own caption, the dialog
  // stays open, no command is issued and the import file name stays empty.
  d.setRulesFileName((builder_test::bin_dir() + "/extid.map").c_str());
  click(item(d, RulesFileDialog::kImportId));
  EXPECT_EQ(control_text(d.handle()), "This file cannot be open as a rules file.");
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(dispatcher().offered.empty());
  EXPECT_EQ(import_rules_file_name(), "");

  const std::string rules = builder_test::bin_dir() + "/qvapp4.qvr";
  d.setRulesFileName(rules.c_str());
  click(item(d, RulesFileDialog::kImportId));
  ASSERT_EQ(dispatcher().offered.size(), 1u);
  EXPECT_EQ(dispatcher().offered[0].number, 188);
  EXPECT_EQ(dispatcher().offered[0].pointer, dialog_registry().dialogAt(dlg::kImport));
  // The comparison above would also hold if both pointers were null, so the pointer is checked by
  // itself.
  EXPECT_NE(dispatcher().offered[0].pointer, nullptr);
  EXPECT_NE(d.loadedRules(), nullptr);
  EXPECT_EQ(import_rules_file_name(), rules);
  // The import file name is kept outside the dialog and would outlast this test. The check for an
  // empty name above depends on such a reset.
  set_import_rules_file_name(nullptr);
}

TEST_F(SmallDialogsTest, AboutCallsTheAboutBoxWithTheVersionAndTheProgramFolder) {
  const std::string folder = AboutDialog::program_folder();
  EXPECT_EQ(folder, builder_test::bin_dir());
  AboutDialog d(owner(), "Quorvel PRO", true);
  EXPECT_STREQ(d.text(), "About Quorvel PRO");
  win::test::ManualClock clock;
  static std::vector<std::string> seen;
  seen.clear();
  // Scheduled before show, because the box has to be read and closed with OK while show is still
  // running. Controls 11 and 12 give the version and the folder, in the order that seen is
  // compared with.
  win::test::schedule(10, [] {
    win::HWND box = win::find_window(nullptr, "About Quorvel PRO");
    for (int id : {11, 12}) seen.push_back(control_text(win::get_dlg_item(box, id)));
    win::test::mouse_click(win::get_dlg_item(box, win::IDOK), {5, 5});
  });
  d.show(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"Version 3.35", folder}));
  EXPECT_FALSE(d.handle());
}

TEST_F(SmallDialogsTest, EachDialogIsTheFactoryOfItsRegistrySlot) {
  register_small_dialogs("Quorvel PRO");
  // The About dialog fills two slots, 51 and 52, under the same title.
  struct Slot {
    int number;
    const char* title;
  } table[] = {
      {4, "Export"},              {11, "Tag Usage"},          {12, "Insert Entity"},        {14, "Insert Character Reference"},
      {16, "Marked Section Parameters"}, {17, "Edit Figure Entities"}, {18, "Rules File"},
      {24, "Bookmarks"},          {51, "About Quorvel PRO"},  {52, "About Quorvel PRO"},
  };
  for (const Slot& slot : table) {
    DialogBase* d = dialog_registry().createDialog(slot.number);
    ASSERT_NE(d, nullptr) << slot.number;
    EXPECT_STREQ(d->text(), slot.title) << slot.number;
    dialog_registry().destroyDialog(slot.number, true);
    // The slot is emptied so that tests running later in this process do not find the factory.
    register_dialog_factory(slot.number, nullptr);
  }
}

// ---- Export ----

TEST_F(SmallDialogsTest, ExportIssuesExportOrExportSelectionWithTheChosenPath) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr) << builder_test::all_alerts();
  activate(doc);
  ExportDialog d(owner());
  // Answers and requests are shared between tests, so leftovers are dropped before any are queued.
  win::test::clear_dialog_answers();
  struct Run {
    bool caret;
    int button;  // the action the user chose
    const char* path;
    int16_t command;
    bool selection;
  } runs[] = {
      {false, 1, "/tmp/out/page.htm", 116, true},
      {false, 0, "/tmp/out/whole.htm", 115, false},
      // With a caret "Export Selection" is not offered: the document goes.
      {true, 1, "/tmp/out/caret.htm", 115, false},
  };
  for (const Run& r : runs) {
    // One dialog object serves the three runs, so the record is cleared to let each run count its
    // own command.
    dispatcher().offered.clear();
    window.caret = r.caret;
    // The answer must be queued before show, which asks for the file and issues the command from
    // it.
    win::test::answer_file_chooser(win::test::FileAnswer{r.path, 2, r.button});
    d.show(true);
    ASSERT_EQ(dispatcher().offered.size(), 1u) << r.path;
    EXPECT_EQ(dispatcher().offered[0].number, r.command) << r.path;
    EXPECT_EQ(dispatcher().offered[0].text, r.path);
    // The flag is static and is set anew by a later export, so it is read before the next show.
    EXPECT_EQ(ExportDialog::exportedSelection(), r.selection) << r.path;
  }
  // Requests pile up over the runs; the last one belongs to the run with the caret.
  const win::test::Request& asked = win::test::requests().back();
  EXPECT_EQ(asked.kind, win::test::Asked::save_file);
  EXPECT_EQ(asked.title, "Export");
  EXPECT_EQ(asked.filters, (std::vector<std::pair<std::string, std::string>>{{"All Files", "*.*"},
                                                                             {"Match Files", "*.htm"}}));
  EXPECT_EQ(asked.default_ext, "htm");
  // The folder of the last chosen path is remembered, without the file name and the closing slash.
  EXPECT_EQ(d.searchPath(), "/tmp/out");

  // Cancel issues nothing and forgets the name.
  dispatcher().offered.clear();
  win::test::answer_file_chooser(std::nullopt);
  d.show(true);
  EXPECT_TRUE(dispatcher().offered.empty());
  EXPECT_EQ(d.fileName(), "");
}

TEST(ExportDialogFilters, ByPattern) {
  struct Case {
    const char* pattern;
    const char* entry;
  } cases[] = {{"*.sgm", "SGML Documents"}, {"*.htm", "Match Files"}, {"*", "All Files"}};
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(std::nullopt);
    bool selection = false;
    // The queued nullopt acts as Cancel, hence false. The request is recorded all the same, so its
    // filters can be checked without exporting.
    EXPECT_FALSE(run_export_dialog(win::HWND(), "Export", c.pattern, ".", selection));
    const win::test::Request& asked = win::test::requests().back();
    // The size is asserted first because entry 1, the one that depends on the pattern, is read
    // next.
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[1], std::make_pair(std::string(c.entry), std::string(c.pattern)));
  }
  win::test::clear_dialog_answers();
}
