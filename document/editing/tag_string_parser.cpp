/*
 * Parses a typed start tag or entity reference into an item, and matches the collected items
 * against a path of nodes. Items form a list linked both ways, from newest_ back to the oldest; a
 * parse adds to it, and freeItems empties it. Matching runs the other way: current_ starts at the
 * oldest item and moves to the next newer one on a match, so a null current_ after matching means
 * that the whole chain was found. A failed parse answers -1 and leaves its message and offset in
 * the parser.
 */
#include "document/editing/tag_string_parser.h"

#include <cstring>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/tree/reference_nodes.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

bool is_blank(char c) { return is_record_separator_or_space(static_cast<unsigned char>(c)); }

size_t skip_blanks(const char* text, size_t at, size_t end) {
  while (at < end && is_blank(text[at])) ++at;
  return at;
}

// Answers end when the character is missing, which lets callers treat a missing ";" or ">" as
// standing at the end of the text.
size_t find_char(const char* text, size_t from, size_t end, char c) {
  for (size_t i = from; i < end; ++i)
    if (text[i] == c) return i;
  return end;
}

}  // namespace

// ---- items ----

bool TagStringItem::matches(const DocNode* node) const {
  if (!node) return false;
  if (isEntity()) {
    if (node->nodeKind() != NodeKind::EntityRef) return false;
    // A reference that is not local is compared as 0xFFFF, not by its own index.
    uint16_t index = entity_.origin == DeclRef::Local ? static_cast<uint16_t>(entity_.localIndex) : 0xFFFF;
    return static_cast<const EntityRefNode*>(node)->entityId() == index;
  }
  if (node->elementId() != element_) return false;
  // A tag typed without attributes matches any element of its kind.
  if (!patterns_ || patterns_->count() == 0) return true;
  // Guards the cast below: a node without an attribute list is refused before it is treated as an
  // ElementNode.
  if (!node->hasAttributeList()) return false;
  return patterns_->matchesAll(*static_cast<const ElementNode*>(node));
}

void TagStringItem::applyPatterns(ElementNode& element, const AttributeRules& rules) const {
  if (patterns_) patterns_->applyAll(element, rules);
}

std::string TagStringItem::substitute(const std::string& text) const {
  return patterns_ ? patterns_->substituteAll(text) : text;
}

// ---- the list ----

void TagStringParser::freeItems() {
  while (newest_) dropNewest();
  current_ = nullptr;
}

// Needs a list that is not empty. When current_ stood on the dropped item it becomes null, so it
// does not point at freed memory.
void TagStringParser::dropNewest() {
  TagStringItem* item = newest_;
  newest_ = item->older_;
  if (newest_) newest_->newer_ = nullptr;
  if (current_ == item) current_ = nullptr;
  delete item;
}

TagStringItem* TagStringParser::addItem(const std::string& name, bool element) {
  // Held by the unique_ptr until the name is found, so that an unknown or empty name frees the
  // item and leaves the list as it was.
  auto item = std::make_unique<TagStringItem>(document_, name);
  if (element) {
    const EditableRules* rules = document_->elementRules();
    item->element_ = rules && !name.empty() ? rules->elementIndexByName(name.c_str()) : -1;
    if (item->element_ == -1) return nullptr;
  } else {
    if (name.empty()) return nullptr;
    item->entity_ = document_->entities().refByName(name.c_str());
    if (item->entity_.origin == DeclRef::None) return nullptr;
  }
  TagStringItem* added = item.release();
  added->older_ = newest_;
  if (newest_) newest_->newer_ = added;
  newest_ = added;
  // The first item of an empty list becomes current; later ones leave it alone, since matching
  // begins at the oldest.
  if (!current_ && !added->older_) current_ = added;
  return added;
}

int TagStringParser::fail(const char* message, long offset) {
  error_ = message;
  errorOffset_ = offset;
  return -1;
}

bool TagStringParser::attributeError(const char* message, size_t offset) {
  fail(message, static_cast<long>(offset));
  return false;
}

// ---- parsing ----

