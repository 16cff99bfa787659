// How far one cell reaches: extending it by a column or row absorbs the
// cells it grows over into an undo record, contracting it gives the freed
// column or row back as a new empty cell, and the record puts absorbed
// cells back exactly.  The checks that come before an edit say which cell
// is in the way.
//
// An absorbed cell keeps its place in its own attributes: its "ColStart"
// is written and its "RowStart" rewritten before it leaves, and the cell
// after it in the row gets an explicit "ColStart" so that the gap does
// not shift the starts behind it.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/cell_span_errors.h"
#include "features/tables/table_tree.h"
#include "features/tables/table_walker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/bit_array.h"
#include "libnvlocal/catch_frame.h"

namespace {

// The values index kActions, so the two lists must keep the same order.
enum Direction { kRight, kLeft, kUp, kDown };

const char* const kActions[] = {"extend cell right", "extend cell left", "extend cell up", "extend cell down"};

int32_t clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
// The lower bound is 0, so a span that would go negative is stored as 0. The upper bound keeps a
// span of 32767 at 32767 when it is extended once more.
int16_t clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, 0, INT16_MAX)); }

struct Range {
  int32_t c0, c1, r0, r1;
};

// The range the extension of a cell at `p` absorbs.
Range extension_range(const CellPosition& p, int direction) {
  // The sums are taken in 64 bits and clamped afterwards, so an extreme start or span cannot wrap
  // round. For a cell at column 2 spanning 2, row 1 spanning 3, right gives column 4 in rows 1 to
  // 3, left column 1 in rows 1 to 3, up row 0 in columns 2 to 3, and down row 4 in columns 2 to 3.
  // At column 0, left gives -1, which rangeRefusal turns into a refusal.
  int64_t s = p.column, cs = p.columnSpan, r = p.row, rs = p.rowSpan;
  switch (direction) {
    case kRight: return {clamp32(s + cs), clamp32(s + cs), clamp32(r), clamp32(r + rs - 1)};
    case kLeft: return {clamp32(s - 1), clamp32(s - 1), clamp32(r), clamp32(r + rs - 1)};
    case kUp: return {clamp32(s), clamp32(s + cs - 1), clamp32(r - 1), clamp32(r - 1)};
    default: return {clamp32(s), clamp32(s + cs - 1), clamp32(r + rs), clamp32(r + rs)};
  }
}

DocLocation node_range(DocNode* node) { return DocLocation(node->parent(), node->index(), node->index() + 1); }

int32_t one_based(int64_t value) { return clamp32(value + 1); }

}  // namespace

// ---- absorbing ----

std::unique_ptr<AbsorbedCells> TableWalker::absorbColumn(int32_t column, bool flag, int32_t firstRow,
                                                         int32_t lastRow) {
  return absorbRange(column, column, firstRow, lastRow, flag);
}

std::unique_ptr<AbsorbedCells> TableWalker::absorbRow(int32_t row, bool flag, int32_t firstColumn,
                                                      int32_t lastColumn) {
  return absorbRange(firstColumn, lastColumn, row, row, flag);
}

// Null means that row r0 does not exist or that a step failed. An r1 beyond the table takes just
// the rows there are. A record can be empty, since cells sticking out of the range are passed
// over.
std::unique_ptr<AbsorbedCells> TableWalker::absorbRange(int32_t c0, int32_t c1, int32_t r0, int32_t r1, bool flag) {
  auto record = std::make_unique<AbsorbedCells>(c0, c1, r0, r1);
  if (!gotoRowIndex(r0)) return nullptr;
  std::vector<DocNode*> rows;
  // The rows are gathered before any cell is moved, because detachRowCells makes its own walk with
  // the same walker.
  for (DocNode* row = currentRow(); row && rowIndex() <= r1; row = nextRow()) rows.push_back(row);
  bool done = catch_frame(
      [&] {
        for (size_t i = 0; i < rows.size(); ++i) {
          // detachRowCells takes its row number from rowIndex_, and firstCell(row) sets the row
          // without the number, so it is set by hand here.
          rowIndex_ = clamp32(int64_t{r0} + static_cast<int64_t>(i));
          detachRowCells(c0, c1, rows[i], *record);
        }
      },
      // The cells taken so far go back where they were.
      [&] { roll_back([&] { putBack(*record); }); });
  if (!done) return nullptr;
  // The flag decides only whether this hook runs. The four extensions pass false.
  if (flag) afterAbsorb(c0, c1, r0, r1);
  return record;
}

