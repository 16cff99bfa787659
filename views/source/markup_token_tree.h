// MarkupTokenTree: the scanner's reports of one text kept as a tree of
// token nodes that covers the whole text.
//
// An opening token makes a node that stays current until its closing
// token, so the text and delimiters of a construct are its children: a
// start tag holds its text, its quoted values (each holding its text and
// closing quote) and its closing ">".  A script or server block stays open
// past the ">" of its start tag, for its body, until its end tag.  Text
// between tokens is added to the current node, merged with a text node
// just before it; line breaks are nodes of their own, so text after one
// starts a new node.  While building, the tree counts the lines (line
// breaks + 1) and measures the longest line in characters.
//
// A node that cannot be allocated abandons the tree after one "Out of
// memory!" box: the root is left alone, and the line count and longest
// line are still gathered, so that the text can be shown without colours
// but never from a half-built tree.
//
// The tree keeps a pointer to the text, which must outlive it; its length
// is below 2^32 - 1, so line counts fit 32 bits.
#pragma once

#include <cstdint>

#include "views/source/markup_scanner.h"
#include "views/source/token_cursor.h"
#include "views/source/token_node.h"

class MarkupTokenTree : private MarkupScannerSink {
 public:
  MarkupTokenTree(const char* text, std::uint32_t length);
  ~MarkupTokenTree() override;
  MarkupTokenTree(const MarkupTokenTree&) = delete;
  MarkupTokenTree& operator=(const MarkupTokenTree&) = delete;

  // Scans the text into the tree (once; an empty text leaves the root
  // alone).
  void build();

  std::uint32_t lineCount() const { return line_count_; }
  std::uint32_t longestLine() const { return longest_line_; }
  // True when a node could not be allocated: the root is alone.
  bool abandoned() const { return abandoned_; }

  const TokenNode& root() const { return root_; }
  TokenCursor& cursor() { return cursor_; }

 private:
  void token(MarkupTokenKind kind, std::uint32_t offset, std::uint32_t length) override;
  void trailingText(std::uint32_t length) override;

  // Appends a new node to the current node; null once the tree is
  // abandoned.
  TokenNode* append(TokenNodeType type, std::uint32_t length);
  void addText(std::uint32_t length);
  void endLine(std::uint32_t end);
  void abandon();

  MarkupScanner scanner_;
  TokenNode root_;
  TokenCursor cursor_;
  TokenNode* current_;
  const char* text_;
  std::uint32_t length_;
  std::uint32_t last_token_end_ = 0;
  std::uint32_t line_start_ = 0;
  std::uint32_t longest_line_ = 0;
  std::uint32_t line_count_ = 1;
  bool abandoned_ = false;
};
