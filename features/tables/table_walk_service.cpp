/*
 * Adapts TableWalker to the TableWalk interface and finds a table's first cell. Both entry points
 * first test the roles of the body and its two containers and return null if one does not fit. The
 * walk object keeps one walker whose current row and cell carry over between calls, so a row must
 * be reached before its cells are asked for.
 */
#include "features/tables/table_walk_service.h"

#include "commands/caret/table_walk.h"
#include "features/tables/table_walker.h"
#include "views/docwindow/doc_view.h"

namespace {

bool has_role(const DocNode* node, TableRole role) { return table_part_role(node) == static_cast<int>(role); }

// The body and its two containers are table parts of their roles.
bool walkable(const TableWalker& walker) {
  return has_role(walker.body(), TableRole::Body) && has_role(walker.columnDefsElement(), TableRole::ColumnDefs) &&
         has_role(walker.rowsElement(), TableRole::Rows);
}

class WalkerTableWalk : public TableWalk {
 public:
  WalkerTableWalk(DocNode* body, Document* document) : walker_(body, document) {}

  bool usable() const { return walkable(walker_); }

  DocNode* cellOf(DocNode* node) override {
    CellPosition place;
    // cellOf alone would also accept a cell of a nested table; cellPosition succeeds only for a
    // cell found in this one.
    return walker_.cellPosition(node, place) ? walker_.cellOf(node) : nullptr;
  }
  DocNode* firstRow() override { return walker_.firstRow(); }
  DocNode* lastRow() override { return walker_.lastRow(); }
  DocNode* nextRow() override { return walker_.currentRow() ? walker_.nextRow() : nullptr; }

  bool gotoRow(DocNode* row) override {
    // A failed gotoRow leaves a walker without a row, so a second one tries first and an unknown
    // row does not lose the current place.
    TableWalker probe(walker_.body(), walker_.document());
    if (!probe.gotoRow(row)) return false;
    return walker_.gotoRow(row);
  }

  DocNode* firstCell() override { return walker_.currentRow() ? walker_.firstCell() : nullptr; }
  DocNode* lastCell() override { return walker_.currentRow() ? walker_.lastCell() : nullptr; }

  DocNode* cellAtColumn(int32_t column) override {
    if (!walker_.currentRow()) return nullptr;
    return walker_.findCellAtColumn(column) ? walker_.currentCell() : nullptr;
  }

  int32_t columnOf(DocNode* cell) override {
    CellPosition place;
    // A node inside a cell is refused with -1; only the cell itself has a column here.
    return walker_.cellOf(cell) == cell && walker_.cellPosition(cell, place) ? place.column : -1;
  }

 private:
  TableWalker walker_;
};

}  // namespace

std::unique_ptr<TableWalk> make_walker_table_walk(DocView& view, DocNode* body) {
  auto walk = std::make_unique<WalkerTableWalk>(body, view.document());
  if (!walk->usable()) return nullptr;
  return walk;
}

DocNode* table_first_cell(DocView& view, DocNode* body) {
  TableWalker walker(body, view.document());
  if (!walkable(walker) || !walker.firstRow()) return nullptr;
  DocNode* cell = walker.firstCell();
  return has_role(cell, TableRole::Cell) ? cell : nullptr;
}
