// SearchWalker: a document location that knows what it looks for and how
// to move to the next occurrence: the base of the text, regular-expression,
// old-style and structure searches.
//
// findNext searches from the walker's range (forward from its end,
// backward from its start) through the rest of its node, then upward
// through each ancestor, entering visible text-holding children on the
// way; with wrap on it restarts at the other end of the document and stops
// at the place it began.  A kind only says how a match is tried at one
// place (matchAt): the walker's range is then (node, place, end of the
// searched range), and on success the range becomes the match.
//
// Invariants:
//  - no search writes into the document: a kind that needs a text to end
//    at the range end works on a copy of that stretch;
//  - the find-in chain, when there is one, is positioned for the node being
//    searched: reset on the node a search starts in, stepped on entering
//    and leaving children; a text is tried only where every condition of
//    the chain holds (the place lies inside matching elements, in order);
//  - affix nodes (the prefix and suffix texts display options add) are
//    never part of a range: a search neither starts nor ends inside them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "document/tree/find_walker.h"

class Document;
class DocNode;
class TagStringParser;
class TextTokenizer;

class SearchWalker : public FindWalker {
 public:
  explicit SearchWalker(Document* document);
  ~SearchWalker() override;
  SearchWalker(const SearchWalker&) = delete;
  SearchWalker& operator=(const SearchWalker&) = delete;

  // ---- what each kind provides, in slot order ----
  // The last setup error (the find-in chain's by default) and its offset.
  virtual const char* errorMessage() const;
  virtual long errorOffset() const;
  // The search; true when found, the walker's range being the match.
  virtual bool findNext();
  // The replacement text for the current match (default: the text as it is).
  virtual std::string expandReplacement(const char* text);
  virtual bool isOldStyle() const { return false; }
  // Prepares the matcher from a text; false on an error.
  virtual bool setPattern(const char* text) = 0;
  // Prepares the matcher from a document range; false when it cannot.
  virtual bool useSelectionAsTemplate(const DocLocation& selection) = 0;
  // Tries a match at the start of the walker's range within its node; on
  // success the range becomes the match.
  virtual bool matchAt() = 0;
  // Whether there is something to search for.
  virtual bool isReady() { return true; }
  virtual bool isPatternMatching() const { return false; }
  // The script symbol of the kind.
  virtual const char* kindName() const = 0;

  // FindWalker.
  bool searchesForward() const override { return forward_; }
  bool replacementFor(const char* text, std::string& out) override;

  // A non-empty text is handed to setPattern and kept when accepted; an
  // empty or missing one is accepted only when the find-in chain holds an
  // element condition, and then searches for that element alone.
  bool setFindText(const char* text);
  // Parses the text as a chain of start tags; false on an error
  // (errorMessage, errorOffset).  An empty text clears the chain.
  bool setFindInText(const char* text);
  // Whole words through the application's text tokenizer.
  void setWholeWords(bool on);

  void setWrap(bool on) { wrap_ = on; }
  void setForward(bool on) { forward_ = on; }
  void setCaseSensitive(bool on) { caseSensitive_ = on; }
  void setUsed(bool on) { used_ = on; }

  Document* document() const { return document_; }
  const char* findText() const { return findText_ ? findText_->c_str() : nullptr; }
  const char* findInText() const { return findInText_ ? findInText_->c_str() : nullptr; }
  bool wrap() const { return wrap_; }
  bool forward() const { return forward_; }
  bool caseSensitive() const { return caseSensitive_; }
  bool wholeWords() const { return words_ != nullptr; }
  bool emptyMatch() const { return emptyMatch_; }
  bool used() const { return used_; }
  bool templateOnly() const { return templateOnly_; }

 protected:
  // The tokenizer whole-word matches ask, or null.
  const TextTokenizer* words() const { return words_; }
  TagStringParser* findInChain() const { return findIn_.get(); }
  // Makes the chain when there is none yet (a kind adds conditions to it).
  TagStringParser& ensureFindInChain();
  void setTemplateOnly(bool on) { templateOnly_ = on; }
  // Whether the position is the start of a text segment of the node: its
  // start, or right after a child (always so in a document without rules).
  bool isSegmentStart(const DocNode* node, uint32_t position) const;

 private:
  bool searchFrom(DocNode* node, uint32_t from, uint32_t to);
  bool searchRange(DocNode* node, uint32_t from, uint32_t to);
  bool searchRangeForward(DocNode* node, uint32_t from, uint32_t to);
  bool searchRangeBackward(DocNode* node, uint32_t from, uint32_t to);
  bool searchChild(DocNode* child);
  bool tryText(DocNode* node, uint32_t from, uint32_t to);
  bool chainSatisfied() const;
  // The range holds a match: false (and the search stops) when a wrapped
  // search has come round to where it began.
  bool accept();
  void moveToWordBoundary(DocNode* node, uint32_t& from, uint32_t& to) const;

  Document* document_;
  std::optional<std::string> findText_;
  std::optional<std::string> findInText_;
  const TextTokenizer* words_ = nullptr;
  std::unique_ptr<TagStringParser> findIn_;
  const char* chainError_ = nullptr;
  long chainErrorOffset_ = -1;
  bool wrap_ = true;
  bool forward_ = true;
  bool caseSensitive_ = false;
  bool emptyMatch_ = false;
  bool used_ = false;
  bool templateOnly_ = false;
  // A wrapped search: the place it began and whether it has come round.
  bool passedStart_ = false;
  bool stop_ = false;
  DocNode* startNode_ = nullptr;
  uint32_t startOffset_ = 0;
};

// The range of a node that a search covers: its whole content without a
// prefix affix at its start and a suffix affix at its end.
void search_range_of(const DocNode* node, uint32_t& from, uint32_t& to);
// The replacement template with "&" and backslash-0 standing for the whole
// match (its backslashes doubled, so that later substitutions keep them);
// other backslash pairs stay as written for the substitutions after.
std::string expand_match_references(const char* tmpl, const std::string& matched);
// Whether the node is an affix (kind 14).
bool is_affix_node(const DocNode* node);
