/*
 * Turns the scanner's flat reports into a tree whose node lengths add up to the text. build() runs
 * the scanner, which calls back into token() and trailingText(); current_ is the innermost open
 * construct, moving down on an opener and back to the parent on a closer. last_token_end_ lets
 * token() notice the unreported text between two tokens and add it first. Line counts and widths
 * are kept apart from the nodes, so they survive when the nodes are given up.
 */
#include "views/source/markup_token_tree.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/qt/message_box.h"

MarkupTokenTree::MarkupTokenTree(const char* text, std::uint32_t length)
    : scanner_(*this), cursor_(&root_), current_(&root_), text_(text), length_(length) {
  assert(length < std::numeric_limits<std::uint32_t>::max() && "text too long for a token tree");
}

MarkupTokenTree::~MarkupTokenTree() { root_.deleteChildren(); }

void MarkupTokenTree::build() {
  assert(!root_.first_child && last_token_end_ == 0 && "token tree built twice");
  // An empty text is not scanned and keeps the initial count of one line with a longest line of 0.
  if (length_ > 0) scanner_.scan(text_, 0, length_);
  // Constructs left open at the end of the text leave current_ deep in the tree, so it is brought
  // back to the root.
  current_ = &root_;
  cursor_.reset();
}

void MarkupTokenTree::token(MarkupTokenKind kind, std::uint32_t offset, std::uint32_t length) {
  // The gap must be added before the token is handled, while current_ is still the construct that
  // the text belongs to.
  if (offset > last_token_end_) addText(offset - last_token_end_);
  last_token_end_ = offset + length;
  TokenNodeType opens = TokenNodeType::root;
  switch (kind) {
    case MarkupTokenKind::decl_open: opens = TokenNodeType::declaration; break;
    case MarkupTokenKind::start_tag_open: opens = TokenNodeType::start_tag; break;
    case MarkupTokenKind::end_tag_open: opens = TokenNodeType::end_tag; break;
    case MarkupTokenKind::comment_open: opens = TokenNodeType::comment; break;
    case MarkupTokenKind::block_open: opens = TokenNodeType::block; break;
    case MarkupTokenKind::proc_inst_open: opens = TokenNodeType::proc_inst; break;
    case MarkupTokenKind::cdata_open: opens = TokenNodeType::cdata; break;
    case MarkupTokenKind::quote_open: opens = TokenNodeType::quoted_value; break;
    case MarkupTokenKind::block_tag_close:
      // The block stays open for its body.
      append(TokenNodeType::closing, length);
      return;
    case MarkupTokenKind::line_break:
      ++line_count_;
      // The line is measured before line_start_ moves on. In "ab\ncd" the break at 2 gives a
      // length of 2 and sets line_start_ to 3; the end at 5 gives 2 again. CR LF counts as two
      // breaks, with an empty line between them.
      endLine(offset);
      line_start_ = offset + 1;
      append(TokenNodeType::line_break, length);
      return;
    case MarkupTokenKind::decl_close:
    case MarkupTokenKind::tag_close:
    case MarkupTokenKind::comment_close:
    case MarkupTokenKind::block_close:
    case MarkupTokenKind::proc_inst_close:
    case MarkupTokenKind::cdata_close:
      append(TokenNodeType::closing, length);
      // The closer is appended first, so it becomes a child of the construct it ends. The parent
      // test matters once the tree is abandoned, when closers still arrive while current_ is the
      // root.
      if (current_->parent) current_ = current_->parent;
      return;
  }
  if (TokenNode* node = append(opens, length)) current_ = node;
}

void MarkupTokenTree::trailingText(std::uint32_t length) {
  // The text's end: several constructs left open report in turn, the inner
  // ones first, and only the first of them has characters left.
  last_token_end_ += length;
  endLine(last_token_end_);
  if (length > 0) addText(length);
}

TokenNode* MarkupTokenTree::append(TokenNodeType type, std::uint32_t length) {
  if (abandoned_) return nullptr;
  TokenNode* node = TokenNode::make(type, length);
  if (!node) {
    abandon();
    return nullptr;
  }
  current_->appendChild(node);
  return node;
}

void MarkupTokenTree::addText(std::uint32_t length) {
  TokenNode* last = current_->last_child;
  if (last && last->type == TokenNodeType::text)
    last->length += length;
  else
    append(TokenNodeType::text, length);
}

void MarkupTokenTree::endLine(std::uint32_t end) { longest_line_ = std::max(longest_line_, end - line_start_); }

void MarkupTokenTree::abandon() {
  // The flag makes append() return null from now on. current_ and the cursor may point at deleted
  // nodes, so both go back to the root before anything uses them.
  abandoned_ = true;
  root_.deleteChildren();
  current_ = &root_;
  cursor_.reset();
  win::message_box(win::HWND{}, "Out of memory!", "Error", win::MB_OK);
}
