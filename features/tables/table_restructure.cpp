// Whole rows and columns: inserted, deleted into a fragment, and restored
// from it.  Spans stay consistent: cells crossing an inserted row or
// column grow, cells crossing a deleted one shrink, and the starts behind
// the change move.  A deletion followed by the restore of its fragment at
// the same index gives the table back as it was, provided no cell crosses
// only one edge of the row or column (callers check that first).
//
// Each row is read whole (its cells with their places) before it is
// changed, so that a rewritten start never misleads the cells after it.
#include "features/tables/table_walker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace {

std::vector<DocNode*> rows_of(const TableWalker& walker) {
  std::vector<DocNode*> rows;
  for (DocNode* row = first_element_child(walker.rowsElement()); row; row = next_element_sibling(row))
    rows.push_back(row);
  return rows;
}

// The cells of row r (stepping a row's cells leaves the walker's row
// index as it was).
std::vector<PlacedCell> cells_of(TableWalker& walker, const std::vector<DocNode*>& rows, size_t r) {
  std::vector<PlacedCell> cells;
  for (DocNode* cell = walker.firstCell(rows[r]); cell; cell = walker.nextCell()) {
    cells.push_back({cell, walker.position()});
    cells.back().at.row = static_cast<int32_t>(r);
  }
  return cells;
}

// The first cell that does not lie wholly before the column.
size_t first_reaching(const std::vector<PlacedCell>& cells, int64_t column) {
  size_t i = 0;
  while (i < cells.size() && cells[i].at.lastColumn() < column) ++i;
  return i;
}

bool crosses(const PlacedCell& cell, int32_t column) {
  return cell.at.column < column && cell.at.lastColumn() >= column;
}

int16_t grown(int16_t span, int delta) { return static_cast<int16_t>(std::clamp(span + delta, 0, INT16_MAX)); }

// The rows a span starting in row r covers, within the table.
int32_t covered_rows(int64_t span, size_t r, size_t rows) {
  return static_cast<int32_t>(std::clamp<int64_t>(span, 1, static_cast<int64_t>(rows - r)));
}

DocLocation before_node(DocNode* node) { return DocLocation(node->parent(), node->index(), node->index()); }
DocLocation after_node(DocNode* node) { return DocLocation(node->parent(), node->index() + 1, node->index() + 1); }
DocLocation at_end_of(DocNode* node) { return DocLocation(node, content_span(node), content_span(node)); }

// Moves the node of `from` to the place `to` in `into`.
void move_node(Document& from, DocNode* node, DocLocation to, Document& into) {
  DocLocation range(node->parent(), node->index(), node->index() + 1);
  from.moveRangeTo(range, to, &into);
}

}  // namespace

// ---- rows ----

void TableWalker::insertRow(int32_t index, bool above) {
  // Nothing stands above the first row to put a row below.
  if (index == 0) above = true;
  std::vector<DocNode*> rows = rows_of(*this);
  if (index < 0 || index - (above ? 0 : 1) >= static_cast<int32_t>(rows.size())) return;
  DocNode* model = rows[static_cast<size_t>(above ? index : index - 1)];
  DocNode* made = nullptr;
  bool built = catch_frame(
      [&] {
        made = above ? insertLikeBefore(model, -1) : insertLikeAfter(model, -1);
        std::vector<PlacedCell> cells;
        if (above) {
          for (const PlacedCell& c : cells_of(*this, rows, static_cast<size_t>(index)))
            cells.push_back({c.node, {c.at.column, c.at.columnSpan, index, 1}});
        } else {
          cells = rowTemplates(rows, index);
        }
        for (const PlacedCell& c : cells) {
          DocNode* cell = newElementLike(c.node, -1);
          setColStart(cell, c.at.column);
          setColSpan(cell, c.at.columnSpan);
          setRowStart(cell, index);
          setRowSpan(cell, 1);
          DocLocation end = at_end_of(made);
          place(cell, &end, document_);
        }
      },
      // The new row goes with the cells made so far.
      [&] {
        if (made && made->parent()) roll_back([&] { deleteNode(made); });
      });
  if (!built) return;
  rows = rows_of(*this);
  for (size_t r = 0; r < rows.size(); ++r)
    for (const PlacedCell& c : cells_of(*this, rows, r)) {
      if (static_cast<int32_t>(r) > index) setRowStart(c.node, static_cast<int32_t>(r));
      if (static_cast<int32_t>(r) < index && c.at.lastRow() >= index) setRowSpan(c.node, grown(c.at.rowSpan, 1));
    }
}

