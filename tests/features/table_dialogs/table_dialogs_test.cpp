// The table dialogs in the product's application: a page of the table test
// rules (or an HTML page) in its window, the dialogs reached through the
// menu bar or by their numbers, clicked and typed at through the
// platform's messages, and grabbed against their committed pictures
// (tests/fixtures/gui; QV_UPDATE_EXPECTED=1 writes them anew, to be looked
// at before they are committed).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/windows/desktop_shell.h"
#include <iostream>
#include "app/shell/app_state.h"
#include "application_starter.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "edit_fixture.h"
#include "features/tables/graphical_table.h"
#include "features/tables/install_table_editor.h"
#include "features/tables/table_direction_pages.h"
#include "features/tables/table_editing_dialogs.h"
#include "features/tables/table_format_dialog.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "sgml/editable_rules.h"
#include "tests/features/tables/table_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;
using edit_test::Step;

// The HTML tables (graphical in their windows): a1 left-aligned, b1
// top-aligned; and three rows whose first cell spans rows 1 and 2.
const char* const kHtmlTable =
    "<TABLE BORDER=\"1\"><TR><TD ALIGN=\"left\">a1</TD><TD VALIGN=\"top\">b1</TD></TR>"
    "<TR><TD>a2</TD><TD>b2</TD></TR></TABLE>";
const char* const kHtmlSpans =
    "<TABLE BORDER=\"1\"><TR><TD>a1</TD><TD>b1</TD></TR><TR><TD ROWSPAN=\"2\">a2</TD><TD>b2</TD></TR>"
    "<TR><TD>b3</TD></TR></TABLE>";

const char* const kTablesDoctype = "<!DOCTYPE DOC PUBLIC \"-//Quorvel Test//DTD Tables//EN\">\n";

// The product's identifier map plus the table test rules.
std::string extid_map() {
  std::string map = "\"^-//Quorvel Test//DTD Tables//EN$\" ~ tables.qvr\n";
  return map + edit_test::read_file(fs::path(QV_SOURCE_DIR) / "data/rules/extid.map");
}

void start_application() {
  if (app_test::started_application()) return;
  const std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  const fs::path rules = fs::temp_directory_path() / ("table-dialogs-" + std::to_string(::getpid()));
  fs::create_directories(rules);
  ASSERT_TRUE(table_rules::compile(rules)) << "tables.dtd did not compile";
  // Display options of their own, so that nothing asks to make them.
  const std::string styles = bin + "/buildstyles -r '" + (rules / "tables.qvr").string() + "' -o '" +
                             (rules / "tables.stl").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(styles.c_str()), 0) << "no display options for the table rules";
  app_test::ApplicationSetup setup;
  setup.name = "table_dialogs";
  setup.files = {{"extid.map", extid_map()}};
  setup.extidMap = "{folder}/extid.map";
  setup.settings = "rules_path = " + bin + ";" + rules.string() + "\nstyles_path = " + rules.string() + ";" + bin +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\nopen_market_template_offer =\n";
  setup.batch = false;
  setup.beforeStart = install_desktop_shell;
  app_test::start_application(setup);
}

DialogBase* registry_dialog(int number) { return dialog_registry().dialogAt(number); }

win::HWND item_of(int dialog, int id) {
  DialogBase* d = registry_dialog(dialog);
  return d && d->handle() ? win::get_dlg_item(d->handle(), id) : win::HWND();
}

void choose_entry(win::HWND combo, int n) {
  win::set_focus(combo);
  const int current = static_cast<int>(win::send_message(combo, win::CB_GETCURSEL, 0, 0));
  for (int i = current; i < n; ++i) win::test::key_click(combo, Qt::Key_Down);
  for (int i = current; i > n; --i) win::test::key_click(combo, Qt::Key_Up);
}

std::string window_text(win::HWND window) {
  std::string text(static_cast<size_t>(win::get_window_text_length(window)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A click into the field, its text erased, the text typed.
void retype(win::HWND field, const std::string& text) {
  win::test::mouse_click(field, {5, 5});
  win::test::key_click(field, Qt::Key_End);
  for (int n = win::get_window_text_length(field); n > 0; --n) win::test::key_click(field, Qt::Key_Backspace);
  for (char c : text) {
    QString typed = QString::fromLatin1(&c, 1);
    Qt::Key key = c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(typed.toUpper().at(0).unicode());
    win::test::key_click(field, key, typed.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier, typed);
  }
}

void expect_golden(const QImage& shown, const std::string& name) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/gui/" + name;
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) shown.save(QString(dir) + "/" + name.c_str());
  if (std::getenv("QV_UPDATE_EXPECTED")) shown.save(QString::fromStdString(path));
  QImage golden(QString::fromStdString(path));
  ASSERT_FALSE(golden.isNull()) << "no golden picture " << path;
  ASSERT_EQ(golden.size(), shown.size()) << name;
  EXPECT_EQ(golden.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32)) << name;
}

