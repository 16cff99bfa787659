/*
 * Takes an element off its content and puts it back, with the state of the fragment deciding which
 * of the two the next exchange does.
 */
#include "commands/elements/remove_tags_command.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

RemoveTagsCommand::RemoveTagsCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

void RemoveTagsCommand::parseArguments(CommandRequest&) {
  copyViewSelection();
  DocNode* node = selection_->node();
  if (!node || !node->parent()) raise_failure(&cancel_failure());
  // unwrapNode gets selection_ by pointer, so the offsets to give back after a rewrap are kept
  // separately.
  savedStart_ = selection_->start();
  savedEnd_ = selection_->end();
}

int RemoveTagsCommand::rulesPermission() { return view()->canRemoveTags(*selection_, true); }

void RemoveTagsCommand::swapFragment() {
  if (!fragment_) newFragment();
  RulesCheckedView* v = view();
  v->beginUpdate();
  AppFail* failed = nullptr;
  // A failure inside the exchange is held until endUpdate has closed the bracket that beginUpdate
  // opened, and is raised again only then; otherwise the view would stay in its update.
  catch_frame(
      [&] {
        DocRootNode* root = fragment_->root();
        if (DocNode* element = root->firstChild()) {
          DocLocation at(element, 0, 0);
          v->rewrapRange(*selection_, at, fragment_);
          DocLocation back(element, savedStart_, savedEnd_);
          v->setSelection(back);
        } else {
          DocLocation into(root, 0, 0);
          v->unwrapNode(selection_, *selection_, into, fragment_);
        }
        v->redisplay();
      },
      [&] { failed = detach_pending_failure(); });
  v->endUpdate(true);
  if (failed) raise_failure(failed);
}
