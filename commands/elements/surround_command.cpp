/*
 * Puts a node supplied through setNode around a range and takes it off again, one exchange serving
 * both directions. The node belongs to this object until newFragment has run; from then on
 * fragmentMade_ keeps the destructor and setNode from deleting it.
 */
#include "commands/elements/surround_command.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"

SurroundCommand::SurroundCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

SurroundCommand::~SurroundCommand() {
  if (!fragmentMade_) delete node_;
}

void SurroundCommand::setNode(DocNode* node) {
  // Giving the same node again has to be a no-op, since the next line would delete the node about
  // to be kept.
  if (node == node_) return;
  if (!fragmentMade_) delete node_;
  node_ = node;
}

void SurroundCommand::newFragment() {
  takeSelectionIfNone();
  if (fragment_) return;  // a new one would take the node with the old one
  ElementCommand::newFragment();
  fragmentMade_ = true;
  if (!node_) return;
  prepareNodeFor(fragment_);
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(start, node_);
}

void SurroundCommand::swapFragment() {
  if (!fragment_) newFragment();
  RulesCheckedView* v = view();
  v->beginUpdate();
  DocRootNode* root = fragment_->root();
  if (DocNode* wrapper = root->firstChild()) {
    DocLocation at(wrapper, 0, 0);
    v->rewrapRange(*selection_, at, fragment_);
  } else {
    DocLocation back(root, 0, 0);
    v->unwrapNode(selection_, *selection_, back, fragment_);
  }
  v->redisplay();
  v->endUpdate(true);
}