void TableWalker::detachRowCells(int32_t c0, int32_t c1, DocNode* row, AbsorbedCells& record) {
  int32_t index = rowIndex_;
  std::vector<PlacedCell> cells;
  // All positions of the row are read before the first cell leaves. Read later, a cell with an
  // implicit start would be counted from a shorter row.
  for (DocNode* cell = firstCell(row); cell; cell = nextCell()) cells.push_back({cell, position()});
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellPosition& at = cells[i].at;
    // Only cells that lie wholly inside the columns are taken; one that reaches out on either side
    // stays in its row.
    if (at.column < c0 || at.lastColumn() > c1) continue;
    setColStart(cells[i].node, at.column);
    setRowStart(cells[i].node, index);
    // With implicit starts 0, 1 and 2, taking the cell at 1 writes 2 on the last cell, which
    // nextCell would otherwise place at 1.
    if (i + 1 < cells.size()) setColStart(cells[i + 1].node, cells[i + 1].at.column);
    CellPosition place = at;
    place.row = index;
    detachCell(cells[i].node, record, place);
    if (failure_pending()) return;
  }
}

void TableWalker::detachCell(DocNode* cell, AbsorbedCells& record, const CellPosition& position) {
  auto entry = std::make_unique<AbsorbedCell>();
  entry->position = position;
  // This is the index among all children of the row at this moment, with cells taken earlier
  // already gone. When children 1 and 2 are absorbed, both record 1. That works because the newest
  // goes back first: the second returns to 1, then the first returns to 1 and pushes it to 2.
  entry->childIndex = cell->index();
  entry->fragment.reset(newFragment());
  if (!entry->fragment) return;
  DocNode* root = entry->fragment->root();
  DocLocation range = node_range(cell);
  DocLocation into(root, 0, 0);
  document_->moveRangeTo(range, into, entry->fragment.get());
  // An entry is recorded only once its cell has arrived in the fragment, so putBack is not handed
  // a cell that is still in the table.
  if (failure_pending() || !root->firstChild()) return;
  record.push(std::move(entry));
}

void TableWalker::afterAbsorb(int32_t, int32_t, int32_t, int32_t) {}

// Each absorbed cell back into the row its "RowStart" names (else the row
// it left), at its old child position, newest first.
void TableWalker::putBack(AbsorbedCells& record) {
  for (AbsorbedCell* entry = record.cells.get(); entry; entry = entry->next.get()) {
    DocNode* root = entry->fragment ? entry->fragment->root() : nullptr;
    DocNode* cell = root ? root->firstChild() : nullptr;
    if (!cell) continue;
    // The row written on the cell is tried first and the recorded one second. If neither exists,
    // the cell stays in its fragment.
    int32_t row = rowStartOf(entry->position.row, element_from(cell));
    if (row < 0 || !gotoRowIndex(row)) row = entry->position.row;
    if (!gotoRowIndex(row)) continue;
    // The old index is capped at the row's present child count, so a row that has since become
    // shorter gets the cell at its end.
    uint32_t at = std::min(entry->childIndex, content_span(currentRow()));
    DocLocation all(root, 0, content_span(root));
    DocLocation to(currentRow(), at, at);
    entry->fragment->moveRangeTo(all, to, document_);
    if (failure_pending()) return;
  }
}

// ---- extensions ----

std::unique_ptr<AbsorbedCells> TableWalker::extendRight(DocNode* cell) {
  // The extensions make no check of their own, so checkExtend belongs before them: a cell sticking
  // out of the range would stay and be overlapped. The span grows only after the absorbing
  // succeeded, so a null result leaves the cell's attributes unchanged.
  if (!gotoCell(cell)) return nullptr;
  CellPosition p = position();
  Range r = extension_range(p, kRight);
  auto record = absorbRange(r.c0, r.c1, r.r0, r.r1, false);
  if (record) setColSpan(cell, clamp16(int64_t{p.columnSpan} + 1));
  return record;
}

std::unique_ptr<AbsorbedCells> TableWalker::extendLeft(DocNode* cell) {
  if (!gotoCell(cell)) return nullptr;
  CellPosition p = position();
  Range r = extension_range(p, kLeft);
  auto record = absorbRange(r.c0, r.c1, r.r0, r.r1, false);
  if (!record) return nullptr;
  // The start moves left and the span grows by one, so the right edge stays put: column 3 spanning
  // 2 becomes column 2 spanning 3, both ending at column 4.
  setColStart(cell, r.c0);
  setColSpan(cell, clamp16(int64_t{p.columnSpan} + 1));
  return record;
}

