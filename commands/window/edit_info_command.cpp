/*
 * Brings a selection back after nodes of the document were exchanged. The constructor turns the
 * selected node into an address, and apply() resolves that address against the present root, so it
 * finds whichever node now stands there. Do, undo and redo go through the virtual apply() and
 * reach their EditCommand step only if no failure is pending.
 */
#include "commands/window/edit_info_command.h"

#include <utility>

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {
constexpr uint16_t kEmptyByContentReference = 0x0400;
}  // namespace

EditInfoCommand::EditInfoCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
  const DocLocation& selection = view->selection();
  path_ = NodeAddress(selection.node());
  start_ = selection.start();
  end_ = selection.end();
}

EditInfoCommand::~EditInfoCommand() = default;

void EditInfoCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void EditInfoCommand::doIt() {
  apply();
  if (!failure_pending()) EditCommand::doIt();
}

void EditInfoCommand::undo() {
  apply();
  if (!failure_pending()) EditCommand::undo();
}

void EditInfoCommand::redo() {
  apply();
  if (!failure_pending()) EditCommand::redo();
}

void EditInfoCommand::apply() {
  Document* doc = view_->document();
  // A missing document and an address that leads nowhere end alike, in the cancel failure with the
  // selection untouched.
  DocNode* node = doc ? path_.resolve(doc->root()) : nullptr;
  if (!node) {
    raise_failure(&cancel_failure());
    return;
  }
  DocLocation place(node, start_, end_);
  view_->setSelection(place);
  view_->followSelection();
}

void EditInfoCommand::copyNodeFlags(DocNode*& inTree, DocNode*& replacement) {
  // Read before the exchange, while inTree still names the old node.
  uint16_t flag = inTree->flags() & kEmptyByContentReference;
  DocLocation at(inTree, 0, 0);
  view_->document()->swapNodeAt(at, replacement);
  // Only bit 0x0400 is carried over: a replacement with 0x0401 becomes 0x0001 if the old node
  // lacked the bit, and one with 0x0001 becomes 0x0401 if it had it.
  replacement->setFlags(static_cast<uint16_t>((replacement->flags() & ~kEmptyByContentReference) | flag));
  std::swap(inTree, replacement);
}