// The cells of a new row below row index - 1, each the copy of the cell
// whose bottom edge meets the new row at its column; a column covered by
// a cell spanning across gets none.
std::vector<PlacedCell> TableWalker::rowTemplates(const std::vector<DocNode*>& rows, int32_t index) {
  std::vector<PlacedCell> made;
  int32_t columns = columnCount();
  for (int32_t c = 0; c < columns;) {
    const PlacedCell* found = nullptr;
    std::vector<PlacedCell> cells;
    for (int32_t r = index - 1; r >= 0 && !found; --r) {
      cells = cells_of(*this, rows, static_cast<size_t>(r));
      auto at = std::find_if(cells.begin(), cells.end(), [&](const PlacedCell& p) { return p.at.column >= c; });
      if (at == cells.end() || at->at.column > c) continue;
      if (int64_t{r} + at->at.rowSpan != index) break;
      found = &*at;
    }
    if (!found) {
      ++c;
      continue;
    }
    int16_t span = std::max<int16_t>(found->at.columnSpan, 1);
    made.push_back({found->node, {c, span, index, 1}});
    c += span;
  }
  return made;
}

Document* TableWalker::deleteRow(int32_t index) {
  Document* fragment = newFragment();
  if (!fragment) return nullptr;
  std::vector<DocNode*> rows = rows_of(*this);
  if (index < 0 || index >= static_cast<int32_t>(rows.size())) return fragment;
  DocNode* row = rows[static_cast<size_t>(index)];
  if (!catch_frame([&] { move_node(*document_, row, at_end_of(fragment->root()), *fragment); },
                   [&] { delete fragment; }))
    return nullptr;
  rows = rows_of(*this);
  for (size_t r = 0; r < rows.size(); ++r)
    for (const PlacedCell& c : cells_of(*this, rows, r)) {
      if (static_cast<int32_t>(r) < index && c.at.lastRow() >= index) setRowSpan(c.node, grown(c.at.rowSpan, -1));
      if (static_cast<int32_t>(r) >= index) setRowStart(c.node, static_cast<int32_t>(r));
    }
  return fragment;
}

void TableWalker::restoreRow(Document* fragment, int32_t index) {
  std::unique_ptr<Document> owner(fragment);
  DocNode* root = fragment->root();
  std::vector<DocNode*> rows = rows_of(*this);
  DocNode* container = rowsElement();
  if (!container || index < 0) return;
  auto n = static_cast<size_t>(index);
  DocLocation to = n < rows.size() ? before_node(rows[n]) : n > 0 && n - 1 < rows.size() ? after_node(rows[n - 1])
                                                                                          : at_end_of(container);
  DocLocation all(root, 0, content_span(root));
  fragment->moveRangeTo(all, to, document_);
  if (failure_pending()) return;
  rows = rows_of(*this);
  for (size_t r = 0; r < rows.size(); ++r)
    for (const PlacedCell& c : cells_of(*this, rows, r)) {
      if (static_cast<int32_t>(r) < index && c.at.lastRow() >= index) setRowSpan(c.node, grown(c.at.rowSpan, 1));
      if (static_cast<int32_t>(r) >= index) setRowStart(c.node, static_cast<int32_t>(r));
    }
}

// ---- columns ----

void TableWalker::insertColumn(int32_t index, int element, bool before) {
  if (index < 0) return;
  if (index == 0) before = true;
  DocNode* model = nthColumnDef(before ? index : index - 1);
  if (!model && before && index > 0) {
    // Past the last column: after the last definition.
    before = false;
    model = nthColumnDef(index - 1);
  }
  if (!model) return;
  if (!catch_frame([&] { before ? insertLikeBefore(model, -1) : insertLikeAfter(model, -1); }, [] {})) return;
  std::vector<DocNode*> rows = rows_of(*this);
  DocNode* stop = nullptr;
  catch_frame([&] { newColumnCells(rows, index, element, before, stop); },
              // Rows from the one that failed on are as they were.
              [&] { roll_back([&] { deleteColumn(index, stop, true); }); });
}

// Down the rows: a cell crossing the column grows into it, any other row
// gets a new cell like its neighbour there, and a cell that grew or was
// made covers the rows it spans; the cells after the column move right.
void TableWalker::newColumnCells(const std::vector<DocNode*>& rows, int32_t index, int element, bool before,
                                 DocNode*& stop) {
  int32_t skip = 0;
  DocNode* last = nullptr;
  for (size_t r = 0; r < rows.size(); ++r) {
    stop = rows[r];
    std::vector<PlacedCell> cells = cells_of(*this, rows, r);
    size_t right = first_reaching(cells, index);
    if (skip > 0) {
      --skip;
    } else if (right < cells.size() && crosses(cells[right], index)) {
      setColSpan(cells[right].node, grown(cells[right].at.columnSpan, 1));
      skip = covered_rows(cells[right].at.rowSpan, r, rows.size()) - 1;
      ++right;
    } else {
      last = newColumnCell(rows, r, cells, right, last, index, element, before);
      skip = covered_rows(rowSpanOf(last), r, rows.size()) - 1;
    }
    for (size_t i = right; i < cells.size(); ++i) setColStart(cells[i].node, cells[i].at.column + 1);
  }
}

