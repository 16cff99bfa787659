// The row commands of row_column_commands.h.
#include <algorithm>
#include <variant>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "features/tables/row_column_commands.h"
#include "h/command_numbers.h"
#include "features/tables/row_column_errors.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {

constexpr const char* kInsertRow = "insert a row";

// The first cell of the first row at or after the index that has one,
// else of the nearest row before it that has one.
DocNode* cell_near_row(GraphicalTable& table, int32_t index) {
  // Gathered into a list first, because the search below goes both ways from the index.
  std::vector<DocNode*> rows;
  for (DocNode* row = table.firstRow(); row; row = table.nextRow()) rows.push_back(row);
  const auto n = static_cast<int32_t>(rows.size());
  for (int32_t r = std::max(index, 0); r < n; ++r)
    if (DocNode* cell = table.firstCell(rows[static_cast<size_t>(r)])) return cell;
  // Reached when no row from the index on has a cell. After the last of three rows (index 2) is
  // deleted, n is 2, the loop above finds nothing to visit, and this one starts at min(2, 2) - 1 =
  // 1, the new last row.
  for (int32_t r = std::min(index, n) - 1; r >= 0; --r)
    if (DocNode* cell = table.firstCell(rows[static_cast<size_t>(r)])) return cell;
  return nullptr;
}

}  // namespace

// Accepts either integer width the request may hold. The result can be zero or negative, so the
// caller must raise it to 1, as InsertRowCommand does.
int32_t typed_count(const CommandRequest& request) {
  if (const auto* n = std::get_if<int32_t>(&request.argValue())) return *n;
  if (const auto* n = std::get_if<int16_t>(&request.argValue())) return *n;
  return 1;
}

// ---- delete-row ----

DeleteRowCommand::~DeleteRowCommand() = default;

void DeleteRowCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  DocNode* cell = keepSelectionCell();
  if (!cell) return raise_row_command_error(RowCommandError::DeleteNotInCell);
  row_ = table_.cellRow(cell);
  if (table_.rowCount() == 1) return raise_row_command_error(RowCommandError::DeleteOneRow);
  // Covers every column of the one row. Nothing follows, so the result is not tested here;
  // MoveRowCommand must test it between its two checks.
  table_.checkAbsorbRange(0, table_.columnCount() - 1, row_, row_, false, true, "delete the current row", nullptr);
}

void DeleteRowCommand::remove() {
  updating([&] {
    fragment_.reset(table_.deleteRow(row_));
    table_.redisplay();
    // The index row_ now means the row that followed the deleted one, so the caret goes there, or
    // to an earlier row when none follows.
    selectCellStart(cell_near_row(table_, row_));
    view_->redisplay();
  });
}

void DeleteRowCommand::doIt() {
  remove();
  EditCommand::doIt();
}

void DeleteRowCommand::undo() {
  if (fragment_) {
    updating([&] {
      // Ownership of the fragment passes to the table. The member stays empty until redo deletes
      // the row at the same index and fills it again.
      table_.restoreRow(fragment_.release(), row_);
      table_.redisplay();
      restoreSelection();
      view_->redisplay();
    });
  }
  EditCommand::undo();
}

void DeleteRowCommand::redo() {
  remove();
  EditCommand::redo();
}

// ---- move-row-up, move-row-down ----

void MoveRowCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  const bool up = commandNumber() == cmd::kMoveRowUp;
  DocNode* cell = keepSelectionCell();
  if (!cell) return raise_row_command_error(up ? RowCommandError::UpNotInCell : RowCommandError::DownNotInCell);
  from_ = table_.cellRow(cell);
  const int32_t rows = table_.rowCount();
  if (rows == 1) return raise_row_command_error(up ? RowCommandError::UpOneRow : RowCommandError::DownOneRow);
  // May fall outside the table, which the next two tests catch: up from row 0 gives -1, and down
  // from row 3 of 4 gives 4.
  to_ = up ? from_ - 1 : from_ + 1;
  if (to_ < 0) return raise_row_command_error(RowCommandError::UpTopRow);
  if (to_ >= rows) return raise_row_command_error(RowCommandError::DownBottomRow);
  const int32_t last = table_.columnCount() - 1;
  // Both the moving row and the row it changes places with must be free of cells spanning across
  // them. A first refusal returns at once, so that the second check cannot raise another.
  if (!table_.checkAbsorbRange(0, last, from_, from_, false, true, "move the current row", nullptr)) return;
  const std::string target = "move to row " + std::to_string(to_ + 1);
  table_.checkAbsorbRange(0, last, to_, to_, false, true, target.c_str(), nullptr);
}

