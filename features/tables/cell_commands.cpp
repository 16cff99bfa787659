/*
 * Changes how many columns or rows one table cell covers: it takes in its neighbours, gives a
 * column or row back, or is split in two. Reading the arguments fixes the target cell and settles
 * refusals before the table is touched; the edits then run inside updating() and end in finish(),
 * which redraws the table and restores the selection. The record of absorbed cells links the
 * steps: an extension produces it, and restoring from it reverses that extension. A contraction is
 * therefore undone by extending on the same side and redone from the record which that extension
 * left.
 */
#include "features/tables/cell_commands.h"

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "features/tables/row_column_errors.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "styles/display_options.h"

namespace {

constexpr const char* kExtendAction = "extend or contract a cell";
constexpr const char* kContractAction = "contract a cell";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The child standing at the position of a text-bearing node.
DocNode* child_at(const DocNode* holder, uint32_t position) {
  // A position in a text-bearing node may hold a character or a child, so the child is found by
  // comparing indexes, not by counting children. Null means that no child stands there.
  for (DocNode* child = holder->firstChild(); child; child = child->next())
    if (child->index() == position) return child;
  return nullptr;
}

// Whether the content of the holder (a cell) ends (starts) with text
// whose last (first) character is no blank, or with an element the window
// shows inline.
bool runs_on(DocView& view, const DocNode* holder, bool atEnd) {
  // A missing or empty holder ends the test here, which also keeps the unsigned span - 1 below
  // from wrapping round.
  const uint32_t span = holder ? content_span(holder) : 0;
  if (span == 0) return false;
  const DocNode* node = nullptr;
  if (holder->hasText()) {
    const uint32_t at = atEnd ? span - 1 : 0;
    const char c = static_cast<const TextNode*>(holder)->text().at(at);
    // A '\0' is taken as the mark of a child node at that position; the child is then looked up
    // and judged instead of the character.
    if (c != '\0') return !is_blank(c);
    node = child_at(holder, at);
  } else {
    node = atEnd ? holder->lastChild() : holder->firstChild();
  }
  if (!node) return false;
  // A nested text node is judged by its own end on the same side, so the test goes down until it
  // meets a character, an element or nothing.
  if (node->nodeKind() == NodeKind::Text) return runs_on(view, node, atEnd);
  if (!node->isElement()) return false;
  DisplayOptions* options = view.displayOptions();
  // Style kind 0 is what counts as inline here. Without display options the element counts as not
  // running on, so no blank is asked for.
  return options && options->styleKind(view.matchStyle(const_cast<DocNode*>(node))) == 0;
}

// The cell as the one node of its parent: what the change notices span.
DocLocation cell_range(DocNode* cell) { return DocLocation(cell->parent(), cell->index(), cell->index() + 1); }

// Moves the range into the other document at the target, inside the
// window's change notices around the cell.
void move_content(DocView& view, DocNode* cell, Document& from, DocLocation& range, DocLocation& to, Document* other) {
  // The range spans the cell within its parent, not its content. Moving content in or out leaves
  // the cell's own place alone, so the same range serves both notices.
  const DocLocation around = cell_range(cell);
  view.notifyBeforeChange(around);
  AppFail* failed = nullptr;
  // A failure of the move is held back until the second notice is out, then raised again;
  // otherwise the window would get the notice before the change without the one after it.
  catch_frame([&] { from.moveRangeTo(range, to, other); }, [&] { failed = detach_pending_failure(); });
  view.notifyChanged(around, true);
  if (failed) raise_failure(failed);
}

void cancel() { raise_failure(&cancel_failure()); }

}  // namespace

bool blank_needed(DocView& view, const DocNode* before, const DocNode* after) {
  // Both sides must run on: "a" followed by "b" needs a blank, "a " followed by "b" does not.
  return runs_on(view, before, true) && runs_on(view, after, false);
}

// ---- extend ----

ResizeCellCommand::~ResizeCellCommand() = default;

void ResizeCellCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  cell_ = keepSelectionCell();
  if (!cell_) return raise_table_selection_refusal(kExtendAction, kNotInTableElement);
  CellList cells;
  // The check only lists the cells in the way of the extension; the table itself is changed later,
  // in extend(). Any number other than the three named is treated as extending up.
  switch (commandNumber()) {
    case cmd::kExtendCellDown: cells = table_.checkExtendDown(cell_, false, true); break;
    case cmd::kExtendCellLeft: cells = table_.checkExtendLeft(cell_, false, true); break;
    case cmd::kExtendCellRight: cells = table_.checkExtendRight(cell_, false, true); break;
    default: cells = table_.checkExtendUp(cell_, false, true); break;
  }
  if (failure_pending()) return;
  // A refusal is already pending when the check raised one. An absent list without a failure means
  // there is nothing to go on with, so the command cancels.
  if (!cells) return cancel();
  gather(cells);
  if (failure_pending()) return;
  // Measured before anything is added, this offset serves twice: doIt and redo insert the gathered
  // content here, and undo takes out everything from here to the cell's end.
  end_ = content_span(cell_);
  DocLocation at(cell_, end_, end_);
  if (view_->canPaste(at, fragment_.get(), false) != 2) return cancel();
}

