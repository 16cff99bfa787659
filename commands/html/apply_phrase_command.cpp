/*
 * Puts a phrase element on the current selection by sending ordinary editing requests to the view.
 * applyAtSelection first strips the same element from inside a range, then looks at the nodes
 * touching its two ends and decides between moving the caret, surrounding, and joining. The range
 * is a watched location, so it can be read again after a request has changed the tree.
 */
#include "commands/html/apply_phrase_command.h"

#include <vector>

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/watched_location.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

namespace {

// The child standing at the position of the node, when one does.
DocNode* child_at(const DocNode* node, uint32_t position) {
  // childAtOrAfter may return a later child, so the index is compared before the answer counts.
  DocNode* child = node ? node->childAtOrAfter(position) : nullptr;
  return child && child->index() == position ? child : nullptr;
}

void collect_below(DocNode* node, int element, std::vector<DocNode*>& found) {
  if (node->elementId() == element) found.push_back(node);
  for (DocNode* child = node->firstChild(); child; child = child->next()) collect_below(child, element, found);
}

}  // namespace

ApplyPhraseCommand::ApplyPhraseCommand(int16_t number, HtmlView* view, const char* element)
    : PieceGroupCommand(number, view, element), name_(element ? element : "") {}

std::string ApplyPhraseCommand::makeMacroString() { return format_command_call(commandName(), name_.c_str(), true); }

bool ApplyPhraseCommand::isPhrase(const DocNode* node) const { return node && node->elementId() == element_; }

bool ApplyPhraseCommand::issue(int16_t number, bool named) {
  CommandRequest request(number);
  if (named) request.setStringArg(name_.c_str());
  return send(request);
}

// Every phrase element of this kind inside the range loses its tags.
void ApplyPhraseCommand::removeInnerOccurrences(DocLocation& range) {
  // The nodes are gathered before the first removal, because removing tags changes the sibling
  // chain being walked.
  std::vector<DocNode*> found;
  for (DocNode* child = range.node()->childAtOrAfter(range.start()); child && child->index() < range.end();
       child = child->next())
    collect_below(child, element_, found);
  for (DocNode* inner : found) {
    DocLocation content;
    content.selectContent(inner);
    select(content);
    issue(cmd::kRemove);
  }
  select(range);
}

void ApplyPhraseCommand::applyAtSelection() {
  WatchedLocation range(view_->selection());
  if (!range->isCaret()) removeInnerOccurrences(*range);
  DocNode* node = range->node();
  // The first test also keeps start - 1 from falling below the content.
  bool before = range->start() > content_start(node) && isPhrase(child_at(node, range->start() - 1));
  bool after = range->end() < node->lengthWithoutClosingAffix() && isPhrase(child_at(node, range->end()));
  if (!before && !after) {
    issue(range->isCaret() ? cmd::kInsertElementWithReq : cmd::kSurround, true);
    return;
  }
  if (range->isCaret()) {
    // Into the neighbour: the end of the one before, else the start of
    // the one after; between two, they become one.
    DocNode* previous = before ? child_at(node, range->start() - 1) : nullptr;
    DocLocation caret;
    if (previous) {
      caret.setAtEndOfContent(previous, true);
      if (after) {
        // The end of the previous element is watched, because after a successful join it is where
        // the two contents meet; if the join fails, the caret falls through to that same end.
        WatchedLocation junction(caret);
        DocLocation next;
        next.setAtStartOfContent(child_at(node, range->end()), true);
        select(next);
        if (issue(cmd::kJoin)) {
          select(*junction);
          return;
        }
      }
    } else {
      caret.setAtStartOfContent(child_at(node, range->end()), true);
    }
    select(caret);
    return;
  }
  // The range is inside the new element from here on.
  if (!issue(cmd::kSurround, true)) return;
  DocNode* made = range->node();
  // Both joins below rely on range now lying directly in the new phrase element; if it does not,
  // nothing is joined.
  if (!isPhrase(made)) return;
  if (after && made->next() && isPhrase(made->next())) {
    DocLocation next;
    next.setAtStartOfContent(made->next(), true);
    select(next);
    issue(cmd::kJoin);
  }
  // Each join is issued from the later element of the pair. Here that is made itself, so this join
  // comes after the last other use of made.
  if (before && made->previous() && isPhrase(made->previous())) {
    DocLocation inside;
    inside.selectContent(made);
    select(inside);
    issue(cmd::kJoin);
  }
  select(*range);
}