int TagStringParser::parse(const char* text, bool onlyElements, bool allowTrailing, int* status) {
  // Results: the number of characters used, 0 when there is nothing to parse, or -1 for an error.
  // status drops to 0 just for an error in the attributes, which tells it from a bad name.
  error_ = nullptr;
  errorOffset_ = -1;
  if (status) *status = 1;
  input_ = text ? text : "";
  if (!document_ || !document_->elementRules()) return 0;
  const char* s = input_.c_str();
  size_t n = input_.size();
  if (n == 0) return 0;
  if (s[0] == '&') {
    if (onlyElements) return fail("Only elements allowed", 0);
    size_t semi = find_char(s, 1, n, ';');
    // The ";" may be left out: "&amp;" answers 5 and "&amp" answers 4, both with the name "amp".
    // "&amp;x" fails at offset 4.
    if (semi < n && semi + 1 < n) return fail("Entity name cannot be followed by text", static_cast<long>(semi));
    if (!addItem(std::string(s + 1, semi - 1), false)) return fail("Invalid entity name", 1);
    return static_cast<int>(semi < n ? semi + 1 : n);
  }
  if (s[0] != '<') {
    // Plain text is not an error unless elements are required; even then, blanks alone answer 0,
    // while " x" fails at offset 1.
    if (!onlyElements) return 0;
    size_t first = skip_blanks(s, 0, n);
    if (first == n) return 0;
    return fail("Only elements allowed", static_cast<long>(first));
  }
  size_t close = find_char(s, 1, n, '>');
  if (close < n && close + 1 < n && !allowTrailing)
    return fail("Element name cannot be followed by text", static_cast<long>(close));
  size_t nameStart = skip_blanks(s, 1, close);
  size_t nameEnd = nameStart;
  while (nameEnd < close && !is_blank(s[nameEnd])) ++nameEnd;
  // The item must be in the list before the attributes are read, because parseAttributes works on
  // newest_.
  if (!addItem(std::string(s + nameStart, nameEnd - nameStart), true))
    return fail("Invalid element name", static_cast<long>(nameStart));
  if (nameEnd < close && !parseAttributes(s, nameEnd, close)) {
    if (status) *status = 0;
    // Takes the item back out, so that a tag with bad attributes leaves nothing to match.
    dropNewest();
    return -1;
  }
  return static_cast<int>(close < n ? close + 1 : n);
}

// Reads name, "=", quoted value, with blanks allowed between them, until the end is reached.
// Offsets in errors count from the start of the whole text.
bool TagStringParser::parseAttributes(const char* s, size_t at, size_t end) {
  TagStringItem* item = newest_;
  const EditableRules* rules = document_->elementRules();
  for (;;) {
    at = skip_blanks(s, at, end);
    if (at >= end) return true;
    size_t nameStart = at;
    while (at < end && !is_blank(s[at]) && s[at] != '=') ++at;
    std::string name(s + nameStart, at - nameStart);
    int attribute = item->element_ >= 0 ? rules->attributeIndexByName(item->element_, name.c_str()) : -1;
    if (attribute < 0) return attributeError("Bad attribute name", nameStart);
    at = skip_blanks(s, at, end);
    if (at >= end || s[at] != '=') return attributeError("Missing =", at);
    at = skip_blanks(s, at + 1, end);
    if (at >= end || (s[at] != '"' && s[at] != '\'')) return attributeError("Missing quote", at);
    size_t valueStart = at + 1;
    // The value ends at the same kind of quote that opened it, so "it's" is a complete value.
    size_t closing = find_char(s, valueStart, end, s[at]);
    if (closing >= end) return attributeError("Missing quote", valueStart);
    // Made at the first attribute, so a tag without any keeps a null list; optionB is read at this
    // moment for all the tag's patterns.
    if (!item->patterns_) {
      item->patterns_ = std::make_unique<AttributePatternList>(document_, item->element_);
      item->patterns_->setCaseSensitive(optionB != 0);
    }
    std::string value(s + valueStart, closing - valueStart);
    if (!item->patterns_->addPattern(attribute, value.c_str(), optionA != 0)) {
      const char* message = item->patterns_->errorMessage();
      return attributeError(message ? message : "Bad attribute value", valueStart);
    }
    at = closing + 1;
  }
}

// ---- chain matching ----

bool TagStringParser::applyToAncestors(const DocNode* node) {
  // Resets the counts and finds the oldest item. An empty list leaves current_ null and so answers
  // true.
  TagStringItem* oldest = newest_;
  for (TagStringItem* i = newest_; i; i = i->older_) {
    i->matchCount_ = 0;
    oldest = i;
  }
  current_ = oldest;
  std::vector<const DocNode*> chain;
  for (const DocNode* n = node; n; n = n->parent()) chain.push_back(n);
  // Walks from the top down, and nodes that do not match are passed over: items UL, LI are found
  // in BODY, UL, LI. The walk stops once the last item has matched, even above the given node.
  for (auto n = chain.rbegin(); n != chain.rend() && current_; ++n) applyNext(*n);
  return current_ == nullptr;
}

bool TagStringParser::applyNext(const DocNode* node) {
  // With nothing left to match the answer is false, so true marks just the call that completes the
  // chain.
  if (!current_) return false;
  if (current_->matches(node)) {
    ++current_->matchCount_;
    current_ = current_->newer_;
  }
  return current_ == nullptr;
}

bool TagStringParser::unwind(const DocNode* node) {
  // The item matched last is the one before current_, or the newest when the chain is complete.
  // Once its count falls back to 0 it is current again: with UL, LI complete, unwinding the LI
  // makes LI the next to match and answers false.
  TagStringItem* item = current_ ? current_->older_ : newest_;
  if (item && item->matches(node)) {
    --item->matchCount_;
    if (item->matchCount_ == 0) current_ = item;
  }
  return current_ == nullptr;
}
