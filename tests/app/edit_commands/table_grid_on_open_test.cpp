// A page's tables open as grids: the cells of a row stand side by side at
// one height, a click in a cell and typing there land in that cell, and
// the page saves as valid HTML without the editor's own table elements.
#include <QImage>

#include <cstdlib>
#include <string>

#include "app/macros/macro_recording.h"
#include "app/windows/main_frame.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/install_table_editor.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace edit_test {
namespace {

class TableGridOnOpen : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The table editor after the shell, as main wires it, with the table
    // commands that turn the page's tables into grids.
    install_table_commands();
  }
  win::POINT at(const std::string& text) const {
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    EXPECT_NE(node, nullptr) << text;
    return node ? pointOf(node, offset) : win::POINT{};
  }
  // Whether the menu bar offers the command, as it shows when opened.
  static bool offered(int command) {
    MainFrame* frame = main_frame();
    if (!frame) return false;
    win::HMENU bar = win::get_menu(frame->window());
    win::send_message(frame->window(), win::WM_INITMENU, static_cast<win::WPARAM>(bar.value), 0);
    win::UINT state = win::get_menu_state(bar, static_cast<win::UINT>(command), win::MF_BYCOMMAND);
    return state != static_cast<win::UINT>(-1) && (state & (win::MF_GRAYED | win::MF_DISABLED)) == 0;
  }
};

TEST_F(TableGridOnOpen, CellsOfARowStandSideBySideAndTakeTyping) {
  ASSERT_NE(open("<P>before</P><TABLE BORDER=\"1\"><TR><TD>ant</TD><TD>bee</TD><TD>cat</TD></TR>"
                 "<TR><TD>dog</TD></TR></TABLE><P>after</P>"),
            nullptr);
  EXPECT_EQ(alerts(), "");
  win::POINT ant = at("ant"), bee = at("bee"), cat = at("cat"), dog = at("dog");
  EXPECT_EQ(ant.y, bee.y);
  EXPECT_EQ(bee.y, cat.y);
  EXPECT_LT(ant.x, bee.x);
  EXPECT_LT(bee.x, cat.x);
  // The second row stands below the first, its cell under the first.
  EXPECT_GT(dog.y, ant.y);
  EXPECT_LT(std::abs(dog.x - ant.x), bee.x - ant.x);

  play({click("bee", 1), type("X")});
  EXPECT_EQ(selection().rfind("TD ", 0), 0u) << selection();
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_NE(page.find(">bXee</TD>"), std::string::npos) << page;
  EXPECT_EQ(page.find("NVTBODY"), std::string::npos) << page;
  EXPECT_EQ(page.find("COLDEF"), std::string::npos) << page;
}

// Turning the tables into grids is part of opening the page: Edit > Undo
// starts grey, and undoing the first edit leaves the grid in place.
TEST_F(TableGridOnOpen, OpeningLeavesNothingToUndo) {
  ASSERT_NE(open("<TABLE><TR><TD>ant</TD><TD>bee</TD></TR></TABLE><P>after</P>"), nullptr);
  EXPECT_FALSE(offered(cmd::kUndo));
  play({click("bee", 1), type("X")});
  ASSERT_TRUE(offered(cmd::kUndo));
  play({menu(cmd::kUndo)});
  EXPECT_FALSE(offered(cmd::kUndo));
  EXPECT_EQ(at("ant").y, at("bee").y) << "the cells still stand side by side";
  std::string page = saved();
  EXPECT_NE(page.find(">bee</TD>"), std::string::npos) << page;
}

