#include "commands/caret/text_run_search.h"

#include "document/tree/caret_view.h"
#include "document/tree/doc_node.h"

TextRunSearch::TextRunSearch(const CaretView* view) : view_(view), pattern_(".+") {
  // Plain pattern text: "." is any character, the case does not matter.
  pattern_.ignore_case = false;
}

bool TextRunSearch::setPattern(const char* pattern) { return pattern_.setPattern(pattern, 1) != 0; }

void TextRunSearch::startAt(DocNode* node, uint32_t offset) { set(offset, offset, node); }

bool TextRunSearch::search() {
  foundNode_ = nullptr;
  pattern_.backward = backward_;
  if (!node()) return false;
  DocNode* from = node();
  const uint32_t offset = start();
  scanText(false, backward_, false, true);
  // The walk moved the location: it stays where it began, for the next
  // search to start from the same place unless told otherwise.
  set(offset, offset, from);
  return foundNode_ != nullptr;
}

bool TextRunSearch::onTextRun(const char* text, uint32_t length) {
  long matchStart = 0;
  long matchEnd = 0;
  if (length == 0 || !pattern_.match(text, &matchStart, &matchEnd, true, true)) return true;
  // Forward the location is a caret at the run's start; backward it is
  // the character just before the run's end.
  const uint32_t runStart = backward_ ? end() - length : start();
  foundNode_ = node();
  foundStart_ = runStart + static_cast<uint32_t>(matchStart);
  foundEnd_ = runStart + static_cast<uint32_t>(matchEnd);
  return false;
}

int TextRunSearch::onEnterNode(DocNode* node) {
  if (node->nodeKind() == NodeKind::Affix) return walk_answer::kPass;
  if (view_ && !view_->caretStopsInText(node)) return walk_answer::kPass;
  return walk_answer::kDescend;
}
