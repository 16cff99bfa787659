/*
 * Finds the split position while the arguments are read, and makes the change later by sending
 * ordinary insert-element and split requests from inside runSteps. steps chooses between a line
 * break and the climbing split; both work through the view's selection, so it has to be placed
 * before a request is sent.
 */
#include "commands/html/html_typing_split_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

HtmlTypingSplitCommand::HtmlTypingSplitCommand(int16_t number, HtmlView* view)
    : RequestGroupCommand(number, view), html_(view) {}

HtmlTypingSplitCommand::~HtmlTypingSplitCommand() = default;

void HtmlTypingSplitCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  if (!html_->enterSplitPoint(&at_)) raise_failure(&cancel_failure());
}

void HtmlTypingSplitCommand::doIt() {
  // The old selection is copied before steps moves it to at_.
  DocLocation before(html_->selection());
  html_->beginUpdate();
  html_->holdRedraw();
  // A refused step travels on as a failure: the hold and the update end first.
  catch_frame([&] { runSteps([this] { return steps(); }, before); },
              [&] {
                html_->releaseRedraw(true);
                html_->endUpdate(true);
              });
  html_->releaseRedraw(true);
  html_->endUpdate(true);
  html_->redisplay();
}

bool HtmlTypingSplitCommand::steps() {
  html_->setSelection(at_);
  // Only inline elements between the caret and a cell: a line break.
  DocNode* node = at_.node();
  while (node && !html_->isTableCellNode(node) && html_->isInlineElement(node)) node = node->parent();
  // A block inside the cell stops the walk before the cell is reached, and is split like one
  // elsewhere.
  if (node && html_->isTableCellNode(node)) {
    CommandRequest br(cmd::kInsertElement);
    br.setStringArg("BR");
    return send(br);
  }
  return splitAndClimb();
}

bool HtmlTypingSplitCommand::splitAndClimb() {
  DocLocation remembered;
  bool split = false;
  for (int guard = 0; guard < 1000; ++guard) {
    // Each round reads the caret again, because the round before has moved it up to the parent.
    const DocLocation& caret = html_->selection();
    DocNode* node = caret.node();
    DocNode* parent = node ? node->parent() : nullptr;
    if (!parent) return split;
    bool inlineElement = html_->isInlineElement(node);
    uint32_t offset = caret.start();
    if (inlineElement && offset <= content_start(node)) {
      // At an inline element's start it goes whole into the second half.
      html_->setSelection(DocLocation(parent, node->index(), node->index()));
      continue;
    }
    // At the end there is nothing to carry over: the caret steps behind the element, which spares
    // an empty second half.
    if (inlineElement && offset >= node->lengthWithoutClosingAffix()) {
      html_->setSelection(DocLocation(parent, node->index() + 1, node->index() + 1));
      continue;
    }
    CommandRequest request(cmd::kQvSplit);
    if (!send(request)) return split;
    if (!split) remembered.assignFields(html_->selection());
    split = true;
    if (!inlineElement || !node->parent()) break;
    parent = node->parent();
    // For a B split in the middle of a P, the caret now stands between the two B parts, and the
    // next round splits the P there.
    html_->setSelection(DocLocation(parent, node->index() + 1, node->index() + 1));
  }
  if (split) html_->setSelection(remembered);
  return split;
}
