/*
 * Compiles attribute values into regular expressions and uses them to test, fill in and rewrite.
 * The case rule is fixed when a pattern is added, so setCaseSensitive() affects only patterns
 * added after it. Each RegExp remembers its last match, which ties two const methods together:
 * substituteAll() builds on the matches that matchesAll() left behind.
 */
#include "document/build/attribute_pattern_list.h"

#include <cstring>

#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "libnvlocal/reg_exp.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_declaration.h"

namespace {
// Declared-value kinds that decide an item's case rule.
constexpr int kCharacterData = 0;
constexpr int kEntityName = 1;
constexpr int kEntityNames = 2;
}  // namespace

AttributePatternList::AttributePatternList(Document* document, int element)
    : document_(document), element_(element) {}

AttributePatternList::~AttributePatternList() = default;

bool AttributePatternList::ignoresCase(int attribute) const {
  const EditableRules* rules = document_ ? document_->elementRules() : nullptr;
  // Without a document or rules the attribute counts as character data, so the list's own case
  // setting decides.
  int kind = rules ? rules->attributeDeclaredValue(attribute) : kCharacterData;
  if (kind == kCharacterData) return !caseSensitive_;
  if (!document_) return false;
  const SgmlDeclRecord& declaration = document_->sgmlDeclaration().record();
  if (kind == kEntityName || kind == kEntityNames) return declaration.namecaseEntity != 0;
  return declaration.namecaseGeneral != 0;
}

bool AttributePatternList::addPattern(int attribute, const char* text, bool patternMatching) {
  // Cleared on each call, so a pattern that compiles also wipes the error of an earlier one.
  failed_.reset();
  auto pattern = std::make_unique<RegExp>(nullptr);
  // The options are set before setPattern(), which compiles under them.
  pattern->ignore_case = ignoresCase(attribute);
  pattern->pattern_syntax = patternMatching;
  // A literal text keeps no anchors: the whole value is compared anyway.
  pattern->literal_anchors = false;
  const char* source = text ? text : "";
  // The empty text compiles to no program; it still stands for the empty
  // value.
  if (pattern->setPattern(source, 1) == 0 && *source) {
    failed_ = std::move(pattern);
    return false;
  }
  // A second pattern for the same attribute is added, not exchanged: matchesAll() then needs both
  // to match, applyAll() sets the later text last, and textPatternSource() answers the first.
  items_.push_back(Item{attribute, std::move(pattern)});
  return true;
}

const char* AttributePatternList::errorMessage() const { return failed_ ? failed_->errorMessage() : nullptr; }

long AttributePatternList::errorOffset() const { return failed_ ? failed_->errorPosition() : -1; }

const char* AttributePatternList::textAt(size_t i) const {
  const char* text = items_[i].pattern->pattern();
  return text ? text : "";
}

bool AttributePatternList::matchesAll(const ElementNode& element) const {
  const EditableRules* rules = document_ ? document_->elementRules() : nullptr;
  // Attributes cannot be looked up without rules, so only a list without conditions matches.
  if (!rules) return items_.empty();
  BuilderAttributeRules attributes(*rules);
  for (const Item& item : items_) {
    const char* value = element.specifiedValue(item.attribute, attributes);
    // An attribute with no specified value fails even an empty condition; that one needs a value
    // that is present and empty.
    if (!value) return false;
    const char* text = item.pattern->pattern();
    if (!text || !*text) {
      if (*value) return false;
      continue;
    }
    long start = 0;
    long end = 0;
    if (!item.pattern->match(value, &start, &end, true, true)) return false;
    // A match inside the value is not enough: "ab" found in "abc" spans 0 to 2, but the length is
    // 3, so the element is refused.
    if (start != 0 || end != static_cast<long>(std::strlen(value))) return false;
  }
  return true;
}

void AttributePatternList::applyAll(ElementNode& element, const AttributeRules& rules) const {
  // The source text is set as it stands, even for an item compiled with pattern matching.
  for (size_t i = 0; i < items_.size(); ++i) element.setAttributeByIndex(items_[i].attribute, rules, textAt(i));
}

std::string AttributePatternList::substituteAll(const std::string& text) const {
  std::string out = text;
  // Each item works on the result of the one before, so the order of adding matters and later
  // items see text that earlier ones put in.
  for (const Item& item : items_) out = item.pattern->substitute(out.c_str(), true);
  return out;
}

const char* AttributePatternList::textPatternSource(int attribute) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].attribute == attribute) return textAt(i);
  return nullptr;
}
