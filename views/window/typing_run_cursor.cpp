/*
 * Passes the events of a typing run on to the view, and drops them when the view is null. At the
 * end of the run the range's end serves as the place.
 */
#include "views/window/typing_run_cursor.h"

#include "document/tree/doc_location.h"
#include "views/window/view_window.h"

void TypingRunCursor::textChanged(DocNode* node, uint32_t offset) {
  if (view_) view_->typingRunOpened(node, offset);
}

void TypingRunCursor::charTyped(DocNode* node, uint32_t offset) {
  if (view_) view_->textChangedAt(node, offset);
}

void TypingRunCursor::charErased(DocNode* node, uint32_t offset, int character) {
  if (view_) view_->textDeletedAt(node, offset, character);
}

void TypingRunCursor::runEnded(const DocLocation& range) {
  if (view_) view_->typingRunClosed(range.node(), range.end(), range);
}
