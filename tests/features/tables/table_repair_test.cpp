/*
 * Opens small HTML pages with uneven or incomplete tables, repairs them and compares the resulting
 * tree with the expected one. Repair gives cells their column starts, fills short rows, adds
 * column definitions and wraps rows standing directly in a table. A page has to be opened first,
 * since the repair works on the view and document that this sets up. The result of
 * repairDocumentTables tells of overlapping cells, not of changes, so the tests read the tree to
 * see what was done.
 */
#include <chrono>
#include <string>
#include <vector>

#include "document/tree/tree_check.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_repair.h"
#include "tests/features/tables/html_table_test_support.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

using tabletest::element_child;
using tabletest::element_children;

class TableRepair : public tabletest::HtmlTableTest {
 protected:
  std::string page(const std::string& table) { return "<HTML><BODY>" + table + "</BODY></HTML>"; }
  // The names of the node's element children.
  std::string childNames(DocNode* node) {
    std::string names;
    // Comments are listed as <!> so that a test can see where they end up; other nodes that are
    // not elements, such as text, are left out.
    for (DocNode* c = node->firstChild(); c; c = c->next()) {
      if (c->nodeKind() == NodeKind::Comment) names += " <!>";
      if (!c->isElement()) continue;
      names += std::string(" ") + doc->rules()->elementRules().elementName(c->elementId());
    }
    return names;
  }
};

TEST_F(TableRepair, PagesGetFullRowsColumnStartsAndDefinitions) {
  struct Case {
    const char* what;
    const char* table;
    // A dash stands for an attribute that is absent and a slash separates rows. In the first case
    // d is followed by one added cell starting at column 2 and spanning 2, which fills the three
    // columns.
    const char* rows;  // COLSTART:COLSPAN:ROWSPAN of each cell
    bool overlapped;
  } cases[] = {
      {"a row two cells short of three", "<TABLE><TBODY><TR><TD>a<TD>b<TD>c<TR><TD>d</TBODY></TABLE>",
       "1:-:- 2:-:- 3:-:-/1:-:- 2:2:-", false},
      {"a row one cell short", "<TABLE><TBODY><TR><TD>a<TD>b<TD>c<TR><TD>d<TD>e</TBODY></TABLE>",
       "1:-:- 2:-:- 3:-:-/1:-:- 2:-:- 3:-:-", false},
      {"a row span past the last row", "<TABLE><TBODY><TR><TD>a<TD>b<TR><TD>c<TD>d<TR><TD ROWSPAN=5>e<TD>f</TBODY></TABLE>",
       "1:-:- 2:-:-/1:-:- 2:-:-/1:-:- 2:-:-", false},
      {"a cell under a row span", "<TABLE><TBODY><TR><TD ROWSPAN=2>a<TD>b<TR><TD>c</TBODY></TABLE>",
       "1:-:2 2:-:-/2:-:-", false},
      {"a span cut by a cell spanning down into it",
       "<TABLE><TBODY><TR><TD>a<TD ROWSPAN=2>b<TD>c<TR><TD COLSPAN=3>d</TBODY></TABLE>",
       "1:-:- 2:-:2 3:-:- 4:-:-/1:-:- 3:2:-", true},
      {"absurd spans read as numbers", "<TABLE><TBODY><TR><TD COLSPAN=0>a<TD>b</TBODY></TABLE>",
       "1:-:- 2:-:-", false},
  };
  for (const Case& c : cases) {
    open(page(c.table));
    // True is expected for the overlap alone. There b keeps column 2 in both rows, the second
    // row's cells cover column 1 and columns 3 to 4, and the first row gains a fourth cell to
    // match.
    EXPECT_EQ(repairDocumentTables(*view), c.overlapped) << c.what;
    EXPECT_EQ(check_tree(doc->root()), "") << c.what;
    std::vector<DocNode*> found = bodies();
    ASSERT_EQ(found.size(), 1u) << c.what;
    EXPECT_EQ(rowsOf(found[0]), c.rows) << c.what;
    GraphicalTable table(view.get(), found[0]);
    EXPECT_TRUE(table.validate(false)) << c.what;
  }
}

