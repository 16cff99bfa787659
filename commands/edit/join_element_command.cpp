/*
 * Joining is a chain of steps on the view whose traces stay in fields, so that undo can take them
 * back in reverse. Parsing settles the two sibling nodes and a selection over the parent's content
 * between them. Do and redo both run join, which swaps that content into the fragment, may
 * lengthen the first node and then merges the second into it. It notes what it added and where the
 * seam lies, and undo is right only if those notes come from the latest run.
 */
#include "commands/edit/join_element_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

JoinElementCommand::JoinElementCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

JoinElementCommand::~JoinElementCommand() { delete emptied_; }

void JoinElementCommand::parseArguments(CommandRequest& /*request*/) {
  Document* doc = document();
  if (!doc || !doc->rules()) return refuse();
  const DocLocation& s = view()->selection();
  DocNode* node = s.node();
  if (node && s.end() == s.start() + 1) {
    // A selected node stands for itself.
    DocNode* child = node->childAtOrAfter(s.start());
    // For a selection from 4 to 5 only a child at index 4 is meant. If the child found lies
    // further on, position 4 holds a character and the node around the selection is joined
    // instead.
    if (child && child->index() == s.start()) node = child;
  }
  if (!node || !node->parent() || !node->previous()) return refuse();
  node_ = node;
  previous_ = node->previous();
  emptied_ = makeFragmentDocument();
  DocNode* parent = node->parent();
  delete selection_;
  // Cleared before the allocation, so that a failing new leaves no pointer to the deleted
  // location.
  selection_ = nullptr;
  // Covers just what stands between the two: siblings at 3 and 7 give 4 to 7, neighbours at 3 and
  // 4 give the empty range 4 to 4.
  selection_ = new DocLocation(parent, previous_->index() + 1, node_->index());
}

int JoinElementCommand::rulesPermission() {
  DocLocation at(node_, 0, 0);
  return view()->canJoin(at, true);
}

bool JoinElementCommand::isBlock(const DocNode* node) const {
  // Without a window's display the join keeps the blocks' rule.
  auto* window = dynamic_cast<DocView*>(view());
  return !window || !window->displayOptions() || window->showsAsBlock(node);
}

bool JoinElementCommand::keepsLineEnds(const DocNode* node) const {
  auto* window = dynamic_cast<DocView*>(view());
  // Without a document window the answer is no, so a blank may then be put between the texts.
  return window && window->keepsLineEnds(node);
}

void JoinElementCommand::join() {
  RulesCheckedView* v = view();
  DocNode* parent = node_->parent();
  selection_->set(previous_->index() + 1, node_->index(), parent);
  swapFragment();  // the content between leaves the document
  // Redo decides both anew, so marks of an earlier run must not reach the next undo.
  blankInserted_ = betweenMoved_ = false;
  if (node_->hasText() && previous_->hasText()) {
    uint32_t end = previous_->length();
    if (isBlock(previous_)) {
      // With "ab" and "cd" end is 2: 'b' and 'c' are compared and a blank at 2 gives "ab cd". The
      // length tests come first because end - 1 would wrap for an empty node.
      DocLocation atEnd(previous_, end, end);
      // Text shown as it stands (preformatted) is joined as it stands:
      // a blank there would be a character nobody typed.
      bool letters = end > 0 && node_->length() > 0 && !is_white(previous_->characterAt(end - 1)) &&
                     !is_white(node_->characterAt(0)) && !keepsLineEnds(previous_);
      // If the rules refuse text here, the join goes on without the blank.
      if (letters && v->canTypeText(atEnd, 'a', nullptr, false) != 0) {
        v->insertCharAt(' ', previous_, end);
        blankInserted_ = true;
      }
    } else {
      betweenLength_ = content_span(fragment_->root());
      if (betweenLength_ > 0) {
        DocLocation atEnd(previous_, end, end);
        DocLocation whole(fragment_->root(), 0, betweenLength_);
        // Exchanges the empty place at the end of the first node with everything in the fragment.
        // The length is kept because undo has to find this stretch again.
        v->swapWithFragment(atEnd, whole, fragment_, nullptr);
        betweenMoved_ = true;
      }
    }
  }
  // Measured after a blank or moved content went in and before the merge: a node of span 2 that
  // got a blank has its seam at 3.
  joinOffset_ = content_span(previous_);
  DocLocation second(node_, 0, 0);
  DocLocation out(emptied_->root(), 0, 0);
  v->joinWithPrevious(second, out, emptied_);
  v->setSelection(DocLocation(previous_, joinOffset_, joinOffset_));
  v->redisplay();
}

void JoinElementCommand::doIt() {
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame(
      [&] {
        join();
        EditCommand::doIt();
      },
      [&] { v->endEdit(); });
  v->endEdit();
}

void JoinElementCommand::undo() {
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame(
      [&] {
        DocLocation at(previous_, joinOffset_, joinOffset_);
        DocLocation second(node_, 0, 0);
        // The split comes first, because joinOffset_ counts the blank or the moved content still
        // standing at the end of the first node.
        v->splitWith(at, second, emptied_);
        uint32_t end = previous_->length();
        if (blankInserted_) {
          v->deleteCharAt(previous_, end - 1);
        } else if (betweenMoved_) {
          // The moved content is the tail of the first node: with end 9 and length 3 it is 6 to 9,
          // which goes back to the fragment.
          DocLocation moved(previous_, end - betweenLength_, end);
          DocLocation empty(fragment_->root(), 0, 0);
          v->swapWithFragment(moved, empty, fragment_, nullptr);
        }
        DocNode* parent = node_->parent();
        DocLocation between(parent, node_->index(), node_->index());
        DocLocation whole(fragment_->root(), 0, content_span(fragment_->root()));
        // If nothing stood between the nodes the fragment is empty and there is nothing to put
        // back.
        if (!whole.isCaret()) v->swapWithFragment(between, whole, fragment_, nullptr);
        v->setSelection(DocLocation(node_, 0, 0));
        v->redisplay();
        refreshRulesState();
        EditCommand::undo();
      },
      [&] { v->endEdit(); });
  v->endEdit();
}

void JoinElementCommand::redo() {
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame(
      [&] {
        join();
        refreshRulesState();
        EditCommand::redo();
      },
      [&] { v->endEdit(); });
  v->endEdit();
}
