// TokenCursor: a place in a markup token tree, moved node by node.
//
// The cursor stands on one node (the root after a reset) and knows where
// that node's own text starts and how many line breaks lie before it.
// Moving keeps both in step: leaving a node forwards adds its length to
// the start (and one line for a line break), stepping back subtracts them.
// At-end is set while the current node is the last one in document order
// (or a move forwards found none); seeking from at-end starts again from
// the root.  Moves are short when the target is near, so one cursor that
// follows the view's window is cheap; seeking from far away walks every
// node in between.
#pragma once

#include <cstdint>

#include "views/source/token_node.h"

class TokenCursor {
 public:
  explicit TokenCursor(TokenNode* root) : root_(root), current_(root) { reset(); }

  // Back to the root, before line 0 and offset 0.
  void reset();
  // To the next node in document order; at the last one only sets at-end.
  void advance();
  // To the previous node; at the root, a reset.
  void back();
  // To the first node after the n-th line break (0 or less: the root).  A
  // text that ends with its n-th line break leaves the cursor at the end,
  // on that line break.
  void seekLine(std::int64_t n);
  // To the node whose own text holds offset n (0 or less: the root); an
  // offset beyond the text leaves the cursor on the last node.  The
  // position becomes n.
  void seekOffset(std::int64_t n);

  bool atEnd() const { return at_end_; }
  // The type of the construct around the current node: its parent's type,
  // or no_context for the root.
  TokenNodeType contextType() const;

  const TokenNode* node() const { return current_; }
  TokenNodeType type() const { return current_->type; }
  std::uint32_t length() const { return current_->length; }
  // The offset last sought, else the start of the current node's text.
  std::uint32_t position() const { return position_; }
  // The offset of the current node's own text.
  std::uint32_t start() const { return start_; }
  // Line breaks before the current node.
  std::uint32_t line() const { return line_; }

 private:
  TokenNode* root_;
  TokenNode* current_;
  std::uint32_t line_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t start_ = 0;
  bool at_end_ = false;
};
