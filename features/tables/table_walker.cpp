/*
 * Walks a table by element order: the body's first element child holds the column definitions, the
 * next one the rows. The walker keeps a current row with its number and a current cell with its
 * start and spans. A cell's start can depend on the cells before it, so reaching a cell means
 * walking its row from the first cell. Most searches therefore move the current place, while
 * cellPosition and the queries built on it use a walker of their own.
 */
#include "features/tables/table_walker.h"

#include <algorithm>

#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace {

long creation_failure_at = 0;  // 0: off
bool creation_failure_fired = false;

}  // namespace

void set_table_walker_creation_failure(long nth) {
  creation_failure_at = nth;
  creation_failure_fired = false;
}

bool table_walker_creation_failure_fired() {
  bool fired = creation_failure_fired;
  creation_failure_fired = false;
  return fired;
}

// With 3 set, two creations pass and the third raises the out-of-memory failure. The counter then
// stays at 1, so later ones fail too until it is set anew.
bool TableWalker::countCreation() {
  if (creation_failure_at <= 0) return true;
  if (creation_failure_at > 1) {
    --creation_failure_at;
    return true;
  }
  creation_failure_fired = true;
  raise_failure(&out_of_memory_failure());
  return false;
}

TableWalker::TableWalker(DocNode* body, Document* document) : document_(document), body_(body) {}

TableWalker::~TableWalker() = default;

Document* TableWalker::newFragment() {
  if (!countCreation()) return nullptr;
  Document* fragment = Document::withRulesOf(document_);
  raise_if_null(fragment);
  return fragment;
}

TableRole TableWalker::roleOf(const DocNode* node) const {
  if (!node || !document_->rules()) return TableRole::None;
  return tablePartRole(node, *document_->rules(), nullptr);
}

// ---- the table around a node ----

DocNode* TableWalker::tablePartOf(DocNode* node) {
  while (node && node->nodeKind() != NodeKind::TablePart) node = node->parent();
  return node;
}

bool TableWalker::attach(DocNode* node) {
  DocNode* part = tablePartOf(node);
  // Without a table part around it, the node itself is taken as the body.
  if (!part) {
    body_ = node;
    return body_ != nullptr;
  }
  int up = 0;
  // The steps up follow the nesting: a cell lies in a row, the row in the rows container, and that
  // in the body, so a cell is 3 levels down.
  switch (static_cast<TableRole>(static_cast<TablePartNode*>(part)->role())) {
    case TableRole::None:
    case TableRole::Body:
      break;
    case TableRole::ColumnDefs:
    case TableRole::Rows:
      up = 1;
      break;
    case TableRole::ColumnDef:
    case TableRole::Row:
      up = 2;
      break;
    case TableRole::Cell:
      up = 3;
      break;
  }
  for (; up > 0 && part; --up) part = part->parent();
  body_ = part;
  return body_ != nullptr;
}

DocNode* TableWalker::cellOf(DocNode* node) {
  // Only the innermost table part counts: a node whose nearest part is a row gives null, even if
  // that whole table stands inside another table's cell.
  DocNode* part = tablePartOf(node);
  return part && static_cast<TablePartNode*>(part)->isCell() ? part : nullptr;
}

// ---- steps ----

DocNode* TableWalker::columnDefsElement() const { return first_element_child(body_); }

DocNode* TableWalker::rowsElement() const { return next_element_sibling(columnDefsElement()); }

DocNode* TableWalker::firstColumnDef() { return columnDef_ = first_element_child(columnDefsElement()); }

DocNode* TableWalker::nextColumnDef() { return columnDef_ = next_element_sibling(columnDef_); }

DocNode* TableWalker::nthColumnDef(int32_t index) {
  if (index < 0) return nullptr;
  DocNode* def = firstColumnDef();
  for (; def && index > 0; --index) def = nextColumnDef();
  return def;
}

DocNode* TableWalker::firstRow() {
  rowIndex_ = 0;
  cell_ = nullptr;
  return row_ = first_element_child(rowsElement());
}

DocNode* TableWalker::nextRow() {
  if (!row_) return nullptr;
  cell_ = nullptr;
  DocNode* next = next_element_sibling(row_);
  // The number moves on only if there is a next row, so after the end it still names the last one
  // while the row is null.
  if (next) ++rowIndex_;
  return row_ = next;
}

DocNode* TableWalker::lastRow() {
  DocNode* last = nullptr;
  for (DocNode* row = first_element_child(rowsElement()); row; row = next_element_sibling(row)) last = row;
  // The last row is reached again through gotoRow so that rowIndex_ is counted along with it.
  if (!last || !gotoRow(last)) return nullptr;
  return row_;
}

void TableWalker::setCell(DocNode* cell, int32_t start) {
  cell_ = cell;
  // At the end of a row the start and spans keep the values of the last cell.
  if (!cell) return;
  columnStart_ = colStartOf(start, cell);
  columnSpan_ = colSpanOf(cell);
  rowSpan_ = rowSpanOf(cell);
}

DocNode* TableWalker::firstCell(DocNode* row) {
  // A row given here becomes the current one, but rowIndex_ is not touched; a caller that needs
  // the number must set or count it.
  if (row) row_ = row;
  setCell(first_element_child(row_), 0);
  return cell_;
}

