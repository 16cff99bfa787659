/*
 * Finds rows and cells of one table by the roles of its nodes, and lets an installed factory
 * supply another walk first. The walk by roles keeps only the body and the index of the current
 * row. It gathers the rows afresh on each request, so a row inserted or removed before the current
 * one shifts what that index means.
 */
#include "commands/caret/table_walk.h"

#include <algorithm>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "styles/format_value.h"
#include "styles/table_cell_format_value.h"

namespace {

bool has_role(const DocNode* node, int role) { return node && table_part_role(node) == role; }

// The walk by table-part roles.
class RoleTableWalk : public TableWalk {
 public:
  explicit RoleTableWalk(DocNode* body) : body_(body) {}

  // A cell counts only when its parent is one of this body's rows, so from inside a nested table
  // the climb passes that table's cells and ends at the cell of this one.
  DocNode* cellOf(DocNode* node) override {
    for (DocNode* n = node; n && n != body_; n = n->parent())
      if (has_role(n, TablePartNode::Cell) && rowIndex(n->parent()) >= 0) return n;
    return nullptr;
  }

  DocNode* firstRow() override { return pick(rows().empty() ? -1 : 0); }
  DocNode* lastRow() override { return pick(static_cast<int>(rows().size()) - 1); }
  // Needs a current row, set by firstRow, lastRow or gotoRow; past the last row the answer is null
  // and the current row stays.
  DocNode* nextRow() override { return row_ >= 0 ? pick(row_ + 1) : nullptr; }

  bool gotoRow(DocNode* row) override {
    int index = rowIndex(row);
    if (index < 0) return false;
    row_ = index;
    return true;
  }

  DocNode* firstCell() override {
    std::vector<DocNode*> cells = cellsOf(current());
    return cells.empty() ? nullptr : cells.front();
  }

  DocNode* lastCell() override {
    std::vector<DocNode*> cells = cellsOf(current());
    return cells.empty() ? nullptr : cells.back();
  }

  // Example: a first cell at 0 with span 2 covers columns 0 and 1; a second with grid place 0 is
  // pushed to 2, so column 2 finds it. If the second starts at 4, column 3 lies in a gap and gives
  // null.
  DocNode* cellAtColumn(int32_t column) override {
    int32_t next = 0;
    for (DocNode* cell : cellsOf(current())) {
      int32_t start = placeOf(cell, next);
      int32_t end = start + spanOf(cell);
      if (start > column) return nullptr;
      if (column < end) return cell;
      next = end;
    }
    return nullptr;
  }

  // Adds up places as cellAtColumn does, so the two agree; it uses the cell's own row and leaves
  // the current row alone.
  int32_t columnOf(DocNode* cell) override {
    if (!cell || rowIndex(cell->parent()) < 0) return -1;
    int32_t next = 0;
    for (DocNode* c : cellsOf(cell->parent())) {
      int32_t start = placeOf(c, next);
      if (c == cell) return start;
      next = start + spanOf(c);
    }
    return -1;
  }

 private:
  // The body's rows, directly or in its rows groups, in document order.
  std::vector<DocNode*> rows() const {
    std::vector<DocNode*> found;
    if (!body_) return found;
    for (DocNode* c = body_->firstChild(); c; c = c->next()) {
      if (has_role(c, TablePartNode::Row)) found.push_back(c);
      if (!has_role(c, TablePartNode::Rows)) continue;
      for (DocNode* r = c->firstChild(); r; r = r->next())
        if (has_role(r, TablePartNode::Row)) found.push_back(r);
    }
    return found;
  }

  int rowIndex(const DocNode* row) const {
    if (!has_role(row, TablePartNode::Row)) return -1;
    std::vector<DocNode*> all = rows();
    auto at = std::find(all.begin(), all.end(), row);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
  }

  // Changes row_ only for an index in range, which is why a failed row step loses nothing.
  DocNode* pick(int index) {
    std::vector<DocNode*> all = rows();
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    row_ = index;
    return all[static_cast<size_t>(index)];
  }

  DocNode* current() const {
    std::vector<DocNode*> all = rows();
    return row_ >= 0 && row_ < static_cast<int>(all.size()) ? all[static_cast<size_t>(row_)] : nullptr;
  }

  static std::vector<DocNode*> cellsOf(const DocNode* row) {
    std::vector<DocNode*> cells;
    if (!row) return cells;
    for (DocNode* c = row->firstChild(); c; c = c->next())
      if (has_role(c, TablePartNode::Cell)) cells.push_back(c);
    return cells;
  }

  static const TableCellFormatValue* gridOf(const DocNode* cell) {
    return dynamic_cast<const TableCellFormatValue*>(FormatValue::of(cell));
  }

  // The cell's first column: its grid place, but never before `next`, the
  // column after the cell before it.
  static int32_t placeOf(const DocNode* cell, int32_t next) {
    const TableCellFormatValue* grid = gridOf(cell);
    return std::max(grid ? grid->startColumn() : 0, next);
  }

  // At least 1, so that the next cell's earliest column moves on even after a span of 0.
  static int32_t spanOf(const DocNode* cell) {
    const TableCellFormatValue* grid = gridOf(cell);
    return grid ? std::max<int32_t>(grid->columnSpan(), 1) : 1;
  }

  DocNode* body_;
  int row_ = -1;
};

}  // namespace

int table_part_role(const DocNode* node) {
  if (!node || node->nodeKind() != NodeKind::TablePart) return 0;
  return static_cast<const TablePartNode*>(node)->role();
}

// Returns a reference, so that assigning to it installs a factory.
TableWalkFactory& table_walk_factory() {
  static TableWalkFactory factory = nullptr;
  return factory;
}

std::unique_ptr<TableWalk> make_table_walk(DocView& view, DocNode* body) {
  // A factory may decline a body by returning null; the walk by roles then takes over.
  if (TableWalkFactory factory = table_walk_factory())
    if (std::unique_ptr<TableWalk> walk = factory(view, body)) return walk;
  return std::make_unique<RoleTableWalk>(body);
}
