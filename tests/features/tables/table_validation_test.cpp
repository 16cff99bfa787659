/*
 * Breaks a small valid table in one way at a time and checks that GraphicalTable::validate finds
 * the fault, with its code, its advice text and the place the selection moves to. Each case edits
 * the document through the fixture's helpers before the table is attached, and returns the
 * location it expects. Validation then runs twice: with false it only answers, with true it raises
 * a TableStructureError and moves the selection. Tables without faults, including ones with
 * spanning cells, must pass.
 */
#include <functional>
#include <memory>
#include <string>

#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/element_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_structure_error.h"
#include "libnvlocal/catch_frame.h"
#include "tests/features/tables/table_grid.h"
#include "tests/features/tables/table_test_support.h"
#include "views/docwindow/doc_view.h"

namespace {

using tabletest::element_child;

// "abc/def": three columns, two rows.
const char* const kThreeByTwo =
    "<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>"
    "<TBLROW><TBLCELL><P>a</P></TBLCELL><TBLCELL><P>b</P></TBLCELL><TBLCELL><P>c</P></TBLCELL></TBLROW>"
    "<TBLROW><TBLCELL><P>d</P></TBLCELL><TBLCELL><P>e</P></TBLCELL><TBLCELL><P>f</P></TBLCELL></TBLROW>"
    "</TBLROWS></TBLBODY>";

class GraphicalTableValidation : public tabletest::TablesTest {
 public:
  struct Parts {
    DocNode* body;
    DocNode* defs;
    DocNode* rows;
    // Row and column count from 0 and are looked up at the time of the call, so they follow
    // earlier removals. The column is the cell's position among the row's children, which equals
    // the grid column only because the table used here has no spans.
    DocNode* cell(int row, int column) const { return element_child(element_child(rows, row), column); }
  };

  void remove(DocNode* node) {
    // A range from the node's own index to the one after it covers exactly this node in its
    // parent.
    DocLocation range(node->parent(), node->index(), node->index() + 1);
    edited_->deleteAt(range);
  }
  // A P put into the parent before its nth child.
  DocNode* stray(DocNode* parent, uint32_t at) {
    DocNode* p = new_element_node(*edited_, element("P"));
    DocLocation place(parent, at, at);
    edited_->insertNodeAt(place, p);
    // Returned because the case expects the selection inside this very node, and the test compares
    // node pointers.
    return p;
  }
  void set(DocNode* node, const char* name, const char* value) {
    // A passing walker with no table body is enough here, as it is used only to set an attribute
    // on the given node.
    TableWalker(nullptr, edited_).setAttribute(node, name, value, true);
  }

