/*
 * Finds the neighbour of the table cell that holds the selection and selects its content. target()
 * works the cell out afresh from the current selection and changes nothing, so it can be asked
 * ahead of doIt.
 */
#include "features/tables/go_to_table_cell_command.h"

#include "commands/caret/caret_move_command.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "features/tables/table_walker.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

GoToTableCellCommand::GoToTableCellCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

GoToTableCellCommand::~GoToTableCellCommand() = default;

DocNode* GoToTableCellCommand::target() const {
  DocNode* node = view_->selection().node();
  DocNode* body = node ? view_->findTableBody(node) : nullptr;
  if (!body) return nullptr;
  TableWalker walker(body, view_->document());
  DocNode* cell = walker.cellOf(node);
  if (!cell || !cell->parent()) return nullptr;
  const bool next = commandNumber() == cmd::kGoToNextTableCell;
  // Index + 1 is the place just after the cell and index the place just before it, so the search
  // starts outside the cell in either direction.
  DocNode* step = next ? next_styled_element(cell->parent(), cell->index() + 1, view_)
                       : previous_styled_element(cell->parent(), cell->index(), view_);
  // The step may end inside the cell it found (going back, at its last
  // element): the cell around it counts.
  DocNode* found = step ? walker.cellOf(step) : nullptr;
  // Landing in the same cell or in the body of another table counts as finding none.
  if (!found || found == cell || view_->findTableBody(found) != body) return nullptr;
  return found;
}

void GoToTableCellCommand::doIt() {
  DocNode* cell = target();
  // Failing before setSelectionAt leaves the selection where it was.
  if (!cell) return raise_failure(&cancel_failure());
  view_->setSelectionAt(cell, 0, content_span(cell));
  view_->redisplay();
  EditCommand::doIt();
}
