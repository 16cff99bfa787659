/*
 * Checks how nodes are matched to table roles, how roles, properties, units and format codes are
 * named, and how a table element set finds and verifies a table body. Roles are numbered 0 for
 * none and 1 to 6 for body, column definitions, column definition, rows, row and cell, and the
 * expectation arrays are indexed by that number. The tests on trees load a small document first
 * and then pick nodes from it by element name and a count from 0. The name tests need no document
 * and run without the fixture.
 */
#include "features/tables/table_roles.h"

#include <memory>

#include "document/tree/element_node.h"
#include "features/tables/table_element_set.h"
#include "styles/table_part_format_value.h"
#include "styles/table_units.h"
#include "tests/features/tables/table_test_support.h"

using tabletest::TablesTest;

namespace {

// The order is the one lookupNames expects and also that of the role numbers: the name at index i
// belongs to role i + 1.
const std::array<std::string, 6> kGenericNames = {"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"};

class TableModel : public TablesTest {};

TEST_F(TableModel, PartsAreRecognisedBySetByNvtableInAnyCaseAndByTheirOwnRole) {
  // GRID is a body only through a set. The other parts are known by an NVTABLE value that is
  // fixed, defaulted or specified, and TBLROWX shows that the whole value has to match, not just
  // its beginning.
  load("<GRID><TBLCDEFS><TBLCDEF></TBLCDEFS><TBLROWS><TBLROW><MYCELL></MYCELL></TBLROW></TBLROWS></GRID>"
       "<TAGGED NVTABLE=\"tblRow\">x</TAGGED><TAGGED NVTABLE=\"TBLROWX\">y</TAGGED><TAGGED>z</TAGGED><P>p</P>");
  // GRID's set: its own body, the generic parts otherwise.
  TableElementSet grid(rules_.get());
  ASSERT_TRUE(grid.lookupNames({"GRID", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"}));
  // The element is P, which has no table role in the rules, and no set is passed, so Cell can only
  // come from the role the node itself carries. Both nodes stand outside the document tree.
  TablePartNode part(element("P"), TablePartNode::Cell);
  PlainElementNode plain(element("MYCELL"));  // kind 9: NVTABLE is not looked at
  struct Case {
    const char* what;
    const DocNode* node;
    const TableElementSet* set;
    TableRole role;
  } cases[] = {
      {"body by the set", find("GRID"), &grid, TableRole::Body},
      {"body outside the set", find("GRID"), nullptr, TableRole::None},
      {"#FIXED upper case", find("TBLCDEFS"), nullptr, TableRole::ColumnDefs},
      {"declared default lower case", find("MYCELL"), nullptr, TableRole::Cell},
      {"specified mixed case", find("TAGGED", 0), &grid, TableRole::Row},
      {"longer value", find("TAGGED", 1), nullptr, TableRole::None},
      {"no value", find("TAGGED", 2), nullptr, TableRole::None},
      {"no attribute", find("P"), &grid, TableRole::None},
      {"table part node", &part, nullptr, TableRole::Cell},
      {"plain element node", &plain, nullptr, TableRole::None},
      {"no node", nullptr, &grid, TableRole::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tablePartRole(c.node, *rules_, c.set), c.role) << c.what;
    // Asking for the role None has to give false even for a node whose role is None, so a caller
    // cannot use isTablePart to test for "no table part".
    EXPECT_EQ(isTablePart(c.node, c.role, *rules_, c.set), c.role != TableRole::None) << c.what;
  }
}

TEST(TableModelNames, RoleNamesAndPropertyNamesByRole) {
  const char* roles[] = {nullptr, "TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"};
  // EXPECT_STREQ treats two null pointers as equal and a null against a string as different, so
  // the nullptr entries here and in the tables below check that there is no name.
  for (int r = 0; r <= 6; ++r) EXPECT_STREQ(tableRoleName(static_cast<TableRole>(r)), roles[r]) << r;
  using P = TableProperty;
  // Columns: other nodes, body, col. defs, col. def, rows, row, cell.
  struct Row {
    P property;
    // The index is the role number. The separator left of a rows container or row is LeftSep but
    // ColSep elsewhere, the body has its own names for width and height, and the start and span
    // properties exist for cells only.
    const char* names[7];
  } table[] = {
      {P::RowSeparator, {"RowSep", "RowSep", "RowSep", "RowSep", "RowSep", "RowSep", "RowSep"}},
      {P::VerticalAlign, {"VAlign", "VAlign", "VAlign", "VAlign", "VAlign", "VAlign", "VAlign"}},
      {P::ColumnSeparator, {"ColSep", "ColSep", "ColSep", "ColSep", "LeftSep", "LeftSep", "ColSep"}},
      {P::Align, {"Align", "Align", "Align", "Align", "Align", "Align", "Align"}},
      {P::AlignCharacter, {"AlignChr", "AlignChr", "AlignChr", "AlignChr", "AlignChr", "AlignChr", "AlignChr"}},
      {P::CharacterPosition, {"CharPos", "CharPos", "CharPos", "CharPos", "CharPos", "CharPos", "CharPos"}},
      {P::TopSeparator, {"TopSep", "TopSep", "TopSep", "TopSep", "TopSep", "TopSep", "TopSep"}},
      {P::Width, {"ColWd", "TblWd", "ColWd", "ColWd", "ColWd", "ColWd", "ColWd"}},
      {P::Height, {"RowHt", "TblHt", "RowHt", "RowHt", "RowHt", "RowHt", "RowHt"}},
      {P::Units, {"TblUnits", "TblUnits", "TblUnits", "TblUnits", "TblUnits", "TblUnits", "TblUnits"}},
      {P::ColumnStart, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ColStart"}},
      {P::ColumnSpan, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ColSpan"}},
      {P::RowStart, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "RowStart"}},
      {P::RowSpan, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "RowSpan"}},
  };
  for (const Row& row : table)
    for (int r = 0; r <= 6; ++r)
      EXPECT_STREQ(tablePropertyName(row.property, static_cast<TableRole>(r)), row.names[r])
          << static_cast<int>(row.property) << " role " << r;
}

TEST(TableModelNames, UnitAndFormatCodeNamesExistOnlyInsideTheirRanges) {
  // Unit codes start at 0, unlike the format codes below, which start at 1. Code 6 is a gap
  // between inches and percent, so a range check alone does not tell whether a unit has a name.
  const char* units[] = {"pixels", "points", "picas", "mm", "cm", "inches", nullptr, "percent", nullptr};
  for (int u = 0; u < 9; ++u) EXPECT_STREQ(unitName(u), units[u]) << u;
  EXPECT_EQ(unitName(-1), nullptr);
  EXPECT_EQ(unitName(14), nullptr);
  struct Column {
    const char* (*name)(int);
    int (*parse)(const char*);
    // Gives back a code from 1 to last unchanged and 0 for others; 0 is thus free to mean "no
    // valid code", as it does for the parse functions.
    int (*check)(int);
    int last;
    const char* first;
    const char* lastName;
  } columns[] = {
      {verticalRuleName, parseVerticalRule, checkVerticalRule, 8, "VSingle", "VNone"},
      {horizontalRuleName, parseHorizontalRule, checkHorizontalRule, 8, "HSingle", "HNone"},
      {frameRuleName, parseFrameRule, checkFrameRule, 8, "RSingle", "RNone"},
      {verticalAlignName, parseVerticalAlign, checkVerticalAlign, 3, "Top", "Bottom"},
      {justificationName, parseJustification, checkJustification, 5, "Left", "Char"},
  };
  for (const Column& c : columns) {
    EXPECT_STREQ(c.name(1), c.first);
    EXPECT_STREQ(c.name(c.last), c.lastName);
    // The values just outside the range at both ends, and a negative one. For the frame rules,
    // with last at 8, these are -1, 0 and 9.
    for (int code : {-1, 0, c.last + 1}) {
      EXPECT_EQ(c.name(code), nullptr) << c.first << " " << code;
      EXPECT_EQ(c.check(code), 0) << c.first << " " << code;
    }
    for (int code = 1; code <= c.last; ++code) {
      EXPECT_EQ(c.parse(c.name(code)), code) << c.first;  // names read back
      EXPECT_EQ(c.check(code), code);
    }
  }
  // Names are read without regard to case.
  EXPECT_EQ(parseFrameRule("rbold"), 6);
  // VBold has the prefix of the vertical rules; the frame parser takes only its own names and
  // answers 0 instead of the code of a similar one.
  EXPECT_EQ(parseFrameRule("VBold"), 0);
}

TEST(TableModelNames, ACopiedPartValueStartsWithoutAComputedHeight) {
  TablePartFormatValue value(3);
  value.setComputedHeight(9);
  // clone() returns a new object through its base type, which the caller has to delete; the
  // unique_ptr does that.
  std::unique_ptr<ObjectBase> copy(value.clone());
  // The height set on the original is left out of the copy, while the original keeps its 9. Code
  // that clones a part value therefore cannot rely on a height computed earlier.
  EXPECT_EQ(static_cast<TablePartFormatValue*>(copy.get())->computedHeight(), 0);
  EXPECT_EQ(value.computedHeight(), 9);
}

class TableElementSetStructure : public TablesTest {};

TEST_F(TableElementSetStructure, FindTableBodyJumpsByRoleAndChecksTheStructure) {
  // Four tables in a row: a sound one, one whose row has no cell, one without a column definition,
  // and one with a comment and an instruction between its parts. The counts given to find run
  // through the whole document: the second table has no cell, so cell 4 already lies in the third
  // and cell 5 in the fourth.
  load(std::string(tabletest::kTwoByTwo) +
       "<TBLBODY><TBLCDEFS><TBLCDEF></TBLCDEFS><TBLROWS><TBLROW></TBLROW></TBLROWS></TBLBODY>"
       "<TBLBODY><TBLCDEFS></TBLCDEFS><TBLROWS><TBLROW><TBLCELL></TBLCELL></TBLROW></TBLROWS></TBLBODY>"
       "<TBLBODY><!-- note --><TBLCDEFS><TBLCDEF></TBLCDEFS><?pi><TBLROWS><TBLROW><TBLCELL></TBLCELL>"
       "</TBLROW></TBLROWS></TBLBODY>");
  TableElementSet set(rules_.get());
  ASSERT_TRUE(set.lookupNames(kGenericNames));
  DocNode* good = find("TBLBODY", 0);
  DocNode* interstitial = find("TBLBODY", 3);
  struct Case {
    const char* what;
    DocNode* from;
    DocNode* body;
  } cases[] = {
      {"content of a cell", find("P", 0), good},
      {"the cell", find("TBLCELL", 3), good},
      {"a column definition", find("TBLCDEF", 1), good},
      {"the rows container", find("TBLROWS", 0), good},
      {"the body", good, good},
      {"first row without a cell", find("TBLROW", 2), nullptr},
      {"no column definition", find("TBLCELL", 4), nullptr},
      {"comments and instructions between parts", find("TBLCELL", 5), interstitial},
      {"outside any table", document_->root(), nullptr},
  };
  for (const Case& c : cases) {
    // A miscounted find would give a null node, and the cases that expect nullptr could then pass
    // for the wrong reason.
    ASSERT_NE(c.from, nullptr) << c.what;
    // The start may be the body itself, a part of it or content inside a cell. A body that is
    // reached but lacks a required part gives nullptr, just as a node outside tables does.
    EXPECT_EQ(set.findTableBody(c.from), c.body) << c.what;
  }
  EXPECT_TRUE(set.checkStructure(good));
  // Only a body can be the start of a structure check; a part inside a sound table is refused.
  EXPECT_FALSE(set.checkStructure(find("TBLCDEFS", 0)));
  EXPECT_FALSE(set.checkStructure(nullptr));
}

TEST_F(TableElementSetStructure, LookupStopsAtTheFirstUnknownNameAndRolesFollowTheInstallOrder) {
  TableElementSet set(rules_.get());
  ASSERT_TRUE(set.lookupNames(kGenericNames));
  EXPECT_EQ(set.roleOf(element("TBLCDEF")), TableRole::ColumnDef);
  EXPECT_EQ(set.roleOf(element("TBLROWS")), TableRole::Rows);
  EXPECT_EQ(set.roleOf(element("TBLCELL")), TableRole::Cell);
  EXPECT_EQ(set.roleOf(element("P")), TableRole::None);
  EXPECT_EQ(set.roleOf(-1), TableRole::None);
  // Five names are known and only the last is not, yet the set does not keep the five. The body,
  // which had a role before this call, has none afterwards, so a failed lookup also discards the
  // result of an earlier successful one.
  EXPECT_FALSE(set.lookupNames({"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "NOCELL"}));
  EXPECT_FALSE(set.usable());
  EXPECT_EQ(set.roleOf(element("TBLBODY")), TableRole::None);
}

}  // namespace