TEST_F(TableRepair, RowsStandingInTheTableGetABodyAndARowsContainer) {
  open(page("<TABLE><TR><TD>a<TD>b</TR><!-- between --><TR><TD>c</TR></TABLE><P>after</P>"));
  // False although the tree is rebuilt, because no cells overlap.
  EXPECT_FALSE(repairDocumentTables(*view));
  DocNode* table = element("TABLE");
  EXPECT_EQ(childNames(table), " NVTBODY");
  DocNode* body = element("NVTBODY");
  EXPECT_EQ(childNames(body), " COLDEFS ROWS");
  // One definition for each of the two columns, the width of the wider first row; the second row
  // gets a cell added to reach it.
  EXPECT_EQ(childNames(element("COLDEFS")), " COLDEF COLDEF");
  EXPECT_EQ(childNames(element("ROWS")), " TR <!> TR");
  EXPECT_EQ(rowsOf(body), "1:-:- 2:-:-/1:-:- 2:-:-");
  // A second repair finds nothing to do.
  EXPECT_FALSE(repairDocumentTables(*view));
  EXPECT_EQ(childNames(table), " NVTBODY");
  EXPECT_EQ(rowsOf(body), "1:-:- 2:-:-/1:-:- 2:-:-");
}

// The paste and decoration commands wrap the stray rows in the node they
// give and below it, the node itself included.
TEST_F(TableRepair, StrayRowsInAndBelowANodeAreWrapped) {
  auto wrap = doc_view_table_hooks().wrapStrayCells;
  ASSERT_NE(wrap, nullptr);
  open(page("<TABLE><TR><TD>a</TR><TR><TD>b</TR></TABLE><TABLE><TR><TD>c</TR></TABLE>"));
  wrap(*view, element("TABLE", 0));
  EXPECT_EQ(childNames(element("TABLE", 0)), " NVTBODY");
  EXPECT_EQ(childNames(element("TABLE", 1)), " TR");
  // Wrapping moved the first table's two rows but kept their order, so number 2 is still the row
  // of the second table. The node given is itself a stray row, and the new body appears above it,
  // in its parent.
  wrap(*view, element("TR", 2));
  EXPECT_EQ(childNames(element("TABLE", 1)), " NVTBODY");
  EXPECT_EQ(check_tree(doc->root()), "");
}

// Spans no table can hold leave the table as it was, at once.
TEST_F(TableRepair, AbsurdSpansLeaveTheTableAlone) {
  // The first span is the largest 32-bit int, so adding the next column to it would overflow; the
  // second does not fit 64 bits either. 3000 is an ordinary number and is still refused.
  struct Case {
    const char* table;
    const char* rows;
  } cases[] = {
      {"<TABLE><TBODY><TR><TD COLSPAN=2147483647>a<TD>b<TR><TD>c</TBODY></TABLE>", "-:2147483647:- -:-:-/-:-:-"},
      {"<TABLE><TBODY><TR><TD COLSPAN=99999999999999999999>a<TR><TD>c</TBODY></TABLE>",
       "-:99999999999999999999:-/-:-:-"},
      {"<TABLE><TBODY><TR><TD COLSPAN=3000>a<TR><TD>c</TBODY></TABLE>", "-:3000:-/-:-:-"},
  };
  for (const Case& c : cases) {
    open(page(c.table));
    // The time limit catches a repair that does work for each announced column before giving up.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(repairDocumentTables(*view)) << c.table;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.table;
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(rowsOf(bodies()[0]), c.rows) << c.table;
    // Without COLDEFS here and with no COLSTART in the rows above, no half-finished repair is left
    // behind.
    EXPECT_EQ(childNames(bodies()[0]), " ROWS") << c.table;
  }
}

// Without a table set whose body is NVTBODY, stray rows stay where they
// are and the walk ends.
TEST_F(TableRepair, WithoutTheHtmlSetStrayRowsStay) {
  open(page("<TABLE><TR><TD>a<TD>b<TR><TD>c</TABLE>"));
  // The sets are cleared after opening, on the view that the repair is then given.
  view->clearTableSets();
  EXPECT_FALSE(repairDocumentTables(*view));
  EXPECT_EQ(childNames(element("TABLE")), " TR TR");
  EXPECT_EQ(element("NVTBODY"), nullptr);
  // Called directly on a stray row, the wrapper gives the same node back when it has no body to
  // wrap it in.
  EXPECT_EQ(wrapStrayRows(*view, element("TR")), element("TR"));
}

}  // namespace