std::unique_ptr<AbsorbedCells> TableWalker::extendDown(DocNode* cell) {
  if (!gotoCell(cell)) return nullptr;
  CellPosition p = position();
  Range r = extension_range(p, kDown);
  // There is no row to go to below the last one, so absorbRange returns null there and the row
  // span stays as it is.
  auto record = absorbRange(r.c0, r.c1, r.r0, r.r1, false);
  if (record) setRowSpan(cell, clamp16(int64_t{p.rowSpan} + 1));
  return record;
}

std::unique_ptr<AbsorbedCells> TableWalker::extendUp(DocNode* cell) {
  if (!gotoCell(cell)) return nullptr;
  CellPosition p = position();
  Range r = extension_range(p, kUp);
  auto record = absorbRange(r.c0, r.c1, r.r0, r.r1, false);
  if (!record) return nullptr;
  setRowStart(cell, r.r0);
  setRowSpan(cell, clamp16(int64_t{p.rowSpan} + 1));
  // A cell is a child of the row it starts in, so growing upwards also moves the node. A cell in
  // row 2 spanning 1 becomes a child of row 1 spanning 2.
  moveCellToRow(cell, r.r0, p.column);
  return record;
}

// The cell into another row at its column.  Its own start and that of the
// cell after it are written first: an implicit start would be misread in
// the new row, and the cell after it would slide into its place.
void TableWalker::moveCellToRow(DocNode* cell, int32_t row, int32_t column) {
  if (gotoCell(cell)) {
    // The next cell's start is read from the walk while the cell still stands before it; after the
    // move an implicit start could no longer be worked out.
    if (DocNode* next = nextCell()) setColStart(next, columnStart());
    setColStart(cell, column);
  }
  // If the row does not exist the cell stays where it is, with the starts already written out.
  if (!gotoRowIndex(row)) return;
  DocNode* target = currentRow();
  uint32_t at = insertIndexForColumn(column, target);
  DocLocation range = node_range(cell);
  DocLocation to(target, at, at);
  document_->moveRangeTo(range, to, document_);
}

// First looks for the cell that now covers the whole recorded range, shrinks it by that range,
// then puts the absorbed cells back. The shrinking must come first: the recorded child indexes
// date from before an upward extension moved the cell into their row. If no cell covers the range,
// the absorbed cells are simply put back.
void TableWalker::restoreAbsorbedCells(AbsorbedCells& record) {
  const int32_t c0 = record.firstColumn, c1 = record.lastColumn, r0 = record.firstRow, r1 = record.lastRow;
  DocNode* over = nullptr;
  CellPosition p;
  for (DocNode* row = firstRow(); row && !over; row = nextRow())
    for (DocNode* cell = firstCell(); cell; cell = nextCell()) {
      p = position();
      if (p.column <= c0 && p.lastColumn() >= c1 && p.row <= r0 && p.lastRow() >= r1) {
        over = cell;
        break;
      }
    }
  if (over) {
    // How the cell lies over the range tells which way it was extended. Starting left of it means
    // to the right: a cell over columns 1 to 3 with range 3 goes back to a span of 3 - 1 = 2.
    if (p.column != c0) {
      setColSpan(over, clamp16(int64_t{c0} - p.column));
    } else if (p.lastColumn() == c1) {
      // The columns match exactly, so the extension was vertical. Ending on the range's last row
      // means it went down: rows 1 to 3 with range row 3 give a span of 3 - 1 = 2. Otherwise it
      // went up, and the cell moves back to the row after the range.
      if (p.lastRow() == r1) {
        setRowSpan(over, clamp16(int64_t{r0} - p.row));
      } else {
        setRowStart(over, clamp32(int64_t{r1} + 1));
        setRowSpan(over, clamp16(p.lastRow() - r1));
        moveCellToRow(over, clamp32(int64_t{r1} + 1), c0);
      }
    } else {
      // Same start but a later end means an extension to the left: columns 2 to 4 with range 2
      // become start 3 and span 4 - 2 = 2.
      setColStart(over, clamp32(int64_t{c1} + 1));
      setColSpan(over, clamp16(p.lastColumn() - c1));
    }
  }
  putBack(record);
}

// ---- contractions ----