DocNode* TableWalker::nextCell() {
  if (!cell_) return nullptr;
  // Where the cell before ends, kept in range for an absurd start.
  int64_t after = int64_t{columnStart_} + columnSpan_;
  setCell(next_element_sibling(cell_), static_cast<int32_t>(std::clamp<int64_t>(after, -1, INT32_MAX)));
  return cell_;
}

DocNode* TableWalker::lastCell() {
  DocNode* last = nullptr;
  for (DocNode* cell = first_element_child(row_); cell; cell = next_element_sibling(cell)) last = cell;
  // gotoCell walks the row again, because the last cell's start may follow from the spans before
  // it.
  if (!last || !gotoCell(last)) return nullptr;
  return cell_;
}

bool TableWalker::gotoRowIndex(int32_t index) {
  if (index < 0) return false;
  // The count starts from the first row on each call. If the index is too high, the walker is left
  // with no current row.
  for (DocNode* row = firstRow(); row; row = nextRow())
    if (rowIndex_ == index) return true;
  return false;
}

bool TableWalker::gotoRow(DocNode* row) {
  if (!row) return false;
  for (DocNode* r = firstRow(); r; r = nextRow())
    if (r == row) return true;
  return false;
}

bool TableWalker::gotoCell(DocNode* cell) {
  if (!cell || !gotoRow(cell->parent())) return false;
  for (DocNode* c = firstCell(); c; c = nextCell())
    if (c == cell) return true;
  return false;
}

// For visiting cells in document order without starting from the top each time. The next cell
// takes one step and a later row is reached from the current one; only a row that is not ahead
// needs the full walk of gotoCell.
bool TableWalker::gotoCellOnward(DocNode* cell) {
  if (!cell || !row_) return gotoCell(cell);
  // The cell after the current one follows from it as the row's walk
  // would reach it.
  if (cell_ && cell == next_element_sibling(cell_)) return nextCell() == cell;
  DocNode* row = cell->parent();
  if (row != row_) {
    DocNode* r = nextRow();
    while (r && r != row) r = nextRow();
    if (!r) return gotoCell(cell);
  }
  for (DocNode* c = firstCell(); c; c = nextCell())
    if (c == cell) return true;
  return false;
}

bool TableWalker::findCellAtColumn(int32_t column, DocNode* row) {
  for (DocNode* cell = firstCell(row ? row : row_); cell; cell = nextCell()) {
    // Relies on starts that rise along the row: once a cell starts past the column, no later one
    // can cover it. That cell stays current, which rangeRefusal uses to go on.
    if (columnStart_ > column) return false;
    if (column <= position().lastColumn()) return true;
  }
  return false;
}

bool TableWalker::walkToCell(const CellPosition& target) {
  // Searches upwards from the target's row for the nearest cell whose columns enclose the
  // target's, as a cell spanning down from above would. Row numbers beyond the table are skipped.
  for (int32_t row = target.row; row >= 0; --row) {
    if (!gotoRowIndex(row)) continue;
    for (DocNode* cell = firstCell(); cell; cell = nextCell())
      if (columnStart_ <= target.column && target.lastColumn() <= position().lastColumn()) return true;
  }
  cell_ = nullptr;
  return false;
}

bool TableWalker::cellPosition(DocNode* node, CellPosition& out) {
  DocNode* cell = cellOf(node);
  // A separate walker does the search, so asking for a position does not disturb a walk in
  // progress.
  TableWalker walker(body_, document_);
  if (!cell || !walker.gotoCell(cell)) return false;
  out = walker.position();
  return true;
}

int32_t TableWalker::cellRow(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? p.row : -1;
}

int32_t TableWalker::cellColumn(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? p.column : -1;
}

int16_t TableWalker::cellRowSpan(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? p.rowSpan : 0;
}

int16_t TableWalker::cellColSpan(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? p.columnSpan : 0;
}

int32_t TableWalker::cellLastRow(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? static_cast<int32_t>(std::min<int64_t>(p.lastRow(), INT32_MAX)) : -1;
}

int32_t TableWalker::cellLastColumn(DocNode* node) {
  CellPosition p;
  return cellPosition(node, p) ? static_cast<int32_t>(std::min<int64_t>(p.lastColumn(), INT32_MAX)) : -1;
}

int32_t TableWalker::columnCount() {
  int32_t n = 0;
  for (DocNode* def = first_element_child(columnDefsElement()); def; def = next_element_sibling(def)) ++n;
  return n;
}

int32_t TableWalker::rowCount() {
  int32_t n = 0;
  for (DocNode* row = first_element_child(rowsElement()); row; row = next_element_sibling(row)) ++n;
  return n;
}

uint32_t TableWalker::insertIndexForColumn(int32_t column, DocNode* row) {
  uint32_t at = 0;
  for (DocNode* cell = firstCell(row); cell; cell = nextCell()) {
    // With cells at columns 0, 1 and 4, column 3 gives the place just after the second cell. An
    // empty row gives 0. The walk moves the current row and cell.
    if (position().lastColumn() >= column) break;
    at = cell->index() + 1;  // the row's position just after the cell
  }
  return at;
}

int TableWalker::cellElementId() {
  DocNode* cell = first_element_child(first_element_child(rowsElement()));
  return cell ? cell->elementId() : -1;
}