// The selection stays on the nodes it was on, which move with the row.
void MoveRowCommand::move(int32_t from, int32_t to) {
  const DocLocation& selection = view_->selection();
  DocNode* node = selection.node();
  // Taken before the row leaves the table, since the view's selection may not survive the removal.
  const uint32_t start = selection.start(), end = selection.end();
  updating([&] {
    Document* fragment = table_.deleteRow(from);
    if (!fragment) return raise_failure(&cancel_failure());
    // The target index counts rows after the removal: moving A in A B C from 0 to 1 leaves B C,
    // and inserting at 1 gives B A C. Calling move with the arguments exchanged therefore reverses
    // it.
    table_.restoreRow(fragment, to);
    table_.redisplay();
    if (node) view_->setSelectionAt(node, start, end);
    view_->reselect();
    view_->redisplay();
  });
}

void MoveRowCommand::doIt() {
  move(from_, to_);
  EditCommand::doIt();
}

void MoveRowCommand::undo() {
  move(to_, from_);
  EditCommand::undo();
}

void MoveRowCommand::redo() {
  move(from_, to_);
  EditCommand::redo();
}

// ---- insert-row-above, insert-row-below ----

InsertRowCommand::~InsertRowCommand() = default;

void InsertRowCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    count_ = cursor->atEnd() ? 1 : cursor->getInt();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
  } else {
    count_ = typed_count(request);
  }
  count_ = std::max(count_, 1);
  DocNode* cell = keepSelectionCell();
  if (!cell) return raise_table_selection_refusal(kInsertRow, kNotInTableCell);
  above_ = commandNumber() == cmd::kInsertRowAbove;
  // Below means below the whole cell: for a cell spanning rows 1 and 2 the new row gets index 3,
  // so the insertion does not cut through it.
  index_ = above_ ? table_.cellRow(cell) : table_.cellLastRow(cell) + 1;
}

void InsertRowCommand::selectNewRow() {
  table_.redisplay();
  DocNode* row = table_.gotoRowIndex(index_) ? table_.currentRow() : nullptr;
  selectCellStart(row ? table_.firstCell(row) : nullptr);
  view_->redisplay();
}

void InsertRowCommand::doIt() {
  updating([&] {
    // The index stays fixed, so the new rows fill a block starting there: index 2 and count 3 give
    // rows 2, 3 and 4. Undo and selectNewRow count on index_ being the top of that block.
    for (int32_t i = 0; i < count_; ++i) table_.insertRow(index_, above_);
    selectNewRow();
  });
  EditCommand::doIt();
}

void InsertRowCommand::undo() {
  updating([&] {
    // The slots fill as the rows (columns) come out: a count from a
    // script is never allocated ahead.
    slots_.clear();
    // Each deletion moves the next new row up to index_, so the slots hold the rows from top to
    // bottom.
    for (int32_t i = 0; i < count_; ++i) slots_.emplace_back(table_.deleteRow(index_));
    table_.redisplay();
    restoreSelection();
    view_->redisplay();
  });
  EditCommand::undo();
}

void InsertRowCommand::redo() {
  updating([&] {
    // Goes backwards because each row is put in above the one before: slots A B C go in as C, B, A
    // and stand as A B C again.
    for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot)
      if (*slot) table_.restoreRow(slot->release(), index_);
    slots_.clear();
    selectNewRow();
  });
  EditCommand::redo();
}

std::string InsertRowCommand::makeMacroString() {
  std::string text = std::string("(") + commandName();
  if (count_ > 1) text.append(" ").append(std::to_string(count_));
  return text + ")";
}
