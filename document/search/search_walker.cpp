/*
 * Runs a search as a walk over ranges and leaves the trying of a match to the kind's matchAt.
 * findNext picks the first range, searchFrom climbs from it to the root, and searchRange and
 * searchChild descend into the content. They share the walker's range, which a try overwrites, the
 * find-in chain, and stop_, which ends the whole recursion once a wrapped search is back where it
 * began. For an empty find text setFindInText has to come before setFindText, because the chain
 * decides whether it is accepted.
 */
#include "document/search/search_walker.h"

#include <algorithm>
#include <cstring>

#include "document/editing/tag_string_parser.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/text_tokenizer.h"

bool is_affix_node(const DocNode* node) { return node && node->nodeKind() == NodeKind::Affix; }

// With a prefix at 0 and a suffix at 6 in a node of length 7 the range is 1 to 6. A lone affix is
// taken as a prefix at index 0 and as a suffix at the last position after other content.
void search_range_of(const DocNode* node, uint32_t& from, uint32_t& to) {
  from = 0;
  to = node->length();
  const DocNode* first = node->firstChild();
  if (is_affix_node(first) && first->index() == 0) from = 1;
  const DocNode* last = node->lastChild();
  if (is_affix_node(last) && last != first && to > 0 && last->index() + 1 == to) to = last->index();
  if (is_affix_node(last) && last == first && last->index() > 0 && last->index() + 1 == to) to = last->index();
  if (to < from) to = from;
}