  // The document the window owns.
  Document* edited_ = nullptr;
};

TEST_F(GraphicalTableValidation, EachFaultHasItsMessageAndPlace) {
  using P = GraphicalTableValidation::Parts;
  struct Case {
    int code;
    const char* table;
    // Breaks the table; answers where the selection must go.
    std::function<DocLocation(GraphicalTableValidation&, const P&)> fault;
    const char* advice;
  } cases[] = {
      {1, "<P>no table</P>",
       [](auto&, const P& p) { return DocLocation(p.body, 0, 0); }, "Not a table body element."},
      {2, kThreeByTwo,
       [](auto& t, const P& p) {
         // Both children have to go. With only the definitions removed, the rows element stands in
         // their place and is reported as the wrong element, which is the next case.
         t.remove(p.rows);
         t.remove(p.defs);
         return DocLocation(p.body, 0, 0);
       },
       "Missing table column definitions element."},
      {3, kThreeByTwo,
       [](auto& t, const P& p) {
         t.remove(p.defs);
         return DocLocation(p.rows, 0, 0);
       },
       "Expected a table column definitions element."},
      {4, kThreeByTwo,
       [](auto& t, const P& p) {
         // Takes child 0 each time because the remaining definitions move up after a removal.
         for (int i = 0; i < 3; ++i) t.remove(element_child(p.defs, 0));
         return DocLocation(p.defs, 0, 0);
       },
       "Missing table column definition elements."},
      {5, kThreeByTwo, [](auto& t, const P& p) { return DocLocation(t.stray(p.defs, 1), 0, 0); },
       "Expected a table column definition element."},
      {6, kThreeByTwo,
       [](auto& t, const P& p) {
         t.remove(p.rows);
         // The selection is an empty range after the definitions, at index 1, where the rows
         // element would stand.
         return DocLocation(p.body, 1, 1);
       },
       "Missing table rows element."},
      {7, kThreeByTwo, [](auto& t, const P& p) { return DocLocation(t.stray(p.body, 1), 0, 0); },
       "Expected a table rows element."},
      {8, kThreeByTwo,
       [](auto& t, const P& p) {
         t.remove(element_child(p.rows, 0));
         t.remove(element_child(p.rows, 0));
         return DocLocation(p.rows, 0, 0);
       },
       "Missing table row elements."},
      {9, kThreeByTwo, [](auto& t, const P& p) { return DocLocation(t.stray(p.rows, 1), 0, 0); },
       "Expected a table row element."},
      {10, kThreeByTwo, [](auto& t, const P& p) { return DocLocation(t.stray(element_child(p.rows, 1), 2), 0, 0); },
       "Expected a table cell element."},
      {11, kThreeByTwo,
       [](auto& t, const P& p) {
         t.set(p.cell(0, 1), "ColStart", "0");
         return DocLocation(p.cell(0, 1), 0, 0);
       },
       "Cell's column start attribute is incorrectly specified."},
      {11, kThreeByTwo,
       [](auto& t, const P& p) {
         // Codes 11 to 14 each have two cases: a value that can't be used at all, such as "0" or
         // "x", and a number that doesn't fit the table, such as 5 with three columns.
         t.set(p.cell(1, 0), "ColStart", "5");
         return DocLocation(p.cell(1, 0), 0, 0);
       },
       "Cell's column start attribute value (5) is greater than the number of columns (3)."},
      {12, kThreeByTwo,
       [](auto& t, const P& p) {
         t.set(p.cell(0, 0), "ColSpan", "0");
         return DocLocation(p.cell(0, 0), 0, 0);
       },
       "Cell's column span attribute is incorrectly specified."},
      {12, kThreeByTwo,
       [](auto& t, const P& p) {
         // One past the last column is reported as a span fault, unlike the 5 above: a cell one
         // column wide starting at 4 also ends at 4, beyond the 3 columns.
         t.set(p.cell(0, 0), "ColStart", "4");
         return DocLocation(p.cell(0, 0), 0, 0);
       },
       "Cell's columns span to column 4 which is greater than the number of columns (3)."},
      {13, kThreeByTwo,
       [](auto& t, const P& p) {
         t.set(p.cell(1, 2), "RowStart", "x");
         return DocLocation(p.cell(1, 2), 0, 0);
       },
       "Cell's row start attribute is incorrectly specified."},
      {13, kThreeByTwo,
       [](auto& t, const P& p) {
         // The cell stands in the first row, so a row start of 3 contradicts its place.
         t.set(p.cell(0, 2), "RowStart", "3");
         return DocLocation(p.cell(0, 2), 0, 0);
       },
       "Cell's row start attribute (3) doesn't match the current row number (1)."},
      {14, kThreeByTwo,
       [](auto& t, const P& p) {
         t.set(p.cell(0, 0), "RowSpan", "0");
         return DocLocation(p.cell(0, 0), 0, 0);
       },
       "Cell's row span attribute is incorrectly specified."},
      {14, kThreeByTwo,
       [](auto& t, const P& p) {
         // Starting in row 1 and covering 3 rows, the cell would end in row 1 + 3 - 1 = 3 of 2.
         t.set(p.cell(0, 0), "RowSpan", "3");
         return DocLocation(p.cell(0, 0), 0, 0);
       },
       "Cell's rows span to row 3 which is greater than the number of rows (2)."},
      {15, kThreeByTwo,
       [](auto& t, const P& p) {
         // Moves the second cell of row 2 onto column 1, which the first cell of that row already
         // covers.
         t.set(p.cell(1, 1), "ColStart", "1");
         return DocLocation(p.cell(1, 1), 0, 0);
       },
       "Cell's span overlaps another cell."},
      {16, kThreeByTwo,
       [](auto& t, const P& p) {
         // The hole at indexes 1 and 2 is reported as row 2, column 3, since the messages count
         // from 1. There is no cell to select, so the selection goes to the table body.
         t.remove(p.cell(1, 2));
         return DocLocation(p.body, 0, 0);
       },
       "No cell spans row 2, column 3."},
  };
  for (const Case& c : cases) {
    load(c.table);
    // Ownership passes to the view, so the fixture must let go of the document or it would be
    // deleted twice.
    DocView view(document_.release(), nullptr);  // the window owns its document
    Document* document = view.document();
    DocNode* body = nullptr;
    // Takes the first match in document order. In the three-column table that is the body, which
    // comes before the paragraphs in its cells; in the case without a table it is the lone
    // paragraph, which plays the part of the body.
    for (DocNode* n = document->root(); n && !body; n = n->nextInTree())
      if (n->elementId() == element("TBLBODY") || n->elementId() == element("P")) body = n;
    ASSERT_NE(body, nullptr);
    Parts p{body, element_child(body, 0), element_child(body, 1)};
    edited_ = document;
    DocLocation expected = c.fault(*this, p);
    // Puts the selection on the root, away from every expected place, so that a move by validate
    // can be told from no move.
    view.setSelection(DocLocation(document->root(), 0, 0));
    GraphicalTable table(&view, nullptr);
    ASSERT_TRUE(table.attach(body));
    EXPECT_FALSE(table.validate(false)) << c.advice;
    EXPECT_EQ(view.selection().node(), document->root()) << c.advice;
    std::unique_ptr<AppFail> failure;
    // Detaching the failure hands it to the unique_ptr and keeps it readable after the frame. If
    // validate raised nothing, the pointer stays null and the next assertion stops the test.
    catch_frame([&] { table.validate(true); }, [&] { failure.reset(detach_pending_failure()); });
    ASSERT_NE(failure, nullptr) << c.advice;
    auto* error = dynamic_cast<TableStructureError*>(failure.get());
    ASSERT_NE(error, nullptr) << c.advice;
    EXPECT_EQ(error->code(), c.code) << c.advice;
    EXPECT_STREQ(error->adviceText(), c.advice);
    EXPECT_STREQ(error->causeText(), "there is an error in the table structure");
    EXPECT_EQ(view.selection().node(), expected.node()) << c.advice;
    EXPECT_EQ(view.selection().start(), expected.start()) << c.advice;
    EXPECT_EQ(view.selection().end(), expected.end()) << c.advice;
  }
}

TEST_F(GraphicalTableValidation, ValidTablesPassWithoutMovingTheSelection) {
  for (const char* table : {kThreeByTwo, tabletest::kTwoByTwo}) {
    load(table);
    DocView view(document_.release(), nullptr);
    DocNode* body = view.document()->root()->firstChild()->firstChild();
    GraphicalTable graphical(&view, nullptr);
    ASSERT_TRUE(graphical.attach(body));
    view.setSelection(DocLocation(view.document()->root(), 0, 0));
    // Asked to report faults, a valid table must still answer true, raise nothing and leave the
    // selection on the root.
    EXPECT_TRUE(graphical.validate(true));
    EXPECT_FALSE(failure_pending());
    EXPECT_EQ(view.selection().node(), view.document()->root());
  }
  loadFixture("spans.sgm");
  // These tables are validated straight from a document, without a view. Their cells span rows and
  // columns, so the checks for overlaps and holes have to count each covered position.
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(GraphicalTable(document_.get(), find("TBLBODY", n)).validate(false)) << n;
}

}  // namespace