class TableDialogs : public edit_test::EditTest {
 protected:
  static void SetUpTestSuite() {
    start_application();
    install_table_commands();
  }

  // The page of the table rules in its window; its table made graphical
  // with the caret in cell a1 (when it has one).
  DocView* openTables(const char* page, bool graphical = true) {
    fs::path path = folder_ / "page.sgm";
    std::ofstream(path, std::ios::binary) << kTablesDoctype << page;
    CommandRequest request(cmd::kImport);
    request.setStringArg(path.c_str());
    if (!dispatch_command(CommandContext::chainHead(), request)) return nullptr;
    window_ = dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
    if (!window_) return nullptr;
    play({});
    if (!graphical) return window_;
    caretIn("a1");
    run(cmd::kConvertTableFormat);
    caretIn("a1");
    if (!GraphicalTable(window_, nullptr).isGraphical()) return nullptr;
    return window_;
  }

  void caretIn(const std::string& text, int offset = 1) {
    uint32_t at = 0;
    DocNode* node = find(text, &at);
    ASSERT_NE(node, nullptr) << text;
    window_->setSelection(DocLocation(node, at + static_cast<uint32_t>(offset), at + static_cast<uint32_t>(offset)));
  }

  // A request as a script's (no event) through the head of the chain.
  static bool run(int number) {
    CommandRequest request(static_cast<int16_t>(number));
    return dispatch_command(CommandContext::chainHead(), request);
  }

  std::string markup() {
    std::string text = saved();
    size_t doc = text.find("<DOC>");
    return doc == std::string::npos ? text : text.substr(doc);
  }
};

// ---- the choices' codes ----

TEST(TableFormatCodes, IndexesAndCodesMapBothWays) {
  using table_format::justification_code, table_format::justification_index, table_format::rule_code,
      table_format::rule_index, table_format::unit_code, table_format::unit_index, table_format::vertical_align_code,
      table_format::vertical_align_index;
  struct Row {
    int (*toCode)(int);
    int (*toIndex)(int);
    std::vector<std::pair<int, int>> indexToCode;  // both ways
    std::vector<std::pair<int, int>> strayIndex;   // index -> code only
    std::vector<std::pair<int, int>> strayCode;    // code -> index only
  };
  const Row rows[] = {
      {unit_code, unit_index, {{0, 0}, {5, 5}, {6, 7}, {7, 8}}, {{9, 8}, {-1, 8}}, {{6, 7}, {14, 7}}},
      {vertical_align_code, vertical_align_index, {{0, 1}, {2, 3}, {3, 0}}, {{4, 0}}, {{4, 3}, {-1, 3}}},
      {justification_code, justification_index, {{0, 1}, {4, 5}, {5, 0}}, {{9, 0}}, {{6, 5}}},
      {rule_code, rule_index, {{0, 1}, {7, 8}, {8, 0}}, {{-1, 0}}, {{9, 8}}},
  };
  for (const Row& row : rows) {
    for (auto [index, code] : row.indexToCode) {
      EXPECT_EQ(row.toCode(index), code) << index;
      EXPECT_EQ(row.toIndex(code), index) << code;
    }
    for (auto [index, code] : row.strayIndex) EXPECT_EQ(row.toCode(index), code) << index;
    for (auto [code, index] : row.strayCode) EXPECT_EQ(row.toIndex(code), index) << code;
  }
}

// The table size's units: the width's unit wins unless it is pixels; a
// value of 0 or less keeps its unit; percent is refused for the table.
TEST(TableFormatCodes, TableSizeUnits) {
  using namespace table_format;
  struct Case {
    const char *width, *height;
    double w;
    int wUnit;
    double h;
    int hUnit;
  };
  const Case cases[] = {
      {"3 inches", "200", 3, 5, 200.0 / 96, 5},
      {"300 pixels", "2 inches", 300.0 / 96, 5, 2, 5},
      {"0 pixels", "2 inches", 0, 0, 2, 5},
      {"4 cm", "-1 pixels", 4, 4, -1, 0},
      {"", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " / " + c.height);
    std::optional<LengthField> w = read_length(c.width, false);
    std::optional<LengthField> h = read_length(c.height, false);
    ASSERT_TRUE(w && h);
    TableSize size = common_table_size(*w, *h);
    EXPECT_NEAR(size.width, c.w, 0.01);
    EXPECT_EQ(size.widthUnit, c.wUnit);
    EXPECT_NEAR(size.height, c.h, 0.01);
    EXPECT_EQ(size.heightUnit, c.hUnit);
  }
  EXPECT_FALSE(read_length("50 percent", false));
  EXPECT_FALSE(read_length("wide", true));
  ASSERT_TRUE(read_length("50 percent", true));
  EXPECT_EQ(read_length("50 percent", true)->unit, 7);
}

