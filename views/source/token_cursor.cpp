/*
 * Walks a markup token tree in document order, keeping the text offset and line count in step with
 * the current node. Seeks are built from single steps, or from a reset to the root followed by
 * steps forwards. Arriving at the last node already sets at-end, which stops the forward walks.
 */
#include "views/source/token_cursor.h"

#include <algorithm>
#include <limits>

void TokenCursor::reset() {
  current_ = root_;
  line_ = 0;
  position_ = 0;
  start_ = 0;
  at_end_ = !root_->next();
}

void TokenCursor::advance() {
  TokenNode* next = current_->next();
  if (!next) {
    at_end_ = true;
    return;
  }
  if (current_->type == TokenNodeType::line_break) ++line_;
  start_ += current_->length;
  position_ = start_;
  current_ = next;
  at_end_ = !next->next();
}

void TokenCursor::back() {
  if (current_ == root_) {
    reset();
    return;
  }
  current_ = current_->previous();
  at_end_ = false;
  start_ -= current_->length;
  if (current_->type == TokenNodeType::line_break) --line_;
  position_ = start_;
}

void TokenCursor::seekLine(std::int64_t n) {
  if (n <= 0) {
    reset();
    return;
  }
  auto target = static_cast<std::uint64_t>(n);
  if (at_end_)
    reset();
  else
    while (line_ >= target) back();
  while (line_ < target && !at_end_) advance();
}

void TokenCursor::seekOffset(std::int64_t n) {
  if (n <= 0) {
    reset();
    return;
  }
  auto target = static_cast<std::uint64_t>(n);
  while (target < start_) back();
  // The 64-bit sum cannot wrap. The root's zero length lets the walk leave it at once, and the
  // break keeps an offset beyond the text from looping on the last node.
  while (target >= std::uint64_t{start_} + current_->length) {
    advance();
    if (at_end_) break;
  }
  position_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(target, std::numeric_limits<std::uint32_t>::max()));
}

TokenNodeType TokenCursor::contextType() const {
  return current_->parent ? current_->parent->type : TokenNodeType::no_context;
}
