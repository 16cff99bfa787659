// OldStyleSearchWalker: the Find dialog's search ("*old-style-regexp*" with
// pattern matching on, "*old-style-text*" with it off): a regular-expression
// search whose Find text may begin with a tag or an entity reference.
//
// A leading start tag adds its element (with the patterns of its
// attributes) as the innermost condition of the find-in chain, so the text
// after the tag is searched only inside such elements; a tag with nothing
// after it searches for the element alone.  A leading reference to an
// entity the document defines finds references to that entity.
//
// The replacement of a match is expanded against a copy of the matched
// text (never a cut of the document's text): "&" and backslash-0 for the
// whole match, then the substitutions of the leading tag's attribute
// patterns, then those of the expression's last match.
#pragma once

#include <memory>
#include <string>

#include "document/search/pattern_search_walker.h"

class TagStringParser;

class OldStyleSearchWalker : public PatternSearchWalker {
 public:
  OldStyleSearchWalker(Document* document, bool patternMatching);
  ~OldStyleSearchWalker() override;

  const char* errorMessage() const override;
  long errorOffset() const override;
  std::string expandReplacement(const char* text) override;
  bool isOldStyle() const override { return true; }
  bool setPattern(const char* text) override;
  bool matchAt() override;
  const char* kindName() const override {
    return isPatternMatching() ? "*old-style-regexp*" : "*old-style-text*";
  }

  // Whether the Find text began with a tag (or an entity reference).
  bool hasFindTag() const { return tagLength_ > 0; }
  // The document's id of the entity the Find text named, or -1.
  int entityId() const { return entityId_; }

 private:
  std::unique_ptr<TagStringParser> tag_;
  const char* tagError_ = nullptr;
  long tagErrorOffset_ = -1;
  size_t tagLength_ = 0;
  bool tagInChain_ = false;
  int entityId_ = -1;
};
