// The program-wide table definitions and the sets a document's window
// gets from them.
#include "app/shell/table_definitions.h"

#include <algorithm>
#include <vector>

#include "features/tables/install_table_editor.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_set_hooks.h"
#include "tests/features/tables/table_test_support.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

// Each test keeps the sets it makes in sets_; bodies() turns them into their body element ids, in
// the order the sets were made.
class TableModelDefinitions : public tabletest::TablesTest {
 protected:
  void TearDown() override {
    // The fixture holds raw pointers, so each set has to be handed to destroy_table_set. That
    // happens before the base teardown because the sets were made for the document the base
    // fixture holds.
    for (TableElementSet* set : sets_) destroy_table_set(set);
    tabletest::TablesTest::TearDown();
  }
  std::vector<int> bodies() const {
    std::vector<int> ids;
    for (TableElementSet* set : sets_) ids.push_back(set->id(TableRole::Body));
    return ids;
  }
  std::vector<TableElementSet*> sets_;
};

TEST_F(TableModelDefinitions, BuiltInsComeFirstTheHtmlOnesOnceAndDuplicatesAreRefused) {
  const std::vector<TableDefinition>& table = table_definitions();
  ASSERT_GE(table.size(), 3u);
  const char* bodies[] = {"TblFoot", "TblHead", "TblBody"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table[i], (TableDefinition{bodies[i], "TblCDefs", "TblCDef", "TblRows", "TblRow", "TblCell"})) << i;
    EXPECT_FALSE(add_table_definition(table[i])) << i;
  }
  install_table_editor();
  // table is a reference to the program-wide list, so a second install that added anything would
  // show up in its size.
  size_t installed = table.size();
  install_table_editor();
  EXPECT_EQ(table.size(), installed);
  for (const char* body : {"NVTBODY", "TBODY", "THEAD", "TFOOT"}) {
    TableDefinition html{body, "COLDEFS", "COLDEF", "ROWS", "TR", "TD"};
    EXPECT_EQ(std::count(table.begin(), table.end(), html), 1) << body;
  }
  EXPECT_NE(doc_view_table_hooks().makeSets, nullptr);
  EXPECT_NE(doc_view_table_hooks().readSets, nullptr);
}

TEST_F(TableModelDefinitions, ASetIsMadeOnlyForDefinitionsWhoseSixNamesAllExist) {
  load("");
  // Five of the six names exist, and NOCELL alone keeps GRID from getting a set. The definition
  // stays in the program-wide list, so a repeated run in the same process would find it there
  // already; the result is therefore not checked.
  add_table_definition({"GRID", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "NOCELL"});
  sets_ = make_table_sets(*document_);
  // The built-ins, by the rules' case rule; none of the HTML ones.
  EXPECT_EQ(bodies(), (std::vector<int>{element("TBLFOOT"), element("TBLHEAD"), element("TBLBODY")}));
  // The first batch has to be destroyed before sets_ is overwritten, or its pointers would be
  // lost; TearDown sees only the second batch.
  for (TableElementSet* set : sets_) destroy_table_set(set);
  add_table_definition({"GRID", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"});
  sets_ = make_table_sets(*document_);
  // GRID comes last because its definition was added after the built-ins.
  EXPECT_EQ(bodies(), (std::vector<int>{element("TBLFOOT"), element("TBLHEAD"), element("TBLBODY"), element("GRID")}));
}

}  // namespace