// The absorbed cells' content, copied in list order to the fragment's end.
void ResizeCellCommand::gather(const CellList& cells) {
  Document* document = view_->document();
  fragment_.reset(Document::withRulesOf(document));
  if (!fragment_) return raise_failure(&out_of_memory_failure());
  // The target's own content comes first, so the first absorbed content is compared with it.
  const DocNode* before = cell_;
  for (NodeListEntry* entry = cells.get(); entry; entry = entry->next) {
    DocNode* cell = entry->node;
    // Empty cells are passed over without becoming `before`, so the blank is decided between
    // contents that really meet: with "a", an empty cell and "b", the test is on "a" and "b".
    if (content_span(cell) == 0) continue;
    DocLocation whole(cell, 0, content_span(cell));
    // The content is copied, not moved, because the arguments are still being read and the command
    // may yet cancel.
    std::unique_ptr<Document> copy(document->copyRange(whole, nullptr, nullptr));
    if (!copy) return raise_failure(&out_of_memory_failure());
    // The test looks at the document's own cells, whose styles the window can match, while the
    // blank goes into the copy, so the document stays unchanged.
    if (blank_needed(*view_, before, cell)) {
      DocLocation start(copy->root(), 0, 0);
      copy->insertTextAt(start, " ");
      if (failure_pending()) return;
    }
    DocLocation all(copy->root(), 0, content_span(copy->root()));
    // The end is measured again in each round, since the fragment grows with every piece; this
    // keeps the pieces in list order.
    const uint32_t end = content_span(fragment_->root());
    DocLocation to(fragment_->root(), end, end);
    copy->moveRangeTo(all, to, fragment_.get());
    if (failure_pending()) return;
    before = cell;
  }
}

void ResizeCellCommand::finish() {
  table_.redisplay();
  showCell(cell_);
  restoreSelection();
  view_->redisplay();
}

void ResizeCellCommand::extend() {
  updating([&] {
    switch (commandNumber()) {
      case cmd::kExtendCellDown: record_ = table_.extendDown(cell_); break;
      case cmd::kExtendCellLeft: record_ = table_.extendLeft(cell_); break;
      case cmd::kExtendCellRight: record_ = table_.extendRight(cell_); break;
      default: record_ = table_.extendUp(cell_); break;
    }
    // The removed cells keep their original content in the record; what moves into the target is
    // the gathered copy. Undo moves that copy back into the fragment, which makes it ready for
    // redo.
    DocLocation all(fragment_->root(), 0, content_span(fragment_->root()));
    DocLocation at(cell_, end_, end_);
    move_content(*view_, cell_, *fragment_, all, at, view_->document());
    finish();
  });
}

void ResizeCellCommand::doIt() {
  extend();
  EditCommand::doIt();
}

void ResizeCellCommand::undo() {
  updating([&] {
    // With end_ at 5 and 4 positions added, this is the range 5 to 9. It must leave the cell
    // before the absorbed cells return, or their content would stand in the table twice.
    DocLocation added(cell_, end_, content_span(cell_));
    DocLocation to(fragment_->root(), 0, 0);
    move_content(*view_, cell_, *view_->document(), added, to, fragment_.get());
    if (record_) table_.restoreAbsorbedCells(*record_);
    record_.reset();
    finish();
  });
  EditCommand::undo();
}

void ResizeCellCommand::redo() {
  extend();
  EditCommand::redo();
}

// ---- contract ----

ContractCellCommand::~ContractCellCommand() = default;

void ContractCellCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  cell_ = keepSelectionCell();
  if (!cell_) return raise_table_selection_refusal(kContractAction, kNotInTableElement);
  switch (commandNumber()) {
    case cmd::kContractCellFromBottom: table_.checkContractFromBottom(cell_, true); break;
    case cmd::kContractCellFromLeft: table_.checkContractFromLeft(cell_, true); break;
    case cmd::kContractCellFromRight: table_.checkContractFromRight(cell_, true); break;
    default: table_.checkContractFromTop(cell_, true); break;
  }
}

void ContractCellCommand::finish() {
  table_.redisplay();
  restoreSelection();
  showCell(cell_);
  view_->redisplay();
}

void ContractCellCommand::doIt() {
  updating([&] {
    switch (commandNumber()) {
      case cmd::kContractCellFromBottom: table_.contractFromBottom(cell_); break;
      case cmd::kContractCellFromLeft: table_.contractFromLeft(cell_); break;
      case cmd::kContractCellFromRight: table_.contractFromRight(cell_); break;
      default: table_.contractFromTop(cell_); break;
    }
    finish();
  });
  EditCommand::doIt();
}

