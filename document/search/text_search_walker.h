// TextSearchWalker: the "text" search kind, a plain text compared with the
// document as it reads, across node boundaries.
//
// A comparison starts in the text of one node and, when that text ends
// before the find text does, goes on through the following siblings: an
// entity reference supplies its replacement text (which must be matched
// whole), a character reference its character, an element or other
// text-holding node its whole content, an affix nothing (passed over); an
// invisible node or one without text makes the attempt fail.  A match
// starts and ends at positions of the node where it began, so it never
// starts or ends inside a sibling.  A match starting right at a reference
// must not be that reference alone (the reference is no text of the node).
//
// Case is compared exactly or folded (code page 1252 letters), as
// isReady chose from the case rule.
#pragma once

#include <string>

#include "document/search/search_walker.h"

class TextSearchWalker : public SearchWalker {
 public:
  explicit TextSearchWalker(Document* document) : SearchWalker(document) {}

  bool setPattern(const char* text) override;
  // The selection's text, with the replacement text of each internal entity
  // reference and the character of each character reference; false when
  // that is empty.
  bool useSelectionAsTemplate(const DocLocation& selection) override;
  bool matchAt() override;
  bool isReady() override;
  const char* kindName() const override { return "text"; }

 private:
  bool same(const char* text, size_t at, size_t n) const;
  bool supply(const DocNode* sibling, size_t& at) const;
  bool matchFrom(const DocNode* node, uint32_t position, uint32_t segmentEnd, uint32_t& matchEnd) const;
  bool wordBounded(const DocNode* node, uint32_t from, uint32_t to) const;

  std::string text_;
  bool exact_ = false;
};

// The code page 1252 letter folded to lower case.
unsigned char fold_cp1252(unsigned char c);