std::string expand_match_references(const char* tmpl, const std::string& matched) {
  std::string doubled;
  for (char c : matched) {
    if (c == '\\') doubled.push_back('\\');
    doubled.push_back(c);
  }
  std::string out;
  for (const char* p = tmpl ? tmpl : ""; *p; ++p) {
    if (*p == '&') {
      out += doubled;
    } else if (*p == '\\' && p[1] == '0') {
      out += doubled;
      ++p;
    } else if (*p == '\\' && p[1]) {
      // The pair is consumed whole, so a "&" or a second backslash after a backslash does not
      // start a reference.
      out.push_back(*p);
      out.push_back(*++p);
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

SearchWalker::SearchWalker(Document* document)
    : FindWalker(document ? document->root() : nullptr), document_(document) {}

SearchWalker::~SearchWalker() = default;

const char* SearchWalker::errorMessage() const { return chainError_; }

long SearchWalker::errorOffset() const { return chainErrorOffset_; }

std::string SearchWalker::expandReplacement(const char* text) { return text ? text : ""; }

bool SearchWalker::replacementFor(const char* text, std::string& out) {
  out = expandReplacement(text);
  return true;
}

TagStringParser& SearchWalker::ensureFindInChain() {
  if (!findIn_) findIn_ = std::make_unique<TagStringParser>(document_);
  findIn_->optionA = isPatternMatching() ? 1 : 0;
  findIn_->optionB = caseSensitive_ ? 1 : 0;
  return *findIn_;
}

bool SearchWalker::setFindText(const char* text) {
  findText_.reset();
  if (text && *text) {
    templateOnly_ = false;
    if (!setPattern(text)) return false;
    findText_ = text;
    return true;
  }
  bool hasElement = false;
  if (findIn_)
    for (TagStringItem* i = findIn_->newestItem(); i; i = i->older()) hasElement = hasElement || !i->isEntity();
  templateOnly_ = hasElement;
  return hasElement;
}

bool SearchWalker::setFindInText(const char* text) {
  findInText_.reset();
  findIn_.reset();
  chainError_ = nullptr;
  chainErrorOffset_ = -1;
  if (!text || !*text) return true;
  TagStringParser& chain = ensureFindInChain();
  const size_t n = std::strlen(text);
  size_t at = 0;
  while (at < n) {
    while (at < n && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    if (at >= n) break;
    const int read = chain.parse(text + at, true, true);
    if (read < 0) {
      chainError_ = chain.errorMessage();
      // The parser saw the text from "at" on, so its offset is shifted: an error at 3 in a piece
      // starting at 5 is reported as 8.
      chainErrorOffset_ = static_cast<long>(at) + chain.errorOffset();
      findIn_.reset();
      return false;
    }
    // A parse that consumes nothing would otherwise repeat for ever.
    if (read == 0) break;
    at += static_cast<size_t>(read);
  }
  findInText_ = text;
  return true;
}

void SearchWalker::setWholeWords(bool on) {
  static const TextTokenizer fallback;  // where no application runs (tools, tests)
  const TextTokenizer* tokenizer = application_text_tokenizer();
  words_ = on ? (tokenizer ? tokenizer : &fallback) : nullptr;
}

bool SearchWalker::isSegmentStart(const DocNode* node, uint32_t position) const {
  if (document_ && !document_->rules()) return true;
  if (position == 0 || !node->hasText()) return true;
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  if (position > text.length()) return false;
  // A child takes one position in its parent's text, held by a NUL: in "ab", child, "cd" position
  // 3 is a segment start and 4 is not.
  return text.at(position - 1) == '\0';  // right after a child
}

bool SearchWalker::chainSatisfied() const { return !findIn_ || findIn_->atEnd(); }

// ---- findNext ----

bool SearchWalker::findNext() {
  emptyMatch_ = false;
  DocNode* began = node();
  if (!began) return false;
  const uint32_t oldStart = start();
  const uint32_t oldEnd = end();
  passedStart_ = false;
  stop_ = false;
  startNode_ = began;
  startOffset_ = forward_ ? oldEnd : oldStart;
  uint32_t lo = 0;
  uint32_t hi = 0;
  search_range_of(began, lo, hi);
  // With an old range of 4 to 9 the first stretch is 9 to hi forward and lo to 4 backward, which
  // leaves the current match behind.
  uint32_t from = forward_ ? std::max(oldEnd, lo) : lo;
  uint32_t to = forward_ ? hi : std::min(std::max(oldStart, lo), hi);
  if (from > to) from = to;
  moveToWordBoundary(began, from, to);
  bool found = isReady() && searchFrom(began, from, to);
  if (!found && wrap_ && isReady() && !stop_) {
    // Round again from the other end, up to the place the search began.
    passedStart_ = true;
    DocNode* top = began->root();
    search_range_of(top, lo, hi);
    found = searchFrom(top, lo, hi);
  }
  if (!found) {
    set(oldStart, oldEnd, began);
    return false;
  }
  emptyMatch_ = !templateOnly_ && start() == end() && node() == began;
  return true;
}

bool SearchWalker::accept() {
  if (!passedStart_) return true;
  // Forward, the first round covered everything from the start on; backward,
  // everything before it.
  const bool beyond =
      forward_ ? DocNode::comparePositions(node(), start(), startNode_, startOffset_) >= 0
               : DocNode::comparePositions(node(), end(), startNode_, startOffset_) <= 0;
  // Tells the callers to end the search, where a plain false would let them go on to the next
  // child or ancestor.
  if (beyond) stop_ = true;
  return !beyond;
}

bool SearchWalker::searchFrom(DocNode* node, uint32_t from, uint32_t to) {
  if (findIn_) findIn_->applyToAncestors(node);
  for (DocNode* n = node;;) {
    if (searchRange(n, from, to)) return true;
    if (stop_) return false;
    DocNode* parent = n->parent();
    if (!parent) return false;
    // The conditions n met must go before its parent is searched, or text outside n would count as
    // inside it. With n at index 4 the parent is then searched from 5 on, or backward up to 4.
    if (findIn_) findIn_->unwind(n);
    uint32_t lo = 0;
    uint32_t hi = 0;
    search_range_of(parent, lo, hi);
    from = forward_ ? n->index() + 1 : lo;
    to = forward_ ? hi : n->index();
    if (from > to) from = to;
    n = parent;
  }
}

bool SearchWalker::searchRange(DocNode* node, uint32_t from, uint32_t to) {
  return forward_ ? searchRangeForward(node, from, to) : searchRangeBackward(node, from, to);
}

bool SearchWalker::tryText(DocNode* node, uint32_t from, uint32_t to) {
  if (!node->hasText() || !chainSatisfied()) return false;
  set(from, to, node);
  return matchAt();
}

bool SearchWalker::searchRangeForward(DocNode* node, uint32_t from, uint32_t to) {
  uint32_t pos = from;
  DocNode* child = node->childAtOrAfter(from);
  for (;;) {
    // With a child at 3 in the range 0 to 8, the try covers 0 to 8, then the child is entered,
    // then 4 to 8 is tried. The try reaches past the child because a match may span children.
    if (!templateOnly_ && tryText(node, pos, to)) return accept();
    if (!child || child->index() >= to || is_affix_node(child)) return false;
    if (searchChild(child)) return true;
    if (stop_) return false;
    pos = child->index() + 1;
    child = child->next();
  }
}

bool SearchWalker::searchRangeBackward(DocNode* node, uint32_t from, uint32_t to) {
  // Matches are collected forward; the one ending last wins unless a child
  // after it holds a match.
  bool have = false;
  uint32_t bestStart = 0;
  uint32_t bestEnd = 0;
  if (!templateOnly_ && node->hasText() && chainSatisfied()) {
    uint32_t pos = from;
    DocNode* child = node->childAtOrAfter(from);
    while (pos <= to) {
      if (tryText(node, pos, to)) {
        // Strictly greater, so of matches with the same end the first and longest stays: a pattern
        // for a run of letters matches "abc" at 0 to 3, then at 1 to 3, and keeps the first.
        if (!have || end() > bestEnd) {
          have = true;
          bestStart = start();
          bestEnd = end();
        }
        // Going on one past the start finds overlapping matches and also gets past an empty one.
        pos = start() + 1;
        while (child && child->index() < pos) child = child->next();
        continue;
      }
      if (!child || child->index() >= to || is_affix_node(child)) break;
      pos = child->index() + 1;
      child = child->next();
    }
  }
  for (DocNode* child = node->childBefore(to); child && child->index() >= from; child = child->previous()) {
    // A child from bestEnd on lies after the match and is searched first; one before bestEnd is
    // inside or before the match, which therefore wins.
    if (have && child->index() < bestEnd) break;
    if (searchChild(child)) return true;
    if (stop_) return false;
  }
  if (!have) return false;
  set(bestStart, bestEnd, node);
  return accept();
}

bool SearchWalker::searchChild(DocNode* child) {
  if (!child->isVisible() || !child->hasText() || is_affix_node(child)) return false;
  const bool wasComplete = chainSatisfied();
  // Stepped before the content is searched and unwound on the way out even after a hit, so that
  // the chain keeps to the depth of the recursion.
  const bool complete = findIn_ ? (findIn_->applyNext(child) || wasComplete) : true;
  uint32_t lo = 0;
  uint32_t hi = 0;
  search_range_of(child, lo, hi);
  bool found = false;
  // Inside an element that completes the chain already, a nested one that
  // meets the innermost condition completes it again.
  const bool completes =
      complete && (!wasComplete || (findIn_ && findIn_->newestItem() && findIn_->newestItem()->matches(child)));
  if (templateOnly_ && completes) {
    // A search for a tag alone: the empty range at the start of the content.
    set(lo, lo, child);
    found = accept();
  } else {
    found = searchRange(child, lo, hi);
  }
  if (findIn_) findIn_->unwind(child);
  return found;
}

void SearchWalker::moveToWordBoundary(DocNode* node, uint32_t& from, uint32_t& to) const {
  if (!words_ || !node->hasText() || from >= to) return;
  const CountedString& string = static_cast<const TextNode*>(node)->text();
  const char* text = string.data();
  if (forward_) {
    uint32_t segStart = from;
    while (segStart > 0 && text[segStart - 1] != '\0') --segStart;
    uint32_t segEnd = from;
    while (segEnd < to && text[segEnd] != '\0') ++segEnd;
    if (from >= segEnd || words_->isWordStartAt(text + segStart, text + from, text + segEnd)) return;
    // A search starting inside a word must not match its tail: in "foobar baz" a start of 3 moves
    // to 7, or to the segment's end when no word follows.
    const char* next = words_->nextWordStart(text + from, text + segEnd);
    from = next ? static_cast<uint32_t>(next - text) : segEnd;
    return;
  }
  uint32_t segStart = to;
  while (segStart > from && text[segStart - 1] != '\0') --segStart;
  uint32_t segEnd = to;
  while (segEnd < string.length() && text[segEnd] != '\0') ++segEnd;
  if (to <= segStart || words_->isWordEndAt(text + segStart, text + to - 1, text + segEnd)) return;
  const char* previous = words_->previousWordEnd(text + segStart, text + to, text + segEnd);
  // The word's last character is given, hence the + 1: in "foo bar" an end of 5 becomes 3.
  to = previous ? static_cast<uint32_t>(previous - text) + 1 : segStart;
}