// The inverse extension takes the new cell back; its record gives it out
// again on redo, so the same cell returns.
void ContractCellCommand::undo() {
  updating([&] {
    // The side matches the contraction: a cell over columns 2 and 3 that was contracted from the
    // right covers only 2, and extending right takes column 3 in again.
    switch (commandNumber()) {
      case cmd::kContractCellFromBottom: record_ = table_.extendDown(cell_); break;
      case cmd::kContractCellFromLeft: record_ = table_.extendLeft(cell_); break;
      case cmd::kContractCellFromRight: record_ = table_.extendRight(cell_); break;
      default: record_ = table_.extendUp(cell_); break;
    }
    finish();
  });
  EditCommand::undo();
}

void ContractCellCommand::redo() {
  updating([&] {
    if (record_) table_.restoreAbsorbedCells(*record_);
    record_.reset();
    finish();
  });
  EditCommand::redo();
}

// ---- split ----

SplitCellCommand::~SplitCellCommand() = default;

bool SplitCellCommand::byColumn() const { return commandNumber() == cmd::kSplitCellColumn; }

void SplitCellCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  cell_ = keepSelectionCell();
  CellPosition at;
  if (!cell_ || !table_.cellPosition(cell_, at)) return cancel();
  // A cell that already spans several columns (or rows) is split by giving the last one back; only
  // a cell of span 1 needs a new column or row.
  contract_ = byColumn() ? at.columnSpan > 1 : at.rowSpan > 1;
  if (contract_) return;
  // The first column or row after the cell: a cell in column 2 with span 1 gives 3.
  boundary_ = byColumn() ? at.column + at.columnSpan : at.row + at.rowSpan;
  for (DocNode* row = table_.firstRow(); row; row = table_.nextRow())
    for (DocNode* cell = table_.firstCell(); cell; cell = table_.nextCell()) {
      const CellPosition p = table_.position();
      const int64_t edge = byColumn() ? p.lastColumn() + 1 : p.lastRow() + 1;
      // Other cells that end at the same boundary are extended over the new column or row later,
      // so that the split shows only beside the target cell. The pointers are used again on redo.
      if (cell != cell_ && edge == boundary_) listed_.push_back(cell);
    }
}

// Every listed cell over the new column or row, the records merged into
// the first.
void SplitCellCommand::extendListed() {
  record_.reset();
  for (DocNode* cell : listed_) {
    std::unique_ptr<AbsorbedCells> one = byColumn() ? table_.extendRight(cell) : table_.extendDown(cell);
    if (!one) continue;
    if (!record_) {
      record_ = std::move(one);
      continue;
    }
    while (one->cells) {
      std::unique_ptr<AbsorbedCell> entry = std::move(one->cells);
      // The rest of the list must be taken over before push(), which overwrites the entry's next
      // link.
      one->cells = std::move(entry->next);
      record_->push(std::move(entry));
    }
  }
}

// A new column or row at the boundary (the kept fragment's again on redo).
void SplitCellCommand::split(Document* fragment) {
  // Without a kept fragment a fresh column or row is inserted, so redo also works when undo got
  // none back.
  if (fragment) {
    if (byColumn()) table_.restoreColumn(fragment, boundary_);
    else table_.restoreRow(fragment, boundary_);
  } else if (byColumn()) {
    table_.insertColumn(boundary_, -1, false);
  } else {
    table_.insertRow(boundary_, false);
  }
  extendListed();
}

void SplitCellCommand::finish() {
  table_.redisplay();
  restoreSelection();
  showCell(cell_);
  view_->redisplay();
}

void SplitCellCommand::doIt() {
  updating([&] {
    if (contract_) {
      if (byColumn()) table_.contractFromRight(cell_);
      else table_.contractFromBottom(cell_);
    } else {
      split(nullptr);
    }
    finish();
  });
  EditCommand::doIt();
}

void SplitCellCommand::undo() {
  updating([&] {
    if (contract_) {
      record_ = byColumn() ? table_.extendRight(cell_) : table_.extendDown(cell_);
    } else {
      // The absorbed cells go back first, so that the column or row removed next is whole again
      // and its fragment can serve redo.
      if (record_) table_.restoreAbsorbedCells(*record_);
      record_.reset();
      fragment_.reset(byColumn() ? table_.deleteColumn(boundary_, nullptr, false) : table_.deleteRow(boundary_));
    }
    finish();
  });
  EditCommand::undo();
}

void SplitCellCommand::redo() {
  updating([&] {
    if (contract_) {
      if (record_) table_.restoreAbsorbedCells(*record_);
      record_.reset();
    } else {
      split(fragment_.release());
    }
    finish();
  });
  EditCommand::redo();
}