// What reaches the table slot: the number and an integer argument.
std::vector<std::pair<int, int>>& reached() {
  static std::vector<std::pair<int, int>> list;
  return list;
}

EditCommand* recording_slot(DispatchCall& call) {
  reached().emplace_back(call.request.commandNumber(), call.request.intArg());
  return handled_command();
}

class RecordedTableSlot {
 public:
  RecordedTableSlot() : saved_(dispatcher_slots().table) {
    reached().clear();
    dispatcher_slots().table = recording_slot;
  }
  ~RecordedTableSlot() { dispatcher_slots().table = saved_; }

 private:
  decltype(dispatcher_slots().table) saved_;
};

// ---- Insert Table ----

// Chosen from the menu bar, the dialog lists the window's table types, the
// first selected; rows and columns typed and Insert clicked put the table
// at the caret.
TEST_F(TableDialogs, InsertTableFromTheMenu) {
  ASSERT_TRUE(openTables("<DOC><P>before<P>after</DOC>\n", false));
  window_->setSelection(DocLocation(window_->document()->root()->firstChild(), 1, 1));
  play({[] { open_registry_dialog(27); }});
  DialogBase* dialog = registry_dialog(27);
  ASSERT_TRUE(dialog && dialog->handle() && dialog->isVisible()) << "Insert Table did not open";
  win::HWND type = item_of(27, InsertTableDialog::kTypeId);
  const size_t sets = window_->tableSets().size();
  ASSERT_GE(sets, 2u) << "the table rules give more than one table type";
  EXPECT_EQ(win::send_message(type, win::CB_GETCOUNT, 0, 0), static_cast<win::LRESULT>(sets));
  EXPECT_EQ(win::send_message(type, win::CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(window_text(type), InsertTableDialog::typeName(*window_->tableSets()[0]));
  expect_golden(win::test::grab(dialog->handle()), "table_dialog_27.png");
  play({[] {
    retype(item_of(27, InsertTableDialog::kRowsId), "3");
    retype(item_of(27, InsertTableDialog::kColumnsId), "2");
  }});
  // What insert-table reads from the dialog.
  InsertTableDialog* insert = dynamic_cast<InsertTableDialog*>(dialog);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->choices().rows(), 3);
  EXPECT_EQ(insert->choices().columns(), 2);
  EXPECT_EQ(insert->choices().elementSet(), window_->tableSets()[0]);
}

// ---- Edit Row/Column/Cell Properties, Table Properties ----

TEST_F(TableDialogs, CellDialogShowsTheCaretsPartsAndApplies) {
  ASSERT_TRUE(open(kHtmlTable));
  caretIn("a1");
  open_registry_dialog(25);
  DialogBase* dialog = registry_dialog(25);
  ASSERT_TRUE(dialog && dialog->handle()) << "dialog 25 did not open";
  // a1: "left" read as "Left"; no vertical alignment: "AC".
  EXPECT_EQ(window_text(item_of(25, 117)), "Left");
  EXPECT_EQ(window_text(item_of(25, 116)), "AC");
  EXPECT_FALSE(win::is_window_enabled(item_of(25, 118)));
  ASSERT_TRUE(win::is_window_enabled(item_of(25, TableFormatDialog::kApplyId)));
  expect_golden(win::test::grab(dialog->handle()), "table_dialog_25.png");
  // "Char." enables Char and Pos at once, "Left" disables them again.
  play({[] { choose_entry(item_of(25, 117), 4); }});
  EXPECT_TRUE(win::is_window_enabled(item_of(25, 118)));
  EXPECT_TRUE(win::is_window_enabled(item_of(25, 119)));
  play({[] { choose_entry(item_of(25, 117), 0); }});
  EXPECT_FALSE(win::is_window_enabled(item_of(25, 118)));
  EXPECT_FALSE(win::is_window_enabled(item_of(25, 119)));
  // Bottom for the cell: Apply issues cell-properties and the cell changes.
  play({[] { choose_entry(item_of(25, 116), 2); },
        [] { win::test::mouse_click(item_of(25, TableFormatDialog::kApplyId), {5, 5}); }});
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_NE(page.find("<TD ALIGN=\"Left\" VALIGN=\"Bottom\">a1</TD>"), std::string::npos) << page;
}

// "AC" applied removes the cell's property.
TEST_F(TableDialogs, AdoptCurrentRemovesTheProperty) {
  ASSERT_TRUE(open(kHtmlTable));
  caretIn("b1");
  open_registry_dialog(25);
  ASSERT_TRUE(registry_dialog(25) && registry_dialog(25)->handle());
  EXPECT_EQ(window_text(item_of(25, 116)), "Top");
  play({[] { choose_entry(item_of(25, 116), 3); },
        [] { win::test::mouse_click(item_of(25, TableFormatDialog::kApplyId), {5, 5}); }});
  EXPECT_EQ(saved().find("VALIGN"), std::string::npos) << saved();
}

// A table width in percent is refused, naming its field, and nothing
// changes.
TEST_F(TableDialogs, TablePropertiesRefusesPercent) {
  ASSERT_TRUE(open(kHtmlTable));
  caretIn("a1");
  open_registry_dialog(26);
  DialogBase* dialog = registry_dialog(26);
  ASSERT_TRUE(dialog && dialog->handle()) << "dialog 26 did not open";
  expect_golden(win::test::grab(dialog->handle()), "table_dialog_26.png");
  const std::string before = saved();
  play({[] { retype(item_of(26, 103), "50 percent"); },
        [] { win::test::mouse_click(item_of(26, TableFormatDialog::kApplyId), {5, 5}); }});
  EXPECT_EQ(saved(), before);
  EXPECT_NE(alerts().find("error:The Width \"50 percent\" is not a valid length.|"), std::string::npos) << alerts();
}

// ---- Cell Spans, Edit Table and the direction pages ----

TEST_F(TableDialogs, CellSpansButtonsIssueTheirCommands) {
  ASSERT_TRUE(open(kHtmlTable));
  caretIn("a1");
  open_registry_dialog(32);
  DialogBase* dialog = registry_dialog(32);
  ASSERT_TRUE(dialog && dialog->handle()) << "dialog 32 did not open";
  EXPECT_TRUE(dialog->pinned());
  play({});
  expect_golden(win::test::grab(dialog->handle()), "table_dialog_32.png");
  const std::pair<int, int> buttons[] = {{108, cmd::kExtendCellUp},       {106, cmd::kExtendCellLeft},
                                         {105, cmd::kExtendCellRight},    {107, cmd::kExtendCellDown},
                                         {104, cmd::kContractCellFromTop}, {102, cmd::kContractCellFromLeft},
                                         {101, cmd::kContractCellFromRight}, {103, cmd::kContractCellFromBottom}};
  RecordedTableSlot slot;
  std::vector<Step> clicks;
  for (const auto& button : buttons) {
    const int id = button.first;
    clicks.push_back([id] { win::test::mouse_click(item_of(32, id), {5, 5}); });
  }
  play(clicks);
  ASSERT_EQ(reached().size(), std::size(buttons));
  for (size_t i = 0; i < std::size(buttons); ++i) EXPECT_EQ(reached()[i].first, buttons[i].second) << i;
  EXPECT_TRUE(dialog->isVisible()) << "a pinned palette stays open";
}

TEST_F(TableDialogs, EditTableButtonsIssueTheirCommands) {
  ASSERT_TRUE(open(kHtmlTable));
  caretIn("a1");
  open_registry_dialog(28);
  ASSERT_TRUE(registry_dialog(28) && registry_dialog(28)->handle());
  const std::pair<int, int> buttons[] = {{101, cmd::kInsertRowAbove},   {102, cmd::kInsertRowBelow},
                                         {103, cmd::kDeleteRow},        {104, cmd::kInsertColumnLeft},
                                         {105, cmd::kInsertColumnRight}, {106, cmd::kDeleteColumn}};
  RecordedTableSlot slot;
  std::vector<Step> clicks;
  for (const auto& button : buttons) {
    const int id = button.first;
    clicks.push_back([id] { win::test::mouse_click(item_of(28, id), {5, 5}); });
  }
  play(clicks);
  ASSERT_EQ(reached().size(), std::size(buttons));
  for (size_t i = 0; i < std::size(buttons); ++i) EXPECT_EQ(reached()[i].first, buttons[i].second) << i;
}

// A cell spanning rows 1 and 2 of 3 can move up but not down; the insert
// page passes no count for 1 and the count for 3.
TEST_F(TableDialogs, DirectionPages) {
  ASSERT_TRUE(open(kHtmlSpans));
  caretIn("a2");
  open_registry_dialog(29);
  auto* move = dynamic_cast<MoveRowColumnPage*>(registry_dialog(29));
  ASSERT_NE(move, nullptr);
  std::unique_ptr<TablePageState> state = move->pageState();
  EXPECT_EQ(std::vector<int>({state->up, state->down, state->left, state->right, state->enabled, state->enabledAgain}),
            std::vector<int>({1, 0, 0, 1, 1, 1}));
  open_registry_dialog(30);
  auto* insert = dynamic_cast<InsertRowsColumnsPage*>(registry_dialog(30));
  ASSERT_NE(insert, nullptr);
  caretIn("b2");
  RecordedTableSlot slot;
  EXPECT_TRUE(insert->pageAction({2, 1}));
  EXPECT_TRUE(insert->pageAction({4, 3}));
  EXPECT_FALSE(insert->pageAction({5, 1}));
  ASSERT_EQ(reached().size(), 2u);
  EXPECT_EQ(reached()[0], std::make_pair(int{cmd::kInsertRowBelow}, 0));
  EXPECT_EQ(reached()[1], std::make_pair(int{cmd::kInsertColumnRight}, 3));
}

// ---- Cell Properties, Row Properties (HTML) ----

// A stored "center" shows as stored, an absent VALIGN as "Unspecified";
// Apply writes the attributes, an invalid VALIGN is refused with nothing
// changed, "Choose..." fills in the chosen colour; the page saves valid.
TEST_F(TableDialogs, HtmlCellAndRowDialogs) {
  ASSERT_TRUE(open("<TABLE BORDER=\"1\"><TR ALIGN=\"left\"><TD ALIGN=\"center\">a1</TD><TD>b1</TD></TR></TABLE>"));
  caretIn("a1");
  open_registry_dialog(34);
  ASSERT_TRUE(registry_dialog(34) && registry_dialog(34)->handle()) << "dialog 34 did not open";
  EXPECT_EQ(window_text(item_of(34, CellPropertiesDialog::kAlignId)), "center");
  EXPECT_EQ(window_text(item_of(34, CellPropertiesDialog::kVAlignId)), "Unspecified");
  ASSERT_TRUE(win::is_window_enabled(item_of(34, CellPropertiesDialog::kApplyId)));
  win::test::answer_color_chooser(true, {0x00336699, {}});
  play({[] { retype(item_of(34, CellPropertiesDialog::kWidthId), "50"); },
        [] { win::test::mouse_click(item_of(34, CellPropertiesDialog::kNoWrapId), {5, 5}); },
        [] { win::test::mouse_click(item_of(34, CellPropertiesDialog::kChooseId), {5, 5}); }});
  EXPECT_EQ(window_text(item_of(34, CellPropertiesDialog::kColorId)), "#996633");
  play({[] { win::test::mouse_click(item_of(34, CellPropertiesDialog::kApplyId), {5, 5}); }});
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_NE(page.find("<TD ALIGN=\"CENTER\" WIDTH=\"50\" NOWRAP=\"NOWRAP\" BGCOLOR=\"#996633\">"), std::string::npos) << page;
  EXPECT_EQ(problems, "");
  // An invalid VALIGN: reported, nothing changes.
  open_registry_dialog(34);
  play({[] { retype(item_of(34, CellPropertiesDialog::kVAlignId), "sideways"); },
        [] { win::test::mouse_click(item_of(34, CellPropertiesDialog::kApplyId), {5, 5}); }});
  EXPECT_EQ(saved(), page);
  EXPECT_NE(alerts().find("VALIGN"), std::string::npos) << alerts();
  // The row: its ALIGN as stored; "Unspecified" removes it.
  open_registry_dialog(35);
  ASSERT_TRUE(registry_dialog(35) && registry_dialog(35)->handle()) << "dialog 35 did not open";
  EXPECT_EQ(window_text(item_of(35, CellPropertiesDialog::kAlignId)), "left");
  play({[] { retype(item_of(35, CellPropertiesDialog::kAlignId), "Unspecified"); },
        [] { retype(item_of(35, CellPropertiesDialog::kVAlignId), "top"); },
        [] { win::test::mouse_click(item_of(35, CellPropertiesDialog::kApplyId), {5, 5}); }});
  page = saved(&problems);
  EXPECT_NE(page.find("<TR VALIGN=\"TOP\">"), std::string::npos) << page;
  EXPECT_EQ(problems, "");
}

}  // namespace
