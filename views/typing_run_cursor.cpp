/*
 * Forwards the notices of a typing run to the view window, if there is one: edits as a changed
 * place, the run's end as a range.
 */
#include "views/typing_run_cursor.h"

#include "views/view_window.h"

void TypingRunCursor::textChanged(DocNode* node, uint32_t offset) {
  if (view_) view_->textChangedAt(node, offset);
}

void TypingRunCursor::charTyped(DocNode* node, uint32_t offset) {
  if (view_) view_->textChangedAt(node, offset);
}

void TypingRunCursor::charErased(DocNode* node, uint32_t offset) {
  if (view_) view_->textChangedAt(node, offset);
}

void TypingRunCursor::runEnded(const DocLocation& range) {
  if (view_) view_->rangeDidChange(range, false);
}