// A column is never narrower than the widest word or picture of its cells:
// in a table far too narrow for it, the word stays on one line and the
// next cell starts after it.
TEST_F(TableGridOnOpen, ColumnsHoldTheirWidestWordOrPicture) {
  const char* const word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
  const std::string row = std::string("<TD>a ") + word + " b</TD><TD>next</TD>";
  ASSERT_NE(open("<TABLE WIDTH=\"60\"><TR>" + row + "</TR></TABLE>"), nullptr);
  uint32_t offset = 0;
  DocNode* text = find(word, &offset);
  ASSERT_NE(text, nullptr);
  const win::POINT start = pointOf(text, offset);
  const win::POINT end = pointOf(text, offset + static_cast<uint32_t>(std::string(word).size()));
  EXPECT_EQ(start.y, end.y) << "the word is not cut";
  EXPECT_GT(end.x - start.x, 200);
  // The next cell stands in the middle of the row, as in a browser: level
  // with the word, the middle one of the first cell's three lines.
  EXPECT_EQ(at("next").y, start.y);
  EXPECT_GT(at("next").x, end.x);

  // A picture shown at its size.
  close();
  QImage wide(300, 20, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  ASSERT_TRUE(wide.save(QString::fromStdString((folder_ / "wide.png").string()), "PNG"));
  setrc("show_inline_images", "true");
  DocView* shown = open("<TABLE WIDTH=\"60\"><TR><TD>p<IMG SRC=\"wide.png\" ALT=\"\"></TD><TD>next</TD></TR></TABLE>");
  if (shown) {
    EXPECT_GE(at("next").x - at("p").x, 300);
  }
  close();
  setrc("show_inline_images", "false");
  ASSERT_NE(shown, nullptr);
}

// A macro being recorded as a page opens does not take the page's own
// conversions: played back, they would switch its tables back.
TEST_F(TableGridOnOpen, AMacroBeingRecordedTakesNoConversion) {
  set_recording_macro(true);
  DocView* opened = open("<TABLE><TR><TD>ant</TD><TD>bee</TD></TR></TABLE>");
  std::string recorded;
  for (MacroRecordItem* item = app_->macroRecord().first(); item; item = item->next()) recorded += item->text();
  set_recording_macro(false);
  app_->macroRecord().clear();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(recorded.find("convert-table-format"), std::string::npos) << recorded;
}

// A second TBODY after rows whose TBODY start tag was left out stays in the
// same table: the window shows both bodies' cells in one grid, typing in
// the second body lands there, and the page saves as one valid table.
TEST_F(TableGridOnOpen, ASecondBodyStaysInTheSameTable) {
  ASSERT_NE(open("<TABLE BORDER=\"1\"><TR><TD>ant</TD><TD>bee</TD></TR>"
                 "<TBODY><TR><TD>cat</TD><TD>dog</TD></TR></TBODY></TABLE><P>after</P>"),
            nullptr);
  EXPECT_EQ(alerts(), "");
  win::POINT ant = at("ant"), cat = at("cat"), dog = at("dog");
  EXPECT_GT(cat.y, ant.y);
  EXPECT_EQ(cat.y, dog.y);
  EXPECT_LT(cat.x, dog.x);
  play({click("dog"), type("Z")});
  std::string problems;
  const std::string page = saved(&problems);
  EXPECT_EQ(problems, "") << page;
  EXPECT_EQ(page.find("<TABLE"), page.rfind("<TABLE")) << page;
  EXPECT_NE(page.find("BORDER=\"1\""), std::string::npos) << page;
  const size_t second = page.find("<TBODY", page.find("</TBODY>"));
  ASSERT_NE(second, std::string::npos) << page;
  EXPECT_LT(page.find("ant"), page.find("</TBODY>")) << page;
  EXPECT_GT(page.find("Zdog"), second) << page;
}

// A table whose conversion is refused (a cell says it starts in another
// row) stays plain, and so do the tables after it, as the conversion stops
// there; the parts their repair added (the rows containers and the column
// definitions) carry formats as the rest of the page does, and the page is
// laid out to its end.
TEST_F(TableGridOnOpen, TablesLeftPlainCarryFormatsForWhatTheirRepairAdded) {
  ASSERT_NE(open("<P>before</P><TABLE><TR><TD ROWSTART=\"3\">ant</TD></TR><TR><TD>bee</TD></TR></TABLE>"
                 "<TABLE><TR><TD>cat</TD><TD>dog</TD></TR></TABLE><P>after</P>"),
            nullptr);
  EXPECT_EQ(alerts(), "");
  int added = 0, grids = 0;
  DocNode* root = window()->document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (n->nodeKind() == NodeKind::Affix || !inBody(n)) continue;
    EXPECT_NE(n->formatValue(), nullptr) << nameOf(n);
    const std::string name = nameOf(n);
    if (name == "NVTBODY" || name == "ROWS" || name == "COLDEFS" || name == "COLDEF") ++added;
    if (n->nodeKind() == NodeKind::TablePart) ++grids;
  }
  EXPECT_EQ(grids, 0) << "no table turns into a grid: " << body();
  EXPECT_EQ(added, 9) << "both tables were repaired: " << body();
  EXPECT_GT(at("after").y, at("cat").y);
}

// The tables turning into grids as a page opens are sized to the window
// once, for the width it is shown at, not each as it turns and again as
// the window takes its size; a window whose width stays as it was still
// sizes them before it paints.
int tables_sized = 0;
void (*size_table)(DocView&, DocNode*) = nullptr;
void count_sizing(DocView& view, DocNode* node) {
  ++tables_sized;
  size_table(view, node);
}

TEST_F(TableGridOnOpen, TablesTurnedIntoGridsAreSizedOnceBeforeThePaint) {
  const std::string table = "<TABLE><TR><TD>ant</TD><TD>bee</TD></TR></TABLE>";
  DocView* opened = open(table + table + table);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->tableWidthsPending());
  EXPECT_LT(at("ant").x, at("bee").x);
  size_table = doc_view_table_hooks().sizeToParent;
  doc_view_table_hooks().sizeToParent = count_sizing;
  tables_sized = 0;
  // Back to plain tables and into grids again, the window's width as it
  // was: nothing is sized until the paint, then each table once.
  opened->reformatTableParts();
  opened->reformatTableParts();
  const int whileTurning = tables_sized;
  play({});
  const int atThePaint = tables_sized - whileTurning;
  doc_view_table_hooks().sizeToParent = size_table;
  EXPECT_EQ(whileTurning, 0);
  EXPECT_EQ(atThePaint, 3);
  EXPECT_FALSE(opened->tableWidthsPending());
  EXPECT_LT(at("ant").x, at("bee").x);
}

}  // namespace
}  // namespace edit_test
