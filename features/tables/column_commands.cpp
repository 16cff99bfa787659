// The column commands of row_column_commands.h.
#include <algorithm>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/row_column_commands.h"
#include "features/tables/row_column_errors.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace {

constexpr const char* kInsertColumn = "insert a column";

// Going up from the row, the first row with a cell covering the column
// gives the cell; else the first cell of the first row.
DocNode* cell_near_column(GraphicalTable& table, int32_t row, int32_t column) {
  // The table walks its rows downwards only here, so they are collected first to be searched from
  // the bottom up.
  std::vector<DocNode*> rows;
  for (DocNode* r = table.firstRow(); r; r = table.nextRow()) rows.push_back(r);
  if (rows.empty()) return nullptr;
  // The start is held to the last row: row 4 in a table of 3 rows starts at index 2. A successful
  // search leaves the found cell as the table's current cell.
  for (int32_t r = std::min(row, static_cast<int32_t>(rows.size()) - 1); r >= 0; --r)
    if (table.findCellAtColumn(column, rows[static_cast<size_t>(r)])) return table.currentCell();
  return table.firstCell(rows.front());
}

}  // namespace

// ---- delete-column ----

DeleteColumnCommand::~DeleteColumnCommand() = default;

void DeleteColumnCommand::readArguments(CommandRequest& request) {
  // The argument counts columns from 1, so 0 can stand for none given.
  int32_t wanted = 0;
  if (ArgCursor* cursor = request.argCursor()) {
    if (!cursor->atEnd()) wanted = cursor->getInt();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
  }
  DocNode* cell = keepSelectionCell();
  if (!cell) return raise_column_command_error(ColumnCommandError::DeleteNotInCell);
  const int32_t columns = table_.columnCount();
  // A number outside the table falls back to the selected cell's column: with 4 columns, 3 gives
  // index 2, while 9 gives the column of the selection.
  column_ = wanted >= 1 && wanted <= columns ? wanted - 1 : table_.cellColumn(cell);
  row_ = table_.cellRow(cell);
  if (columns == 1) return raise_column_command_error(ColumnCommandError::DeleteOneColumn);
  // The range is this one column over all rows, from 0 to the last.
  table_.checkAbsorbRange(column_, column_, 0, table_.rowCount() - 1, false, true, "delete the current column",
                          nullptr);
}

void DeleteColumnCommand::remove() {
  updating([&] {
    fragment_.reset(table_.deleteColumn(column_, nullptr, false));
    table_.redisplay();
    // The count is already one lower here. Deleting index 3 of 4 columns leaves 3, so the
    // selection goes to index 2; deleting index 1 stays at 1, where the next column now stands.
    const int32_t column = column_ >= table_.columnCount() ? column_ - 1 : column_;
    selectCellStart(cell_near_column(table_, row_, column));
    view_->redisplay();
  });
}

void DeleteColumnCommand::doIt() {
  remove();
  EditCommand::doIt();
}

void DeleteColumnCommand::undo() {
  // Without a fragment there is no column to put back, and only the base class's undo runs.
  if (fragment_) {
    updating([&] {
      table_.restoreColumn(fragment_.release(), column_);
      table_.redisplay();
      restoreSelection();
      view_->redisplay();
    });
  }
  EditCommand::undo();
}

void DeleteColumnCommand::redo() {
  remove();
  EditCommand::redo();
}

// ---- move-column-left, move-column-right ----

void MoveColumnCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  const bool left = commandNumber() == cmd::kMoveColumnLeft;
  DocNode* cell = keepSelectionCell();
  if (!cell)
    return raise_column_command_error(left ? ColumnCommandError::LeftNotInCell : ColumnCommandError::RightNotInCell);
  from_ = table_.cellColumn(cell);
  const int32_t columns = table_.columnCount();
  if (columns == 1)
    return raise_column_command_error(left ? ColumnCommandError::LeftOneColumn : ColumnCommandError::RightOneColumn);
  to_ = left ? from_ - 1 : from_ + 1;
  // Only a move to the left can fall below 0 and only one to the right can reach the column count,
  // so the direction needs no second test.
  if (to_ < 0) return raise_column_command_error(ColumnCommandError::LeftFirstColumn);
  if (to_ >= columns) return raise_column_command_error(ColumnCommandError::RightLastColumn);
  const int32_t last = table_.rowCount() - 1;
  // Both the moving column and the one it changes places with must pass over all rows. The second
  // check gets its own action text, with the target counted from 1: index 2 reads "move to column
  // 3".
  if (!table_.checkAbsorbRange(from_, from_, 0, last, false, true, "move the current column", nullptr)) return;
  const std::string target = "move to column " + std::to_string(to_ + 1);
  table_.checkAbsorbRange(to_, to_, 0, last, false, true, target.c_str(), nullptr);
}