// A contraction either completes or leaves the cell as it was: the
// attributes it changed are set back and the new cell goes.
void TableWalker::contract(DocNode* cell, int code) {
  if (!gotoCell(cell)) return;
  // The position is read before any change, because both the new values and the rollback are
  // worked out from it. A span of 1 would drop to 0 here, so checkContract belongs before this
  // call.
  const CellPosition p = position();
  const int32_t s = p.column, r = p.row;
  const int16_t cs = p.columnSpan, rs = p.rowSpan;
  DocNode* made = nullptr;
  catch_frame(
      [&] {
        switch (code) {
          case 1:
            // From the right: column 2 spanning 3 keeps columns 2 and 3, and the new cell takes
            // column 2 + 3 - 1 = 4 over the same rows.
            setColSpan(cell, clamp16(cs - 1));
            made = insertLikeAfter(cell, -1);
            setRowSpan(made, rs);
            setColStart(made, clamp32(int64_t{s} + cs - 1));
            setColSpan(made, 1);
            break;
          case 2:
            // From the left: column 2 spanning 3 becomes column 3 spanning 2, and the new cell
            // takes column 2.
            setColStart(cell, clamp32(int64_t{s} + 1));
            setColSpan(cell, clamp16(cs - 1));
            made = insertLikeBefore(cell, -1);
            setRowSpan(made, rs);
            setColStart(made, s);
            setColSpan(made, 1);
            break;
          case 4: {
            // From the bottom: row 1 spanning 3 keeps rows 1 and 2, and the new cell goes into row
            // 1 + 3 - 1 = 3.
            setRowSpan(cell, clamp16(rs - 1));
            DocNode* fresh = newElementLike(cell, -1);
            // The new cell stands in another row: its start is written
            // even where the cell's own was implicit.
            setColStart(fresh, s);
            setRowStart(fresh, clamp32(int64_t{r} + rs - 1));
            setRowSpan(fresh, 1);
            if (!gotoRowIndex(clamp32(int64_t{r} + rs - 1))) {
              // The new element is in no tree yet and `made` is still null, so the rollback could
              // not reach it; it is deleted here before the failure is raised.
              delete fresh;
              raise_failure(&cancel_failure());
              return;
            }
            uint32_t at = insertIndexForColumn(s, currentRow());
            DocLocation to(currentRow(), at, at);
            place(fresh, &to, document_);
            made = fresh;
            break;
          }
          case 3:
            // The new cell goes before it: its start must not follow.
            setColStart(cell, s);
            setRowSpan(cell, clamp16(rs - 1));
            setRowStart(cell, clamp32(int64_t{r} + 1));
            made = insertLikeBefore(cell, -1);
            setColStart(made, s);
            setColSpan(made, cs);
            setRowStart(made, r);
            setRowSpan(made, 1);
            // The new cell stays in the old row and the cell itself moves down: row 1 spanning 3
            // leaves a new cell in row 1 and the cell in row 2 spanning 2.
            moveCellToRow(cell, clamp32(int64_t{r} + 1), s);
            break;
          default:
            break;
        }
      },
      [&] {
        roll_back([&] {
          // Only a new cell that reached the tree is deleted. The old cell is moved back only if
          // it left its row, which can happen only when contracting from the top.
          if (cell->parent() != made && made && made->parent()) deleteNode(made);
          if (gotoRowIndex(r) && cell->parent() != currentRow()) moveCellToRow(cell, r, s);
          setColStart(cell, s);
          setColSpan(cell, cs);
          setRowStart(cell, r);
          setRowSpan(cell, rs);
        });
      });
}

void TableWalker::contractFromRight(DocNode* cell) { contract(cell, 1); }
void TableWalker::contractFromLeft(DocNode* cell) { contract(cell, 2); }
void TableWalker::contractFromTop(DocNode* cell) { contract(cell, 3); }
void TableWalker::contractFromBottom(DocNode* cell) { contract(cell, 4); }

// ---- checks ----

CellList TableWalker::checkExtend(DocNode* cell, int direction, bool requireEmpty, bool raise) {
  if (!gotoCell(cell)) {
    if (raise) raise_failure(&cancel_failure());
    return nullptr;
  }
  // On success the caller gets the cells that would be absorbed. Null means a refusal or a node
  // that is no cell of this table; with `raise` unset it comes back without a failure, so the
  // check can serve as a mere question.
  Range r = extension_range(position(), direction);
  CellList list;
  if (!checkAbsorbRange(r.c0, r.c1, r.r0, r.r1, requireEmpty, raise, kActions[direction], &list)) return nullptr;
  return list;
}

CellList TableWalker::checkExtendRight(DocNode* cell, bool requireEmpty, bool raise) {
  return checkExtend(cell, kRight, requireEmpty, raise);
}
CellList TableWalker::checkExtendLeft(DocNode* cell, bool requireEmpty, bool raise) {
  return checkExtend(cell, kLeft, requireEmpty, raise);
}
CellList TableWalker::checkExtendUp(DocNode* cell, bool requireEmpty, bool raise) {
  return checkExtend(cell, kUp, requireEmpty, raise);
}
CellList TableWalker::checkExtendDown(DocNode* cell, bool requireEmpty, bool raise) {
  return checkExtend(cell, kDown, requireEmpty, raise);
}

