#include "commands/edit/clear_command.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "styles/format_value.h"

namespace {

bool clears_as_a_whole(const DocNode* node) {
  NodeKind kind = node->nodeKind();
  return kind == NodeKind::EntityRef || kind == NodeKind::CharRef || FormatValue::nodeHasReplacedBox(node);
}

void refuse() { raise_failure(&cancel_failure()); }

// Runs the body between the two bracket calls, the closing one also when
// the body fails (the failure then travels on).
template <class Open, class Body, class Close>
void bracketed(Open&& open, Body&& body, Close&& close) {
  open();
  AppFail* failed = nullptr;
  catch_frame(body, [&] { failed = detach_pending_failure(); });
  close();
  if (failed) raise_failure(failed);
}

}  // namespace

ClearCommand::ClearCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

void ClearCommand::parseArguments(CommandRequest&) {
  copyViewSelection();
  DocNode* node = selection_->node();
  if (!node) refuse();
  // The window's affixes are no content: a range that takes one along
  // would clear it with the text and bring it back on undo beside the one
  // the window has rebuilt meanwhile; a caret before an opening affix
  // clears what follows it.
  selection_->keepOffGenerated();
  if (node->parent() && FormatValue::nodeHasReplacedBox(node)) {
    selection_->selectNode();
    return;
  }
  if (!selection_->isCaret()) {
    // A range holding all the content its element needs takes the element.
    view()->widenToEmptiedElements(*selection_);
    return;
  }
  uint32_t at = selection_->start();
  if (at >= content_span(node)) refuse();  // nothing after the caret
  selection_->set(at, at + 1);
  DocNode* child = selection_->firstChildInRange();
  if (!child) {
    characterMode_ = 1;
    return;
  }
  if (!clears_as_a_whole(child)) refuse();
}

int ClearCommand::rulesPermission() { return view()->canDelete(*selection_, cmd::kClear, true); }

void ClearCommand::exchangeCharacter(bool remove) {
  RulesCheckedView* v = view();
  DocNode* node = selection_->node();
  uint32_t at = selection_->start();
  bracketed([&] { v->beginUpdate(); },
            [&] {
              if (remove) {
                deleted_ = v->deleteCharAt(node, at);
                DocLocation caret(node, at, at);
                v->setSelection(caret);
              } else {
                v->insertCharAt(deleted_, node, at);
                DocLocation restored(node, at, at + 1);
                v->setSelection(restored);
              }
              v->redisplay();
            },
            [&] { v->endUpdate(true); });
}

void ClearCommand::exchangeRange() {
  RulesCheckedView* v = view();
  bracketed([&] { v->beginEdit(); },
            [&] {
              swapFragment();
              v->setSelection(*selection_);
              v->redisplay();
            },
            [&] { v->endEdit(); });
  refreshRulesState();
}

void ClearCommand::doIt() {
  if (characterMode_) {
    exchangeCharacter(true);
    if (deleted_ < 0) refuse();
    refreshRulesState();
  } else {
    exchangeRange();
  }
  EditCommand::doIt();
}

void ClearCommand::undo() {
  if (characterMode_) {
    exchangeCharacter(false);
    refreshRulesState();
  } else {
    exchangeRange();
  }
  EditCommand::undo();
}

void ClearCommand::redo() {
  if (characterMode_) {
    exchangeCharacter(true);
    refreshRulesState();
  } else {
    exchangeRange();
  }
  EditCommand::redo();
}
