// PatternSearchWalker: the "regexp" search kind, a RegExp tried on the text
// of one node from the walker's range start up to the next child or the
// range end.
//
// The stretch tried is copied out of the node first, since the expression
// engine reads a NUL-terminated text and the document's text must stay as
// it is; the copy is kept until the next try, because the engine's last
// match (which the replacement expands) points into it.  "^" matches at
// the copy's start only when that is the start of a text segment (the
// node's start or right after a child); "$" always matches at its end.
#pragma once

#include <string>

#include "document/search/search_walker.h"
#include "libnvlocal/reg_exp.h"

class PatternSearchWalker : public SearchWalker {
 public:
  explicit PatternSearchWalker(Document* document);

  // The pattern's compile error, else the find-in chain's.
  const char* errorMessage() const override;
  long errorOffset() const override;
  bool setPattern(const char* text) override;
  // Compiles the selection's text (children left out) literally; false for
  // an empty selection.
  bool useSelectionAsTemplate(const DocLocation& selection) override;
  bool matchAt() override;
  bool isPatternMatching() const override { return regexp_.pattern_syntax; }
  const char* kindName() const override { return "regexp"; }

  // On: full regular-expression syntax; off: the text matched literally.
  void setPatternMatching(bool on) { regexp_.pattern_syntax = on; }
  RegExp& regexp() { return regexp_; }
  const RegExp& regexp() const { return regexp_; }
  // The text the last match was found in (the engine's groups point into it).
  const std::string& triedText() const { return tried_; }
  // Offset in the node of the tried text's first character.
  uint32_t triedOffset() const { return triedOffset_; }

 protected:
  // Sets the case rule and the word tokenizer, then compiles.
  bool compile(const char* text);
  // Runs the expression again over a copy of the current range alone, so
  // that its last match (and triedText) is the walker's match, whichever
  // try found it; false when it no longer matches.
  bool rematchCurrent();

 private:
  void prepareOptions();

  RegExp regexp_;
  std::string tried_;
  uint32_t triedOffset_ = 0;
  bool compileFailed_ = false;
};

// The characters of the node's text in [from, to), children left out.
std::string node_text_between(const DocNode* node, uint32_t from, uint32_t to);
