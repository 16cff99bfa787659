/*
 * Answers questions about document type tables by element, attribute definition or state number,
 * and turns names into such numbers. Tables arrive through readFromRulesFile or adopt, which drop
 * the attribute name hashes and test the order of the element records; setCaseSensitive drops the
 * hashes too and rechecks the order. Element lookup then searches or walks according to sorted_,
 * while attribute lookup builds its hash table on first use. Numbers outside the tables get a
 * fixed answer such as -1, nullptr or an empty string. installInParser hands the tables to the
 * parser.
 */
#include "sgml/editable_rules.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "libnvlocal/char_tables.h"
#include "sgml/sgml_parser.h"

namespace {

struct PseudoElement {
  int id;
  const char* name;
};
// Searched by name up to ".DEFAULT"; by id through the whole table.
constexpr PseudoElement kPseudoElements[] = {
    {pseudo_element::kComment, ".COMMENT"},          {pseudo_element::kProcessingInstruction, ".PROCINS"},
    {pseudo_element::kMarkedSection, ".MARKSEC"},    {pseudo_element::kEntityReference, ".ENTREF"},
    {pseudo_element::kCharacterReference, ".CHARREF"}, {pseudo_element::kDefault, ".DEFAULT"},
    {pseudo_element::kAny, "*"},
};

// A list holding just its terminator, so that callers of inclusionList can walk the result without
// a null test.
const std::int16_t kNoList[] = {-1};

int compareFolded(const char* a, const char* b) {
  // Bytes are read as unsigned because a plain char above 127 may be negative and would index
  // before the start of the folding table.
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    unsigned char x = xml_upper_table[*p];
    unsigned char y = xml_upper_table[*q];
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// Both branches give exactly -1, 0 or 1. Every name comparison in this class comes through here,
// so sorting, searching and value matching follow the same case rule.
int compareWithRule(const char* a, const char* b, bool caseSensitive) {
  if (!caseSensitive) return compareFolded(a, b);
  int order = std::strcmp(a, b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool inRange(int i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) < size; }

}  // namespace

// ---- pseudo-elements and free functions ----

const char* pseudo_element_by_id(int id) {
  for (const PseudoElement& p : kPseudoElements)
    if (p.id == id) return p.name;
  return nullptr;
}

int pseudo_element_index(const char* name, bool caseSensitive) {
  if (!name) return -1;
  for (const PseudoElement& p : kPseudoElements) {
    if (p.id == pseudo_element::kDefault) break;
    if (compareWithRule(p.name, name, caseSensitive) == 0) return p.id;
  }
  return -1;
}

int element_index_by_name(const EditableRules& rules, const char* name) { return rules.elementIndexByName(name); }

const char* element_name(const EditableRules& rules, int element) { return rules.elementName(element); }

bool is_record_separator_or_space(int c) { return c == '\t' || c == ' ' || c == '\n' || c == '\r'; }

// ---- reading and the case rule ----

EditableRules::~EditableRules() = default;

ObjectBase* EditableRules::clone() { return new EditableRules(*this); }

void EditableRules::readFromRulesFile(ObjectStream& stream) {
  added_.clear();
  forgetNameHashes();
  t_.read(stream);  // checks the tables; empty on failure
  // Must follow the read, since it looks at the new records. It tests them under the case rule in
  // force now, so setting the rule before loading gives the flag its best chance of being true.
  sorted_ = isInNameOrder();
}

void EditableRules::adopt(ElementSection tables) {
  t_ = std::move(tables);
  added_.clear();
  forgetNameHashes();
  sorted_ = isInNameOrder();
}

void EditableRules::setCaseSensitive(bool on) {
  caseSensitive_ = on;
  forgetNameHashes();
  // The flag can be lost here but not regained. Records "a", "B" are in order when case is
  // ignored, but not when it counts (97 against 66), so lookup changes to the linear walk.
  // Switching back keeps the walk, which is slower but finds the same elements.
  sorted_ = sorted_ && isInNameOrder();
}

int EditableRules::compareNames(const char* a, const char* b) const { return compareWithRule(a, b, caseSensitive_); }

bool EditableRules::isInNameOrder() const {
  // Equal neighbours count as ordered, and a table of no or one record is ordered without any
  // comparison.
  for (std::size_t i = 1; i < t_.elements.size(); ++i)
    if (compareNames(t_.elementNames.at(t_.elements[i - 1].name), t_.elementNames.at(t_.elements[i].name)) > 0)
      return false;
  return true;
}

// The accessors below rely on this for their range check. The pointer leads into the element
// vector, so it must not be kept across readFromRulesFile or adopt.
const ElementRecord* EditableRules::record(int element) const {
  return inRange(element, t_.elements.size()) ? &t_.elements[static_cast<std::size_t>(element)] : nullptr;
}

const AttributeDefinition* EditableRules::definition(int d) const {
  return inRange(d, t_.attributes.size()) ? &t_.attributes[static_cast<std::size_t>(d)] : nullptr;
}

// ---- elements ----

int EditableRules::elementIndexByName(const char* name) const {
  if (!name) return -1;
  const auto& records = t_.elements;
  if (sorted_) {
    // lower_bound stops at the first record not below the name, so of several alike names the
    // first wins, just as in the linear walk.
    auto found = std::lower_bound(records.begin(), records.end(), name, [&](const ElementRecord& r, const char* key) {
      return compareNames(t_.elementNames.at(r.name), key) < 0;
    });
    if (found != records.end() && compareNames(t_.elementNames.at(found->name), name) == 0)
      return static_cast<int>(found - records.begin());
  } else {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (compareNames(t_.elementNames.at(records[i].name), name) == 0) return static_cast<int>(i);
  }
  // Reached only when no record matched, so a real element takes precedence over a pseudo-element
  // of the same name.
  return pseudo_element_index(name, caseSensitive_);
}

const char* EditableRules::elementName(int element) const {
  // Negative numbers are looked up among the pseudo-elements; the record table starts at 0.
  if (element < 0) return pseudo_element_by_id(element);
  const ElementRecord* r = record(element);
  return r ? t_.elementNames.at(r->name) : nullptr;
}

int EditableRules::contentType(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->declaredContent : -1;
}

int EditableRules::contentModelStart(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->modelStart : -1;
}

bool EditableRules::startTagOmissible(int element) const {
  const ElementRecord* r = record(element);
  // minimisation holds two separate bits: 1 for the start tag and 2 for the end tag. A value of 3
  // lets both be omitted, 2 only the end tag.
  return r && (r->minimisation & 1) != 0;
}

bool EditableRules::endTagOmissible(int element) const {
  const ElementRecord* r = record(element);
  return r && (r->minimisation & 2) != 0;
}

int EditableRules::inclusionsIndex(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->inclusions : -1;
}

int EditableRules::exclusionsIndex(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->exclusions : -1;
}

const std::int16_t* EditableRules::inclusionList(int element) const {
  int at = inclusionsIndex(element);
  // Lists end with -1 (validated), so a pointer into the table is safe.
  return inRange(at, t_.inclusions.size()) ? &t_.inclusions[static_cast<std::size_t>(at)] : kNoList;
}

const char* EditableRules::elementDescription(int element) const {
  const ElementRecord* r = record(element);
  return r ? t_.descriptions.at(static_cast<std::uint32_t>(r->description)) : "";
}

int EditableRules::attributeStart(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->firstAttribute : -1;
}

int EditableRules::firstAttribute(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->firstAttribute : -1;
}

int EditableRules::attributeCount(int element) const {
  const ElementRecord* r = record(element);
  return r ? r->attributeCount : -1;
}

bool EditableRules::hasRequiredAttributes(int element) const {
  const ElementRecord* r = record(element);
  if (!r || r->attributeCount <= 0) return false;
  // Only the first definition is examined, so the answer depends on the tables carrying the
  // required flag there; a flag on a later definition goes unnoticed.
  const AttributeDefinition* d = definition(r->firstAttribute);
  return d && (d->flags & kAttrRequiredFlag) != 0;
}

// Folds bytes exactly as compareNames does, so names that compare equal also hash equal. That is
// why a change of the case rule has to discard the slots. The name must not be null.
std::uint32_t EditableRules::nameHash(const char* name) const {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (auto p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    h = (h ^ (caseSensitive_ ? *p : xml_upper_table[*p])) * 16777619u;
  return h;
}

namespace {
// Mixing in the element number spreads an attribute name shared by many elements over different
// starting slots. The mask works as a remainder only because the slot count is a power of two.
std::size_t attribute_slot(int element, std::uint32_t name_hash, std::size_t mask) {
  return (name_hash ^ (static_cast<std::uint32_t>(element) * 0x9E3779B9u)) & mask;
}
}  // namespace

void EditableRules::hashAttributeNames() const {
  std::size_t entries = 0;
  for (const ElementRecord& r : t_.elements) entries += static_cast<std::size_t>(std::max<int>(r.attributeCount, 0));
  // The count doubles from 16 until it is at least twice the number of attributes: 20 attributes
  // need 40, so it goes 16, 32, 64. At least half the slots stay at -1, which ends every probe.
  // Even with no attributes there are 16 slots, so an empty vector means only that the table has
  // not been built.
  std::size_t slots = 16;
  while (slots < 2 * entries) slots *= 2;
  attributeSlots_.assign(slots, -1);
  // Definitions go in in ascending order, so that a probe meets the first
  // of two alike names first, as a walk of the element's list would.
  for (std::size_t e = 0; e < t_.elements.size(); ++e) {
    const ElementRecord& r = t_.elements[e];
    for (int i = 0; i < r.attributeCount; ++i) {
      const int d = r.firstAttribute + i;
      const char* n = attributeName(d);
      // Leaving out nameless definitions lets attributeIndexByName compare the name of any stored
      // definition without a null test.
      if (!n) continue;
      std::size_t at = attribute_slot(static_cast<int>(e), nameHash(n), slots - 1);
      while (attributeSlots_[at] >= 0) at = (at + 1) & (slots - 1);
      attributeSlots_[at] = d;
    }
  }
}

int EditableRules::attributeIndexByName(int element, const char* name) const {
  const ElementRecord* r = record(element);
  if (!r || !name || r->attributeCount <= 0) return -1;
  if (attributeSlots_.empty()) hashAttributeNames();
  const std::size_t mask = attributeSlots_.size() - 1;
  // Linear probing, wrapping at the end of the table. A free slot proves the name absent, because
  // insertion would have used it.
  for (std::size_t at = attribute_slot(element, nameHash(name), mask);; at = (at + 1) & mask) {
    const int d = attributeSlots_[at];
    if (d < 0) return -1;
    // A slot may hold a definition of another element whose probe ran through here. It is passed
    // over rather than ending the search.
    if (d < r->firstAttribute || d >= r->firstAttribute + r->attributeCount) continue;
    if (compareNames(attributeName(d), name) == 0) return d;
  }
}

// ---- attribute definitions ----

const char* EditableRules::attributeName(int d) const {
  const AttributeDefinition* a = definition(d);
  return a ? t_.attributeNames.at(static_cast<std::uint32_t>(a->name)) : nullptr;
}

int EditableRules::attributeDeclaredValue(int d) const {
  const AttributeDefinition* a = definition(d);
  return a ? a->declaredValue : -1;
}

int EditableRules::attributeDefaultKind(int d) const {
  const AttributeDefinition* a = definition(d);
  return a ? a->defaultKind : -1;
}

int EditableRules::attributeValueCount(int d) const {
  const AttributeDefinition* a = definition(d);
  return a ? a->valueCount : -1;
}

const char* EditableRules::attributeDefault(int d) const {
  const AttributeDefinition* a = definition(d);
  // nullptr means there is no default text, which callers can tell apart from a default that is an
  // empty string.
  if (!a || !a->hasDefaultText() || !t_.defaultValues.contains(a->defaultValue)) return nullptr;
  return t_.defaultValues.at(a->defaultValue);
}

const char* EditableRules::attributeValue(int d, int n) const {
  const AttributeDefinition* a = definition(d);
  if (!a || n < 0 || n >= a->valueCount || !t_.enumeratedValues.holdsStrings(a->firstValue, a->valueCount))
    return nullptr;
  auto offset = static_cast<std::uint32_t>(a->firstValue);
  // Values lie one after another, each with its closing zero, so value n is reached by stepping
  // over n strings. For "left", "right", "center" and n = 2 the offset grows by 5 and then 6, to
  // firstValue + 11. holdsStrings is asked about the whole list before this walk starts.
  for (int i = 0; i < n; ++i) offset += static_cast<std::uint32_t>(std::strlen(t_.enumeratedValues.at(offset))) + 1;
  return t_.enumeratedValues.at(offset);
}

int EditableRules::attributeValueIndex(int d, const char* value) const {
  if (!value) return -1;
  // For an unknown definition the count is -1, so the loop does not run and the answer is -1. Each
  // attributeValue call walks from the first value again, so the cost grows with the square of the
  // list length.
  for (int n = 0, count = attributeValueCount(d); n < count; ++n) {
    const char* v = attributeValue(d, n);
    if (v && compareNames(v, value) == 0) return n;
  }
  return -1;
}

const char* EditableRules::attributeHelp(int d) const {
  // helpIds is indexed by definition number, in step with the attribute table.
  if (!t_.hasHelp || !inRange(d, t_.helpIds.size())) return "";
  return t_.helpStrings.at(static_cast<std::uint32_t>(t_.helpIds[static_cast<std::size_t>(d)]));
}

// ---- automata ----

int EditableRules::stateFirstTransition(int state) const {
  return inRange(state, t_.states.size()) ? t_.states[static_cast<std::size_t>(state)].firstTransition : -1;
}

int EditableRules::stateKind(int state) const {
  // A negative state, such as the -1 that contentModelStart gives for an unknown element, answers
  // 3, while a state past the end answers 0.
  if (state < 0) return 3;
  return inRange(state, t_.states.size()) ? t_.states[static_cast<std::size_t>(state)].kind : 0;
}

int EditableRules::stateRequiredTransitions(int state) const {
  return inRange(state, t_.states.size()) ? t_.states[static_cast<std::size_t>(state)].required : -1;
}

int EditableRules::transitionTag(int transition) const {
  return inRange(transition, t_.transitions.size()) ? t_.transitions[static_cast<std::size_t>(transition)].tag : -1;
}

int EditableRules::transitionTarget(int transition) const {
  return inRange(transition, t_.transitions.size()) ? t_.transitions[static_cast<std::size_t>(transition)].target
                                                    : -1;
}

// An index outside the table reads as -1 instead of touching memory beyond it.
int EditableRules::tagGroupEntry(int index) const {
  return inRange(index, t_.tagGroups.size()) ? t_.tagGroups[static_cast<std::size_t>(index)] : -1;
}

// ---- parser ----

void EditableRules::installInParser() const {
  // The parser's binary search orders names its own way; hand over the
  // sorted flag only when the records are in that order as well.
  bool parserOrder = sorted_;
  // Only a record that belongs before its predecessor clears the flag, so alike names are
  // accepted. When sorted_ is already false the loop is skipped and false is handed over, even if
  // the records happen to suit the parser's order.
  for (std::size_t i = 1; parserOrder && i < t_.elements.size(); ++i)
    parserOrder = !ParserRules::nameBefore(t_.elementNames.at(t_.elements[i].name),
                                           t_.elementNames.at(t_.elements[i - 1].name));
  sgml_parser().rules().install(t_, parserOrder);
}