// The column's cells (the fragment's nodes after the definition) start at
// the new column before they go back; the selection stays on its nodes.
void MoveColumnCommand::move(int32_t from, int32_t to) {
  const DocLocation& selection = view_->selection();
  // Node and offsets are copied out before the edit, since `selection` refers to the window's own,
  // which may change while the column is out of the table.
  DocNode* node = selection.node();
  const uint32_t start = selection.start(), end = selection.end();
  updating([&] {
    Document* fragment = table_.deleteColumn(from, nullptr, false);
    if (!fragment) return raise_failure(&cancel_failure());
    DocNode* first = fragment->root()->firstChild();
    // The first child is skipped, as it is the column's definition and no cell. The new start must
    // be set before restoreColumn puts the cells back.
    for (DocNode* cell = first ? first->next() : nullptr; cell; cell = cell->next())
      if (cell->isElement()) table_.setColStart(cell, to);
    table_.restoreColumn(fragment, to);
    table_.redisplay();
    if (node) view_->setSelectionAt(node, start, end);
    view_->reselect();
    view_->redisplay();
  });
}

void MoveColumnCommand::doIt() {
  move(from_, to_);
  EditCommand::doIt();
}

void MoveColumnCommand::undo() {
  // The same move with the ends exchanged: a column taken from 1 to 2 is lifted out at 2 and put
  // back at 1.
  move(to_, from_);
  EditCommand::undo();
}

void MoveColumnCommand::redo() {
  move(from_, to_);
  EditCommand::redo();
}

// ---- insert-column-left, insert-column-right ----

InsertColumnCommand::~InsertColumnCommand() = default;

// Up to two arguments in any order: a count and an element name.
bool InsertColumnCommand::readScript(CommandRequest& request) {
  ArgCursor& cursor = *request.argCursor();
  count_ = 1;
  // Each argument is told by its type, not its place. When both are of one type, the later one
  // wins.
  for (int i = 0; i < 2 && !cursor.atEnd(); ++i) {
    if (cursor.peekIsString()) {
      const char* name = cursor.getString();
      element_ = name ? name : "";
    } else {
      count_ = cursor.getInt();
    }
    if (failure_pending()) return false;
  }
  cursor.finish();
  return !failure_pending();
}

void InsertColumnCommand::readArguments(CommandRequest& request) {
  if (request.argCursor()) {
    if (!readScript(request)) return;
  } else {
    count_ = typed_count(request);
  }
  // Zero and negative counts become 1, so at least one column is inserted.
  count_ = std::max(count_, 1);
  DocNode* cell = keepSelectionCell();
  if (!cell) return raise_table_selection_refusal(kInsertColumn, kNotInTableCell);
  before_ = commandNumber() == cmd::kInsertColumnLeft;
  // On the right the whole span counts: for a cell over columns 1 and 2 the new index is 3, while
  // on the left it is 1.
  index_ = before_ ? table_.cellColumn(cell) : table_.cellLastColumn(cell) + 1;
  row_ = table_.cellRow(cell);
}

void InsertColumnCommand::selectNewColumn() {
  table_.redisplay();
  // The new cell is looked up by row and column index; if none is found there, the selection is
  // left as it is.
  DocNode* row = table_.gotoRowIndex(row_) ? table_.currentRow() : nullptr;
  if (row && table_.findCellAtColumn(index_, row)) selectCellStart(table_.currentCell());
  view_->redisplay();
}

void InsertColumnCommand::doIt() {
  // The value -1 stands for no element named; a given name is looked up in the document's rules
  // when the command runs.
  int element = -1;
  const CompiledRules* rules = view_->document()->rules();
  if (!element_.empty() && rules) element = rules->elementRules().elementIndexByName(element_.c_str());
  updating([&] {
    // The index stays the same in each round, so the new columns end up side by side.
    for (int32_t i = 0; i < count_; ++i) table_.insertColumn(index_, element, before_);
    selectNewColumn();
  });
  EditCommand::doIt();
}

void InsertColumnCommand::undo() {
  updating([&] {
    // The slots fill as the rows (columns) come out: a count from a
    // script is never allocated ahead.
    slots_.clear();
    // After each deletion the next new column moves up to index_, so the slots hold the columns
    // from left to right.
    for (int32_t i = 0; i < count_; ++i) slots_.emplace_back(table_.deleteColumn(index_, nullptr, false));
    table_.redisplay();
    restoreSelection();
    view_->redisplay();
  });
  EditCommand::undo();
}

void InsertColumnCommand::redo() {
  updating([&] {
    // Going backwards keeps the order: with slots A, B, C, first C goes in at index_, then B
    // before it, then A.
    for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot)
      if (*slot) table_.restoreColumn(slot->release(), index_);
    slots_.clear();
    selectNewColumn();
  });
  EditCommand::redo();
}

std::string InsertColumnCommand::makeMacroString() {
  std::string text = std::string("(") + commandName();
  // A count of 1 is left out, as reading a script without a count gives 1 too.
  if (count_ > 1) text.append(" ").append(std::to_string(count_));
  return text + ")";
}
