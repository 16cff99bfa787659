/*
 * Finds a plain string in text where each child node takes up one NUL byte at its index in the
 * parent's text. setPattern or useSelectionAsTemplate stores the find text, and isReady then
 * copies the case rule into exact_, so it has to run before matchAt for that rule to count.
 * matchAt tries start positions up to the first child, and matchFrom compares the node's own text
 * and hands each child it meets to supply, which recurses into nested content. The count of
 * find-text bytes matched so far passes between them as `at`. Selections and search_text_of_range
 * share collect_text, which flattens the same structure into a string.
 */
#include "document/search/text_search_walker.h"

#include <algorithm>
#include <cstring>

#include "document/search/search_node_path.h"
#include "document/tree/doc_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/text_tokenizer.h"

unsigned char fold_cp1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Capitals sit 32 below their small letters here too, so 0xC0 gives 0xE0. 0xD7 is the
  // multiplication sign and would otherwise turn into the division sign, 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

namespace {

bool is_structural(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Comment: case NodeKind::ProcessingInstruction: case NodeKind::PlainElement: case NodeKind::Element: case NodeKind::MarkedSection: case NodeKind::TablePart: return true;
    default: return false;
  }
}

// The cast is unchecked, so callers test hasText first; matchAt does it for matchFrom and
// wordBounded.
const char* text_of(const DocNode* node) { return static_cast<const TextNode*>(node)->text().data(); }

// The character a reference stands for, or -1 when it has none in the code
// page.
int reference_char(const CharRefNode* ref) { return ref->code() <= 0xFF ? static_cast<int>(ref->code()) : -1; }

void collect_text(const DocNode* node, uint32_t from, uint32_t to, std::string& out) {
  if (!node->hasText()) return;
  const char* text = text_of(node);
  to = std::min(to, node->length());
  // The child cursor only moves forward along with i, so the children are walked once however many
  // NULs the range holds.
  const DocNode* child = node->childAtOrAfter(from);
  for (uint32_t i = from; i < to; ++i) {
    if (text[i] != '\0') {
      out.push_back(text[i]);
      continue;
    }
    while (child && child->index() < i) child = child->next();
    // A NUL without a child at its index adds nothing to the result, and neither does an affix.
    if (!child || child->index() != i || child->nodeKind() == NodeKind::Affix) continue;
    if (child->nodeKind() == NodeKind::EntityRef) {
      if (const char* r = static_cast<const EntityRefNode*>(child)->replacementText()) out += r;
    } else if (child->nodeKind() == NodeKind::CharRef) {
      const int c = reference_char(static_cast<const CharRefNode*>(child));
      if (c > 0) out.push_back(static_cast<char>(c));
    } else {
      collect_text(child, 0, child->length(), out);
    }
  }
}

}  // namespace

std::string search_text_of_range(const DocNode* node, uint32_t from, uint32_t to) {
  std::string out;
  if (node) collect_text(node, from, to, out);
  return out;
}

bool TextSearchWalker::setPattern(const char* text) {
  text_ = text ? text : "";
  return true;
}

bool TextSearchWalker::isReady() {
  exact_ = caseSensitive();
  return !text_.empty() || templateOnly();
}

bool TextSearchWalker::useSelectionAsTemplate(const DocLocation& selection) {
  std::string text;
  if (selection.node()) collect_text(selection.node(), selection.start(), selection.end(), text);
  // An empty result leaves the earlier find text in place.
  if (text.empty()) return false;
  text_ = text;
  return true;
}