// The new cell of row r, beside its neighbour (a row without cells takes
// a copy of the cell made last, at its start), spanning the rows its
// neighbour spans (in a valid table none of them has a cell of its own
// crossing the column).
DocNode* TableWalker::newColumnCell(const std::vector<DocNode*>& rows, size_t r, const std::vector<PlacedCell>& cells,
                                    size_t right, DocNode* last, int32_t index, int element, bool before) {
  const PlacedCell* left = right > 0 ? &cells[right - 1] : nullptr;
  const PlacedCell* next = right < cells.size() ? &cells[right] : nullptr;
  bool afterLeft = left && (!before || !next);
  DocNode* model = afterLeft ? left->node : next ? next->node : last;
  DocLocation to = afterLeft ? after_node(model) : next ? before_node(model) : DocLocation(rows[r], 0, 0);
  if (!model) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  int32_t span = covered_rows(rowSpanOf(model), r, rows.size());
  DocNode* cell = newElementLike(model, element);
  if (!cell) return nullptr;
  setColStart(cell, index);
  setColSpan(cell, 1);
  setRowStart(cell, static_cast<int32_t>(r));
  setRowSpan(cell, static_cast<int16_t>(std::min<int32_t>(span, INT16_MAX)));
  place(cell, &to, document_);
  return cell;
}

Document* TableWalker::deleteColumn(int32_t index, DocNode* stopRow, bool inPlace) {
  Document* fragment = inPlace ? nullptr : newFragment();
  if (!inPlace && !fragment) return nullptr;
  DocNode* def = nthColumnDef(index);
  if (!def) return fragment;
  auto take = [&](DocNode* node) {
    if (inPlace)
      deleteNode(node);
    else
      move_node(*document_, node, at_end_of(fragment->root()), *fragment);
  };
  bool done = catch_frame(
      [&] {
        take(def);
        std::vector<DocNode*> rows = rows_of(*this);
        for (size_t r = 0; r < rows.size() && rows[r] != stopRow; ++r) {
          for (const PlacedCell& c : cells_of(*this, rows, r)) {
            if (c.at.column > index)
              setColStart(c.node, c.at.column - 1);
            else if (c.at.column == index && c.at.columnSpan == 1)
              take(c.node);
            else if (c.at.column == index || crosses(c, index))
              setColSpan(c.node, grown(c.at.columnSpan, -1));
          }
        }
      },
      [&] { delete fragment; });
  return done ? fragment : nullptr;
}

void TableWalker::restoreColumn(Document* fragment, int32_t index) {
  std::unique_ptr<Document> owner(fragment);
  DocNode* root = fragment->root();
  DocNode* def = root->firstChild();
  if (!def || index < 0) return;
  DocNode* at = nthColumnDef(index);
  DocNode* previous = index > 0 ? nthColumnDef(index - 1) : nullptr;
  DocNode* container = columnDefsElement();
  if (!container) return;
  DocLocation to = at ? before_node(at) : previous ? after_node(previous) : at_end_of(container);
  move_node(*fragment, def, to, *document_);
  if (failure_pending()) return;
  std::vector<DocNode*> rows = rows_of(*this);
  DocNode* current = nullptr;
  catch_frame([&] { restoreColumnCells(*fragment, rows, index, current); },
              [&] { roll_back([&] { deleteColumn(index, current, true); }); });
}

// Down the rows: each saved cell goes back where its row has room at the
// column, a cell crossing the column grows back into it, and the rows
// either covers are passed over; the cells after the column move right.
void TableWalker::restoreColumnCells(Document& fragment, const std::vector<DocNode*>& rows, int32_t index,
                                     DocNode*& current) {
  int32_t skip = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    current = rows[r];
    std::vector<PlacedCell> cells = cells_of(*this, rows, r);
    size_t next = first_reaching(cells, index - 1);
    size_t from = first_reaching(cells, index);
    for (size_t i = from; i < cells.size(); ++i)
      if (cells[i].at.column >= index) setColStart(cells[i].node, cells[i].at.column + 1);
    if (skip > 0) {
      --skip;
      continue;
    }
    if (next < cells.size() && crosses(cells[next], index)) {
      setColSpan(cells[next].node, grown(cells[next].at.columnSpan, 1));
      skip = covered_rows(cells[next].at.rowSpan, r, rows.size()) - 1;
      continue;
    }
    DocNode* saved = fragment.root()->firstChild();
    if (!saved) continue;
    DocLocation to = next == cells.size()                         ? at_end_of(rows[r])
                     : cells[next].at.lastColumn() == index - 1 ? after_node(cells[next].node)
                                                                  : before_node(cells[next].node);
    skip = covered_rows(rowSpanOf(saved), r, rows.size()) - 1;
    move_node(fragment, saved, to, *document_);
  }
}
