/*
 * Holds the selection and finds the cell around it for the table commands, and puts the selection
 * back later. keepSelectionCell has to run before restoreSelection, which resolves the stored
 * address from the document root.
 */
#include "features/tables/table_edit_command.h"

#include <algorithm>

#include "commands/core/window_hooks.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"

TableEditCommand::TableEditCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view), table_(view, nullptr) {
  setCausesChange(true);
  setUndoable(true);
}

TableEditCommand::~TableEditCommand() = default;

DocNode* TableEditCommand::keepSelectionCell() {
  const DocLocation& selection = view_->selection();
  address_ = NodeAddress(selection.node());
  start_ = selection.start();
  end_ = selection.end();
  DocNode* cell = selection.node() ? table_.cellOf(selection.node()) : nullptr;
  // The selection is already kept when this answers null. A cell that cannot be attached, or has a
  // row below 0, counts as no cell.
  if (!cell || !table_.attach(cell)) return nullptr;
  return table_.cellRow(cell) < 0 ? nullptr : cell;
}

void TableEditCommand::restoreSelection() {
  DocNode* node = address_.resolve(view_->document()->root());
  if (!node) return;
  const uint32_t span = content_span(node);
  // The content may have become shorter, so the offsets are cut to it: 5 to 9 over a span of 6
  // becomes 5 to 6.
  view_->setSelectionAt(node, std::min(start_, span), std::min(end_, span));
}

void TableEditCommand::selectCellStart(DocNode* cell) {
  if (cell) view_->setSelectionAt(cell, 0, 0);
}

void TableEditCommand::showCell(DocNode* cell) {
  if (cell) set_ancestry_entry_node(view_, cell);
}
