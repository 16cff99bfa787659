// TokenNode: one node of the markup token tree.
//
// A node owns `length` characters of the text, its own token text; its
// children own the characters after those, in order.  Reading the nodes in
// document order (a node's own text, then its children's) gives the whole
// text back.  Every node but the root (length 0) owns at least one
// character.  Nodes other than a tree's root are allocated one by one
// through the memory layer, so that running out of memory is an answer
// (null) rather than an exception.
#pragma once

#include <cstdint>

// The numbers are shared with the source view's colour table.
enum class TokenNodeType : std::uint32_t {
  root = 0,          // the whole text; no text of its own
  start_tag = 1,     // "<" and the name's letters
  end_tag = 2,       // "</"
  declaration = 4,   // "<!"
  proc_inst = 5,     // "<?"
  comment = 6,       // "<!--"
  quoted_value = 7,  // the opening quote
  cdata = 8,         // "<![CDATA["
  text = 10,         // plain text
  line_break = 11,   // one CR or one LF
  closing = 12,      // the closing delimiter of its parent's construct
  no_context = 13,   // the context of a node without a parent
  block = 14,        // "<SCRIPT" or "<SERVER"
};

struct TokenNode {
  TokenNodeType type = TokenNodeType::root;
  std::uint32_t length = 0;
  TokenNode* first_child = nullptr;
  TokenNode* last_child = nullptr;
  TokenNode* next_sibling = nullptr;
  TokenNode* previous_sibling = nullptr;
  TokenNode* parent = nullptr;

  // A detached node, or null when memory is short.
  static TokenNode* make(TokenNodeType type, std::uint32_t length);
  // Deletes every descendant (without recursion: the depth is the text's to
  // choose); the node itself stays.
  void deleteChildren();

  void appendChild(TokenNode* child);
  // Document order: the node after this one (first child, else the next
  // sibling of this node or its nearest ancestor that has one), or null.
  TokenNode* next() const;
  // The node before: the previous sibling's deepest last descendant, else
  // the parent.
  TokenNode* previous() const;
};
