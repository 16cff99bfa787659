/*
 * Turns the current selection into a range that holds a whole node and sets it on the window. doIt
 * gets the range from rangeFor, which only reads the selection, then leaves the rest to the base
 * class.
 */
#include "commands/caret/select_element_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "libpsi/arg_cursor.h"

namespace {

bool is_table_part(const DocNode* node) { return node && node->nodeKind() == NodeKind::TablePart; }

}  // namespace

void SelectElementCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

DocLocation SelectElementCommand::rangeFor(const DocLocation& selection) {
  DocNode* node = selection.node();
  if (is_table_part(node)) {
    // One edge is enough to climb: a caret at the very start of a cell's content already counts.
    if (selection.start() <= content_start(node) || selection.end() >= content_end(node))
      while (is_table_part(node->parent())) node = node->parent();
  }
  DocLocation range(node, 0, node->length());
  // Tests the node as it stands after the climb.
  if (node->nodeKind() != NodeKind::Root && !is_table_part(node) && node->parent())
    range.set(node->index(), node->index() + 1, node->parent());
  range.setActiveEnd(1);
  return range;
}

void SelectElementCommand::doIt() {
  const DocLocation& selection = window_->selection();
  if (selection.node()) {
    DocLocation range = rangeFor(selection);
    window_->beginUpdate();
    window_->setSelection(range);
    window_->endUpdate(true);
  }
  EditCommand::doIt();
}
