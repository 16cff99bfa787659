/*
 * Turns the #FIXED attribute declarations of a rules file into named sets that point at shared
 * usage records, then serves lookups and reports over them. load has to run first: it reads the
 * set lists found on HTML, then walks the remaining fixed attributes and hands each recognised
 * declaration to declare. The sets hold raw pointers to records owned by three lists, split by
 * kind of extension. The note methods find a record, and the counts kept in the records drive
 * anyUsed, the report lines and the walk over used sets.
 */
#include "document/model/extension_sets.h"

#include <cctype>
#include <cstring>

#include "sgml/editable_rules.h"
#include "sgml/fixed_attribute_list.h"

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The pieces of `text` between separators, empty pieces dropped.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // start may equal the size once, after a trailing separator; that pass yields an empty piece,
  // which is dropped. "A;;B" and "A;B;" both give "A" and "B".
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool any_used(const std::vector<ExtensionUsage*>& list) {
  for (const ExtensionUsage* u : list)
    if (u->count > 0) return true;
  return false;
}

}  // namespace

// ---- records and sets ----

bool ExtensionUsage::matches(const ExtensionUsage& searched) const {
  // An element search carries attribute -1, so plain equality is enough to keep element and
  // attribute extensions apart.
  if (element != searched.element || attribute != searched.attribute) return false;
  return !searched.hasValue || (hasValue && equal_ignoring_case(value, searched.value));
}

std::string ExtensionUsage::reportLine() const {
  std::string line;
  // The value test has to come first: a value record has an attribute as well and would otherwise
  // be reported as a plain attribute.
  if (hasValue)
    line = "value " + value + " for attribute " + attributeName + " on element " + elementName;
  else if (attribute >= 0)
    line = "attribute " + attributeName + " for element " + elementName;
  else
    line = "element " + elementName;
  if (count > 1) line += " (" + std::to_string(count) + " times)";
  return line;
}

bool ExtensionSet::used() const { return any_used(elements_) || any_used(attributes_) || any_used(values_); }

std::vector<std::string> ExtensionSet::reportLines() const {
  std::vector<std::string> lines;
  for (const auto* list : {&elements_, &attributes_, &values_})
    for (const ExtensionUsage* u : *list)
      if (u->count > 0) lines.push_back(u->reportLine());
  return lines;
}

// ---- reading the declarations ----

void ExtensionSets::readSetList(const char* value, std::vector<std::unique_ptr<ExtensionSet>>& into) {
  // K1'-'First'-'K2'-'Second splits into seven tokens: i = 0 gives key K1 with name First, i = 4
  // gives K2 with Second. The separator after the last name may be missing, while a group without
  // a name is ignored.
  std::vector<std::string> tokens = split(value ? value : "", '\'');
  // Key, separator, display name, separator.
  for (std::size_t i = 0; i + 2 < tokens.size(); i += 4) {
    // The first declaration of a key wins. Both lists are searched and load fills the extension
    // sets first, so a base set cannot take over an extension set's key.
    if (setOfKey(tokens[i])) continue;
    into.push_back(std::make_unique<ExtensionSet>(tokens[i], tokens[i + 2]));
  }
}

ExtensionSet* ExtensionSets::setOfKey(const std::string& key) {
  for (auto* list : {&extensionSets_, &baseSets_})
    for (auto& set : *list)
      if (set->key() == key) return set.get();
  return nullptr;
}

ExtensionUsage* ExtensionSets::findUsage(std::vector<std::unique_ptr<ExtensionUsage>>& owner,
                                         const ExtensionUsage& searched) {
  for (auto& u : owner)
    if (u->matches(searched)) return u.get();
  return nullptr;
}

void ExtensionSets::declare(ExtensionSet& set, const ExtensionUsage& usage) {
  // A value record also has an attribute of 0 or more, so hasValue decides first. The owner and
  // the reference list must be chosen by the same test, or a set would list the record under the
  // wrong kind.
  auto& owner = usage.hasValue ? valueUses_ : usage.attribute >= 0 ? attributeUses_ : elementUses_;
  auto& refs = usage.hasValue ? set.values_ : usage.attribute >= 0 ? set.attributes_ : set.elements_;
  ExtensionUsage* record = findUsage(owner, usage);
  if (!record) {
    // Each record is allocated on its own, so the pointers held by the sets stay good when the
    // owner list grows.
    owner.push_back(std::make_unique<ExtensionUsage>(usage));
    record = owner.back().get();
  }
  // Values that differ only in case find the same record, so a set may declare one record twice;
  // it is listed once to keep the report free of repeated lines.
  for (ExtensionUsage* r : refs)
    if (r == record) return;
  refs.push_back(record);
}

