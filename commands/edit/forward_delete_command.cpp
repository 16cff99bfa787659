#include "commands/edit/forward_delete_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "styles/format_value.h"
#include "views/docwindow/doc_view.h"

namespace {

// Enough steps for any nesting the walk passes.
constexpr int kMaxSteps = 10000;

// The window's generated nodes stand at the caret without being content.
bool is_generated(const DocNode* node) {
  NodeKind kind = node->nodeKind();
  return kind == NodeKind::Affix || kind == NodeKind::Typing;
}

// A node Delete takes as a whole: without content, a reference, or a
// replaced element (an image, a form control).
bool deleted_whole(const DocNode* node) {
  return !node->hasContent() || node->isReference() || FormatValue::nodeHasReplacedBox(node);
}

using Plan = ForwardDeleteCommand::Plan;
using Step = ForwardDeleteCommand::Step;

Plan make_plan(Step step, DocNode* node, uint32_t start, uint32_t end, bool moved) {
  return {step, node, start, end, moved};
}

}  // namespace

ForwardDeleteCommand::Plan ForwardDeleteCommand::planFor(DocView& view, const DocLocation& caret) {
  DocNode* node = caret.node();
  uint32_t at = caret.start();
  if (!node || !caret.isCaret()) return {};
  bool moved = false;
  const bool tagsShown = view.showTags() || !view.isWysiwyg();
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    if (at < node->positionSpan()) {
      DocNode* child = node->childAtOrAfter(at);
      if (!child || child->index() != at) return make_plan(Step::Character, node, at, at, moved);
      if (is_generated(child)) {
        ++at;
        moved = true;
        continue;
      }
      if (deleted_whole(child)) return make_plan(Step::Node, node, at, at + 1, moved);
      // Into the element that starts here; a hidden one takes no caret.
      if (!child->hasText() || !child->isVisible()) return {};
      node = child;
      at = 0;
      moved = true;
      continue;
    }
    // The end of the node's content.
    DocNode* parent = node->parent();
    if (!parent || !node->isElement()) return {};
    DocNode* next = node->next();
    while (next && is_generated(next)) next = next->next();
    if (next && view.showsAsBlock(node)) return make_plan(Step::Join, next, 0, 0, true);
    if (tagsShown) return make_plan(Step::RemoveTags, node, node->positionSpan(), node->positionSpan(), true);
    // Tags hidden: the end of an element is no place of its own; the walk
    // goes on after it, never out of the document element.
    if (!parent->parent()) return {};
    at = node->index() + 1;
    node = parent;
    moved = true;
  }
  return {};
}

bool ForwardDeleteCommand::takes(DocView& view) {
  const DocLocation& s = view.selection();
  if (!s.node() || !s.isCaret()) return false;
  // A replaced element holding the caret is cleared as a whole by clear.
  if (s.node()->parent() && FormatValue::nodeHasReplacedBox(s.node())) return false;
  Plan plan = planFor(view, s);
  if (plan.step == Step::None || plan.moved) return true;
  // Right at the caret: clear deletes characters, references and replaced
  // elements itself; any other node is this command's.
  if (plan.step == Step::Character) return false;
  DocNode* child = s.node()->childAtOrAfter(s.start());
  return child && !child->isReference() && !FormatValue::nodeHasReplacedBox(child);
}

ForwardDeleteCommand::ForwardDeleteCommand(int16_t number, DocView* view) : RequestGroupCommand(number, view) {}

void ForwardDeleteCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  start_.assignFields(view_->selection());
  plan_ = planFor(*view_, start_);
  if (plan_.step != Step::None) return;
  beep_refusal();
  raise_failure(&cancel_failure());
}

bool ForwardDeleteCommand::runStep() {
  DocLocation at(plan_.node, plan_.start, plan_.end);
  switch (plan_.step) {
    case Step::None:
      return false;
    case Step::Character: {
      view_->setSelection(at);
      CommandRequest clear(cmd::kClear);
      return send(clear);
    }
    case Step::Node: {
      if (view_->canDelete(at, cmd::kClear, true) == 0) return false;
      CommandRequest remove(cmd::kDeleteRange, &at);
      return send(remove);
    }
    case Step::Join: {
      if (view_->canJoin(at, true) == 0) return false;
      view_->setSelection(at);
      CommandRequest join(cmd::kJoinAtBoundary);
      return send(join);
    }
    case Step::RemoveTags: {
      if (view_->canRemoveTags(at, true) != 2) return false;
      view_->setSelection(at);
      CommandRequest remove(cmd::kRemove);
      return send(remove);
    }
  }
  return false;
}

void ForwardDeleteCommand::doIt() {
  runSteps([&] { return runStep(); }, start_);
}

void ForwardDeleteCommand::undo() {
  CommandGroup::undo();
  view_->setSelection(start_);
  view_->redisplay();
}

void ForwardDeleteCommand::redo() { CommandGroup::redo(); }
