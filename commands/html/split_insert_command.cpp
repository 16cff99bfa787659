#include "commands/html/split_insert_command.h"

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

bool is_element(const DocNode* node) {
  return node && (node->nodeKind() == NodeKind::PlainElement || node->nodeKind() == NodeKind::Element || node->nodeKind() == NodeKind::TablePart);
}

bool is_splittable(const DocNode* node) { return node && node->parent() && (node->nodeKind() == NodeKind::PlainElement || node->nodeKind() == NodeKind::Element); }

// The second half of a split: the same element with the same attributes.
DocNode* copy_for_split(const DocNode* node) {
  if (node->nodeKind() == NodeKind::PlainElement) return new PlainElementNode(node->elementId());
  auto* copy = new ElementNode(node->elementId());
  copy->copyAttributesFrom(*static_cast<const ElementNode*>(node));
  return copy;
}

}  // namespace

SplitInsertCommand::SplitInsertCommand(int16_t number, HtmlView* view)
    : DocumentCommand(number, view), htmlView_(view) {}

SplitInsertCommand::~SplitInsertCommand() {
  delete fragment_;
  delete splitFragment_;  // holds the second halves while undone
  delete savedSelection_;
  delete position_;
  delete inserted_;
}

void SplitInsertCommand::readArguments(CommandRequest& request) {
  if (!htmlView_ || !document()) return refuse();
  const DocLocation& selection = htmlView_->selection();
  position_ = new DocLocation(selection);
  savedSelection_ = new DocLocation(selection);
  if (!htmlView_->findAncestorElement(selection.node(), htmlView_->bodyId())) return refuse();
  while (position_->node() && !is_element(position_->node()) && position_->node()->parent())
    position_->setAfterNode();
  if (!is_element(position_->node())) return refuse();
  position_->collapse(true);
  fragment_ = buildFragment(request);
  if (failure_pending()) return;
  if (!fragment_) return refuse();
  if (htmlView_->canPaste(*position_, fragment_, false) == 2) return;
  bool blank = false;
  if (htmlView_->canTypeText(*position_, 'a', &blank, false) != 2 && position_->node()->parent())
    position_->setAfterNode();
  if (htmlView_->canPaste(*position_, fragment_, false) != 2) splitFragment_ = makeFragmentDocument();
}

Document* SplitInsertCommand::buildFragment(CommandRequest&) {
  if (commandNumber() != cmd::kInsertHorizontalRule) {
    refuse();
    return nullptr;
  }
  int hr = htmlView_->hrId();
  if (hr < 0) return nullptr;
  Document* fragment = makeFragmentDocument();
  DocLocation start(fragment->root(), 0, 0);
  fragment->insertNodeAt(start, new_element_node(*document(), hr));
  return fragment;
}

void SplitInsertCommand::joinBack(size_t count) {
  while (count > 0) {
    --count;
    DocLocation second(splitNodes_[count], 0, 0);
    DocLocation back(splitFragment_->root(), 0, 0);
    htmlView_->joinWithPrevious(second, back, splitFragment_);
  }
}

void SplitInsertCommand::perform(bool redoing) {
  DocLocation at(*position_);
  DocLocation* state = nullptr;
  size_t used = 0;
  while (htmlView_->canPaste(at, fragment_, false) != 2) {
    DocNode* node = at.node();
    // At either edge of an element the rule goes beside it: a split there
    // would leave an empty half behind.
    if (is_splittable(node) && (at.start() == 0 || at.start() == content_span(node))) {
      uint32_t beside = node->index() + (at.start() == 0 ? 0 : 1);
      at.set(beside, beside, node->parent());
      continue;
    }
    bool spare = redoing ? used < splitNodes_.size() : true;
    if (!splitFragment_ || !is_splittable(node) || !spare) {
      // Nothing is left half split.
      joinBack(used);
      if (!redoing) splitNodes_.clear();
      htmlView_->setSelection(*savedSelection_);
      delete state;
      return refuse();
    }
    DocNode* second = nullptr;
    if (redoing) {
      second = splitNodes_[used];
    } else {
      second = copy_for_split(node);
      splitNodes_.push_back(second);
      DocLocation first(splitFragment_->root(), 0, 0);
      splitFragment_->insertNodeAt(first, second);
    }
    ++used;
    DocLocation secondAt(second, 0, 0);
    htmlView_->splitWith(at, secondAt, splitFragment_);
    if (!state) state = new DocLocation(second, 0, 0);
    at.set(node->index() + 1, node->index() + 1, node->parent());
  }
  delete inserted_;
  inserted_ = new DocLocation(at);
  DocLocation whole(fragment_->root(), 0, content_span(fragment_->root()));
  htmlView_->swapWithFragment(*inserted_, whole, fragment_, nullptr);
  afterInsert(state);
  delete state;
}

void SplitInsertCommand::afterInsert(const DocLocation* state) {
  if (state) {
    htmlView_->setSelection(*state);
    return;
  }
  DocLocation caret(*inserted_);
  caret.collapse(true);
  htmlView_->setSelection(caret);
}

void SplitInsertCommand::takeOut(bool) {
  DocLocation empty(fragment_->root(), 0, 0);
  htmlView_->swapWithFragment(*inserted_, empty, fragment_, nullptr);
  if (splitFragment_) joinBack(splitNodes_.size());
  htmlView_->setSelection(*savedSelection_);
}

void SplitInsertCommand::applyInsideUpdate(void (SplitInsertCommand::*step)(bool), bool redoing) {
  htmlView_->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame([&] { (this->*step)(redoing); }, [&] { failed = detach_pending_failure(); });
  htmlView_->endUpdate(true);
  if (failed) return raise_failure(failed);
  htmlView_->redisplay();
}

void SplitInsertCommand::doIt() {
  applyInsideUpdate(&SplitInsertCommand::perform, false);
  if (failure_pending()) return;
  EditCommand::doIt();
}

void SplitInsertCommand::undo() {
  applyInsideUpdate(&SplitInsertCommand::takeOut, false);
  if (failure_pending()) return;
  EditCommand::undo();
}

void SplitInsertCommand::redo() {
  applyInsideUpdate(&SplitInsertCommand::perform, true);
  if (failure_pending()) return;
  EditCommand::redo();
}