void ExtensionSets::load(const FixedAttributeList& fixed, const EditableRules& rules) {
  // Set before the early return, so rules without extension declarations count as loaded too.
  loaded_ = true;
  int html = rules.elementIndexByName("HTML");
  const FixedAttributeEntry* types = html >= 0 ? fixed.find(html, "HTML-EXTENSION-TYPES") : nullptr;
  if (!types) return;
  readSetList(FixedAttributeList::fixedValue(*types, rules), extensionSets_);
  if (const FixedAttributeEntry* base = fixed.find(html, "BASE-TYPES"))
    readSetList(FixedAttributeList::fixedValue(*base, rules), baseSets_);

  for (int i = 0; i < fixed.count(); ++i) {
    const FixedAttributeEntry& entry = fixed.at(i);
    // Attributes on HTML itself never declare an extension here; the two set lists were read from
    // it above.
    if (entry.element == html) continue;
    std::string name = entry.name;
    // The key ends at the first dash: "K1-ATTRVAL.2" gives key K1 and, once the part from the dot
    // is cut, kind ATTRVAL. A set whose key contains a dash is therefore never found.
    std::size_t dash = name.find('-');
    if (dash == std::string::npos) continue;
    ExtensionSet* set = setOfKey(name.substr(0, dash));
    if (!set) continue;
    std::string kind = name.substr(dash + 1);
    kind = kind.substr(0, kind.find('.'));
    const char* elementName = rules.elementName(entry.element);
    ExtensionUsage usage;
    usage.element = entry.element;
    usage.elementName = elementName ? elementName : "";
    std::string value = FixedAttributeList::fixedValue(entry, rules);
    if (kind == "ELEMENT") {
      declare(*set, usage);
    } else if (kind == "ATTRIBUTE") {
      for (const std::string& attributeName : split(value, ';')) {
        int attribute = rules.attributeIndexByName(entry.element, attributeName.c_str());
        if (attribute < 0) continue;
        usage.attribute = static_cast<int16_t>(attribute);
        usage.attributeName = rules.attributeName(attribute);
        declare(*set, usage);
      }
    } else if (kind == "ATTRVAL") {
      for (const std::string& pair : split(value, ';')) {
        std::size_t colon = pair.find(':');
        // The first colon splits the pair, so a value may contain further colons. A pair with no
        // colon or with nothing after it is skipped.
        if (colon == std::string::npos || colon + 1 == pair.size()) continue;
        int attribute = rules.attributeIndexByName(entry.element, pair.substr(0, colon).c_str());
        if (attribute < 0) continue;
        usage.attribute = static_cast<int16_t>(attribute);
        usage.attributeName = rules.attributeName(attribute);
        usage.hasValue = true;
        usage.value = pair.substr(colon + 1);
        declare(*set, usage);
        usage.hasValue = false;
      }
    }
  }
}

// ---- counting and reporting ----

void ExtensionSets::clearUsage() {
  for (auto* owner : {&elementUses_, &attributeUses_, &valueUses_})
    for (auto& u : *owner) u->count = 0;
}

// Only looks the record up; its count is left unchanged, as in the other two note methods.
ExtensionUsage* ExtensionSets::noteElement(int element) {
  ExtensionUsage searched;
  searched.element = static_cast<int16_t>(element);
  return findUsage(elementUses_, searched);
}

ExtensionUsage* ExtensionSets::noteAttribute(int element, int attribute) {
  ExtensionUsage searched;
  searched.element = static_cast<int16_t>(element);
  searched.attribute = static_cast<int16_t>(attribute);
  return attribute < 0 ? nullptr : findUsage(attributeUses_, searched);
}

ExtensionUsage* ExtensionSets::noteAttributeValue(int element, int attribute, const char* value) {
  // A missing value is no use of any declared value.
  if (!value || attribute < 0) return nullptr;
  ExtensionUsage searched;
  searched.element = static_cast<int16_t>(element);
  searched.attribute = static_cast<int16_t>(attribute);
  searched.hasValue = true;
  searched.value = value;
  return findUsage(valueUses_, searched);
}

bool ExtensionSets::anyUsed() const {
  for (const auto* owner : {&elementUses_, &attributeUses_, &valueUses_})
    for (const auto& u : *owner)
      if (u->count > 0) return true;
  return false;
}

// The order is the reverse of setOfKey: keys are unique over both lists, but a display name may
// equal another set's name or key, and then the base set wins.
ExtensionSet* ExtensionSets::findSet(const char* keyOrName) {
  if (!keyOrName) return nullptr;
  for (auto* list : {&baseSets_, &extensionSets_})
    for (auto& set : *list)
      if (set->name() == keyOrName || set->key() == keyOrName) return set.get();
  return nullptr;
}

ExtensionSet* ExtensionSets::usedFrom(Kind list, std::size_t start) {
  const auto& sets = this->sets(list);
  // Each list has its own cursor, left on the set that was returned, so walks over the two lists
  // do not disturb each other but two walks over the same list do.
  std::size_t& cursor = cursor_[list == Kind::Base ? 1 : 0];
  for (cursor = start; cursor < sets.size(); ++cursor)
    if (sets[cursor]->used()) return sets[cursor].get();
  return nullptr;
}

ExtensionSet* ExtensionSets::firstUsedSet(Kind list) { return usedFrom(list, 0); }

ExtensionSet* ExtensionSets::nextUsedSet(Kind list) {
  // Resumes one past the last hit. After the end the start lies beyond the list, so further calls
  // keep answering null.
  return usedFrom(list, cursor_[list == Kind::Base ? 1 : 0] + 1);
}
