#include "features/tables/convert_table_command.h"

#include <algorithm>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_roles.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

class NotInTableError : public AppFail {
 public:
  NotInTableError() : AppFail(Application) {}
  const char* actionText() override { return "convert to or from a table"; }
  const char* causeText() override { return "the current selection is not contained in a table element"; }
  const char* adviceText() override { return ""; }
};

bool is_interstitial(const DocNode* node) {
  return node->nodeKind() == NodeKind::Comment || node->nodeKind() == NodeKind::ProcessingInstruction;
}

}  // namespace

void raise_not_in_table() { raise_failure(new NotInTableError); }

ConvertTableCommand::ConvertTableCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

ConvertTableCommand::~ConvertTableCommand() = default;

void ConvertTableCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  // A person's request shows what is wrong with the table; a script's, and
  // the window's own requests, which come with no input event, do not.
  raise_ = !request.fromScript() && request.event() != nullptr;
  // The window's own conversion as a page opens (its request carries
  // true) is part of opening the page: there is nothing to undo.
  if (!request.fromScript() && request.argType() == arg_kind::kBool && request.intArg() != 0) setUndoable(false);
  const DocLocation& selection = view_->selection();
  table_ = view_->findTableBody(selection.node());
  if (!table_) return raise_not_in_table();
  address_ = NodeAddress(selection.node());
  start_ = selection.start();
  end_ = selection.end();
}

void ConvertTableCommand::doIt() {
  toggle();
  EditCommand::doIt();
}

void ConvertTableCommand::undo() {
  toggle();
  EditCommand::undo();
}

void ConvertTableCommand::redo() {
  toggle();
  EditCommand::redo();
}

// The update bracket closes before a failure travels on.
void ConvertTableCommand::toggle() {
  view_->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        exchange();
        placeSelection();
      },
      [&] { failed = detach_pending_failure(); });
  view_->endUpdate(true);
  if (failed) raise_failure(failed);
}

void ConvertTableCommand::exchange() {
  DocNode* parent = table_->parent();
  if (!other_) {
    Document* out = nullptr;
    DocNode* first = view_->formatTableAtSelection(table_, &out, raise_);
    other_.reset(out);
    if (!first) {
      // Validation failed without a message (a script's request).
      if (!failure_pending()) raise_failure(&cancel_failure());
      return;
    }
    table_ = first->parent();
    return;
  }
  if (!parent) return raise_failure(&cancel_failure());
  DocNode* incoming = view_->exchangeTableSkeleton(table_, *other_);
  if (failure_pending()) return;
  if (!incoming) return raise_failure(&cancel_failure());
  table_ = incoming;
}

// The saved place again, unless it is no place to type: a comment or a
// processing instruction, or a part of the table outside its cells; then
// the start of the table's first cell.
void ConvertTableCommand::placeSelection() {
  Document* doc = view_->document();
  DocNode* node = address_.resolve(doc->root());
  bool movable = !node || is_interstitial(node);
  if (node && !movable && doc->rules()) {
    const TableElementSet* set = view_->tableSetForNode(table_);
    for (DocNode* n = node; n && n != table_->parent(); n = n->parent()) {
      TableRole role = tablePartRole(n, *doc->rules(), set);
      if (role == TableRole::None) continue;
      movable = role != TableRole::Cell;
      break;
    }
  }
  if (movable) {
    GraphicalTable walker(view_, table_);
    DocNode* cell = nullptr;
    for (DocNode* row = walker.firstRow(); row && !cell; row = walker.nextRow()) cell = walker.firstCell(row);
    if (cell) {
      view_->setSelectionAt(cell, 0, 0);
      view_->redisplay();
      return;
    }
  }
  if (node) {
    const uint32_t span = content_span(node);
    view_->setSelectionAt(node, std::min(start_, span), std::min(end_, span));
  }
  view_->redisplay();
}