// The reason (0: none) the range cannot be absorbed, with the 1-based row
// and column the refusal names; the cells over the range go to `list`.
int TableWalker::rangeRefusal(int32_t c0, int32_t c1, int32_t r0, int32_t r1, bool requireEmpty, CellList& list,
                              int32_t& row, int32_t& column) {
  row = one_based(r0);
  column = one_based(c0);
  if (c0 < 0) {
    // The refusal names a place inside the table, so column -1 is reported as column 1, and row -1
    // as row 1 below.
    column = 1;
    return CellCommandError::NoCellLeft;
  }
  if (c0 >= columnCount()) return CellCommandError::NoCellRight;
  if (r0 < 0) {
    row = 1;
    return CellCommandError::NoCellAbove;
  }
  if (!gotoRowIndex(r0)) return CellCommandError::NoCellBelow;
  BitArray covered;
  NodeListEntry* tail = nullptr;
  std::vector<DocNode*> rows;
  for (DocNode* r = currentRow(); r && rowIndex() <= r1; r = nextRow()) rows.push_back(r);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row number is counted here, because findCellAtColumn with a row given changes the
    // walker's row but not its rowIndex_.
    const int64_t index = int64_t{r0} + static_cast<int64_t>(i);
    row = one_based(index);
    // The walker is left on the cell covering c0 or, if there is none, on the first one starting
    // after it. The loop below goes on from there. A covering cell that starts left of c0 would be
    // cut in two, hence the refusal.
    bool found = findCellAtColumn(c0, rows[i]);
    if (found && columnStart() < c0) {
      column = one_based(columnStart());
      return CellCommandError::StartsBeforeColumn;
    }
    for (DocNode* cell = currentCell(); cell && columnStart() <= c1; cell = nextCell()) {
      CellPosition at = position();
      column = one_based(at.column);
      if (at.lastColumn() > c1) return CellCommandError::SpansPastColumn;
      // With only row 1 in the range, a cell there spanning 2 rows ends at 1 + 2 - 1 = 2 and is
      // refused.
      if (index + at.rowSpan - 1 > r1) return CellCommandError::SpansPastRow;
      // Any child node counts as content here, not just an element.
      if (requireEmpty && cell->firstChild()) return CellCommandError::NotEmpty;
      auto* entry = new NodeListEntry{cell, nullptr};
      if (tail)
        tail->next = entry;
      else
        list.reset(entry);
      tail = entry;
      if (i == 0)
        for (int64_t c = std::max<int64_t>(at.column, c0); c <= at.lastColumn(); ++c)
          covered.set(static_cast<int32_t>(c - c0));
    }
    // A column of the first row that no cell starting there covers is refused as held by a cell
    // from above. Later rows are not tested, because a gap there can come from a cell of the range
    // that spans down.
    if (i == 0)
      for (int64_t c = c0; c <= c1; ++c)
        if (!covered.test(static_cast<int32_t>(c - c0))) {
          column = one_based(c);
          return CellCommandError::StartsBeforeRow;
        }
  }
  return 0;
}

bool TableWalker::checkAbsorbRange(int32_t c0, int32_t c1, int32_t r0, int32_t r1, bool requireEmpty, bool raise,
                                   const char* action, CellList* out) {
  CellList list;
  int32_t row = 0, column = 0;
  int reason = rangeRefusal(c0, c1, r0, r1, requireEmpty, list, row, column);
  if (reason == 0) {
    // The list is handed over only on success; the part gathered before a refusal is dropped with
    // the local list.
    if (out) *out = std::move(list);
    return true;
  }
  if (raise)
    raise_failure(new CellCommandError(reason, action, row, column, one_based(c0), one_based(c1), one_based(r0),
                                       one_based(r1)));
  return false;
}

bool TableWalker::checkContract(DocNode* cell, bool raise, int code) {
  if (!gotoCell(cell)) {
    if (raise) raise_failure(&cancel_failure());
    return false;
  }
  // Codes 1 and 2 take a column away, 3 and 4 a row. One must remain, so the span concerned has to
  // be above 1.
  bool met = code <= 2 ? columnSpan() > 1 : rowSpan() > 1;
  if (!met && raise) raise_failure(new CellContractError(code));
  return met;
}