// Callers keep at + n within the find text; n may be 0, which counts as equal.
bool TextSearchWalker::same(const char* text, size_t at, size_t n) const {
  if (exact_) return std::memcmp(text, text_.data() + at, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (fold_cp1252(static_cast<unsigned char>(text[i])) != fold_cp1252(static_cast<unsigned char>(text_[at + i])))
      return false;
  return true;
}

// What the sibling supplies of the find text from `at`; false when the
// attempt fails there.
bool TextSearchWalker::supply(const DocNode* sibling, size_t& at) const {
  if (sibling->nodeKind() == NodeKind::Affix) return true;
  if (!sibling->isVisible()) return false;
  if (sibling->nodeKind() == NodeKind::EntityRef) {
    const char* r = static_cast<const EntityRefNode*>(sibling)->replacementText();
    if (!r) return false;
    const size_t n = std::strlen(r);
    // `at` never exceeds the find text's size, so the subtraction cannot wrap.
    if (n > text_.size() - at || !same(r, at, n)) return false;
    at += n;
    return true;
  }
  if (sibling->nodeKind() == NodeKind::CharRef) {
    const int c = reference_char(static_cast<const CharRefNode*>(sibling));
    const char ch = static_cast<char>(c);
    if (c <= 0 || at >= text_.size() || !same(&ch, at, 1)) return false;
    ++at;
    return true;
  }
  if (!sibling->hasText()) return false;
  const char* text = text_of(sibling);
  const DocNode* child = sibling->firstChild();
  for (uint32_t i = 0; i < sibling->length(); ++i) {
    if (text[i] != '\0') {
      // The find text running out inside the sibling is a failure, because a match may not end
      // there. With "ab" left to find, an element holding "abc" fails at "c".
      if (at >= text_.size() || !same(text + i, at, 1)) return false;
      ++at;
      continue;
    }
    while (child && child->index() < i) child = child->next();
    if (!child || child->index() != i) continue;
    if (!supply(child, at)) return false;
  }
  return true;
}

// Compares from `position` of the node; on success `matchEnd` is the
// position after the last character compared.
bool TextSearchWalker::matchFrom(const DocNode* node, uint32_t position, uint32_t segmentEnd,
                                 uint32_t& matchEnd) const {
  const char* text = text_of(node);
  // With own text "ab", a child reference for "x", then "cd", finding "bxc" from position 1 takes
  // "b" here, "x" from supply and "c" after the child, so matchEnd is 4.
  size_t at = std::min<size_t>(segmentEnd - position, text_.size());
  if (!same(text + position, 0, at)) return false;
  matchEnd = position + static_cast<uint32_t>(at);
  if (at == text_.size()) return true;
  // On across the following siblings.
  const DocNode* sibling = node->childAtOrAfter(segmentEnd);
  // The segment may have stopped at the end of the search range instead of at a child, and then
  // there is nothing to go on with.
  if (!sibling || sibling->index() != segmentEnd) return false;
  for (bool first = true; at < text_.size(); first = false) {
    if (!sibling) return false;
    const size_t before = at;
    if (!supply(sibling, at)) return false;
    // A match that starts on a non-structural child needs that child to supply some of the find
    // text but not all of it. At a reference for "A", finding "A" is refused while "AB" can go on
    // into the text behind it.
    if (first && position == segmentEnd && !is_structural(sibling) && (at == before || (before == 0 && at == text_.size())))
      return false;
    const DocNode* next = sibling->next();
    const uint32_t after = sibling->index() + 1;
    const uint32_t afterEnd = next ? next->index() : node->length();
    const size_t n = std::min<size_t>(afterEnd - after, text_.size() - at);
    if (!same(text + after, at, n)) return false;
    at += n;
    matchEnd = after + static_cast<uint32_t>(n);
    sibling = next;
  }
  return true;
}

bool TextSearchWalker::wordBounded(const DocNode* node, uint32_t from, uint32_t to) const {
  const TextTokenizer* tokenizer = words();
  if (!tokenizer) return true;
  const char* text = text_of(node);
  const char* end = text + node->length();
  // Only the node's own neighbouring bytes are looked at, and the node's edges count as word
  // bounds. Finding "cat" in "cats" fails on the "s".
  const bool startOk = from == 0 || !tokenizer->isWordCharAt(text, text + from - 1, end);
  const bool endOk = to >= node->length() || !tokenizer->isWordCharAt(text, text + to, end);
  return startOk && endOk;
}

bool TextSearchWalker::matchAt() {
  DocNode* n = node();
  if (!n || !n->hasText() || text_.empty()) return false;
  const uint32_t from = start();
  const uint32_t rangeEnd = std::min(end(), n->length());
  if (from > rangeEnd) return false;
  const char* text = text_of(n);
  const void* nul = std::memchr(text + from, '\0', rangeEnd - from);
  const uint32_t segmentEnd = nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - text) : rangeEnd;
  // segmentEnd itself is tried as well, so a match can begin at the child there.
  for (uint32_t p = from; p <= segmentEnd; ++p) {
    uint32_t matchEnd = 0;
    if (!matchFrom(n, p, segmentEnd, matchEnd)) continue;
    // A later start could only end at the same place or further on, so the remaining ones are not
    // tried.
    if (matchEnd > rangeEnd) return false;
    if (!wordBounded(n, p, matchEnd)) continue;
    set(p, matchEnd, n);
    return true;
  }
  return false;
}
