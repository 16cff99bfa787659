/*
 * Runs a regular expression over a copied stretch of one node's text and turns the offsets found
 * back into node positions. setPattern() and useSelectionAsTemplate() both go through compile(),
 * and matchAt() then tries the range the base class holds. The case and word options are set again
 * before each match, so a change made after compiling still reaches the engine.
 */
#include "document/search/pattern_search_walker.h"

#include <algorithm>
#include <cstring>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/text_tokenizer.h"

std::string node_text_between(const DocNode* node, uint32_t from, uint32_t to) {
  std::string out;
  if (!node || !node->hasText()) return out;
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  to = std::min(to, text.length());
  // A child holds a NUL position in the text, so "ab", a child and "cd" taken from 1 to 5 give
  // "bcd".
  for (uint32_t i = from; i < to; ++i)
    if (text.at(i) != '\0') out.push_back(text.at(i));
  return out;
}

PatternSearchWalker::PatternSearchWalker(Document* document) : SearchWalker(document), regexp_(nullptr) {}

const char* PatternSearchWalker::errorMessage() const {
  if (compileFailed_ && regexp_.errorMessage()) return regexp_.errorMessage();
  return SearchWalker::errorMessage();
}

long PatternSearchWalker::errorOffset() const {
  if (compileFailed_ && regexp_.errorMessage()) return regexp_.errorPosition();
  return SearchWalker::errorOffset();
}

void PatternSearchWalker::prepareOptions() {
  regexp_.ignore_case = !caseSensitive();
  regexp_.words = words();
}

bool PatternSearchWalker::compile(const char* text) {
  prepareOptions();
  // The engine answers 0 for a bad pattern; the flag lets errorMessage() and errorOffset() prefer
  // its report to the base class's.
  compileFailed_ = regexp_.setPattern(text, 1) == 0;
  return !compileFailed_;
}

bool PatternSearchWalker::setPattern(const char* text) { return compile(text); }

bool PatternSearchWalker::useSelectionAsTemplate(const DocLocation& selection) {
  const std::string text = node_text_between(selection.node(), selection.start(), selection.end());
  if (text.empty()) return false;
  // This stays off afterwards, so isPatternMatching() is false until pattern matching is set on
  // again.
  regexp_.pattern_syntax = false;
  return compile(text.c_str());
}

bool PatternSearchWalker::matchAt() {
  DocNode* n = node();
  if (!n || !n->hasText()) return false;
  const CountedString& string = static_cast<const TextNode*>(n)->text();
  const char* text = string.data();
  const uint32_t from = start();
  const uint32_t limit = std::min(end(), string.length());
  if (from > limit) return false;
  const void* nul = std::memchr(text + from, '\0', limit - from);
  const uint32_t segEnd = nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - text) : limit;
  tried_.assign(text + from, segEnd - from);
  prepareOptions();
  // Whole words: the copy does not show the character before its start, so
  // a match at the copy's start inside a word is passed over.
  const bool insideWord = words() && from > 0 && text[from - 1] != '\0' &&
                          words()->isWordCharAt(text, text + from - 1, text + segEnd);
  // With whole words on, finding "cat" in "concat cat" from 3 first matches inside "concat" and is
  // passed over. At skip 1 the copy reads "at cat", the match is 3 to 6, and adding 3 + 1 gives 7
  // to 10 in the node.
  for (uint32_t skip = 0; skip <= tried_.size(); ++skip) {
    long s = 0;
    long e = 0;
    // After a skip the text begins inside the segment, so "^" must not match there.
    const bool lineStart = skip == 0 && isSegmentStart(n, from);
    if (!regexp_.match(tried_.c_str() + skip, &s, &e, lineStart, true)) return false;
    const bool glued = s == 0 && (skip == 0 ? insideWord : words() && words()->isWordCharAt(text, text + from + skip - 1, text + segEnd));
    if (words() && glued) continue;
    triedOffset_ = from;
    set(from + skip + static_cast<uint32_t>(s), from + skip + static_cast<uint32_t>(e), n);
    return true;
  }
  return false;
}

bool PatternSearchWalker::rematchCurrent() {
  // Replaced before the checks below, so triedText() holds the current range even when this
  // returns false.
  tried_ = node_text_between(node(), start(), end());
  triedOffset_ = start();
  if (!node() || !regexp_.pattern()) return false;
  prepareOptions();
  long s = 0;
  long e = 0;
  return regexp_.match(tried_.c_str(), &s, &e, isSegmentStart(node(), start()), true);
}
