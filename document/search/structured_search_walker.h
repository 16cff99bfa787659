// StructuredSearchWalker: the "sgml" search kind, structure found by
// example.  The example (typed markup, or a copy of a selection) becomes a
// template document of the searched document's rules; every text of the
// template becomes a regular expression and every element with attributes
// an AttributePatternList, and a match is a run of sibling nodes of the
// same shape whose texts and attribute values match those patterns.
//
// Each template node has a record with two text patterns, either possibly
// missing: its own text up to its first child, and the text that follows
// it in its parent up to the next sibling.  The template root's own text
// is the leading pattern (text typed before the first tag) and its last
// child's following text the trailing pattern (text after the last tag).
//
// Typed text is anchored where it meets a tag ("$" before "<", "^" after
// ">"), so it must fill its place between the tags; where nothing is typed
// between two tags no anchors go in, and the document's text there is free.  Texts are matched on
// copies: the document is never written to.  The texts each pattern last
// matched are kept in the records, since the replacement expands against
// those matches.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "document/search/search_walker.h"

class AttributePatternList;
class RegExp;

class StructuredSearchWalker : public SearchWalker {
 public:
  explicit StructuredSearchWalker(Document* document);
  ~StructuredSearchWalker() override;

  const char* errorMessage() const override;
  long errorOffset() const override { return -1; }
  std::string expandReplacement(const char* text) override;
  bool setPattern(const char* text) override;
  bool useSelectionAsTemplate(const DocLocation& selection) override;
  bool matchAt() override;
  bool isReady() override { return template_ != nullptr && compiled_; }
  bool isPatternMatching() const override { return patternMatching_; }
  const char* kindName() const override { return "sgml"; }

  void setPatternMatching(bool on) { patternMatching_ = on; }
  Document* templateDocument() const { return template_.get(); }

 private:
  struct Pattern;
  struct Record;

  void dropTemplate();
  bool compileTemplate();
  bool compileText(const std::string& text, std::unique_ptr<Pattern>& out);
  bool nodesMatch(const DocNode* pattern, const DocNode* node, bool checkFollowing);
  bool sequencesMatch(const DocNode* pattern, const DocNode* node);
  bool textMatches(Pattern* pattern, const DocNode* node, uint32_t from, uint32_t to, bool endIsEnd,
                   long* start = nullptr, long* end = nullptr);
  void anchorSelectedTexts(DocNode* node, bool isRoot);
  Record* recordOf(const DocNode* node);
  std::string substituteThrough(const std::string& text);

  std::unique_ptr<Document> template_;
  std::map<const DocNode*, std::unique_ptr<Record>> records_;
  std::unique_ptr<RegExp> failedText_;
  std::unique_ptr<AttributePatternList> failedAttributes_;
  Pattern* leading_ = nullptr;
  Pattern* trailing_ = nullptr;
  bool patternMatching_ = true;
  bool compiled_ = false;
};

// A typed structure example made ready for parsing: text anchored where it
// meets a tag, backslashes and anchors resolved by the pattern-matching rule.
std::string convert_typed_example(const std::string& text, bool patternMatching);
// A text of a selected template made into a pattern (no anchors at tags).
std::string convert_selected_text(const std::string& text, bool patternMatching);
