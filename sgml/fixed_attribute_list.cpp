/*
 * Gathers the fixed attribute defaults of a rules set into one flat vector whose names can be
 * compared by pointer. While collect walks the elements, append interns each name in names_; find
 * first turns its argument into the interned pointer, then scans the entries in order.
 */
#include "sgml/fixed_attribute_list.h"

#include <new>

#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_messages.h"

void FixedAttributeList::append(int element, int attribute, const char* name) {
  // Room grows by a fixed step, as the list is small and built once.
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.capacity() + kRoomStep);
  // For a repeated name insert hands back the node already held, so equal names get one pointer; a
  // null name is stored as the empty string.
  const std::string& interned = *names_.insert(name ? name : "").first;
  entries_.push_back({static_cast<std::int16_t>(element), static_cast<std::int16_t>(attribute), interned.c_str()});
}

void FixedAttributeList::collect(const EditableRules& rules) {
  for (int element = 0; element < rules.elementCount(); ++element) {
    int count = rules.attributeCount(element);
    int first = rules.firstAttribute(element);
    if (count <= 0 || first < 0) continue;
    // d indexes the definitions of all elements together: with first 12 and count 3 it runs from
    // 12 to 14.
    for (int d = first; d < first + count; ++d)
      if (rules.attributeDefaultKind(d) == default_kind::kFixed) append(element, d, rules.attributeName(d));
  }
}

const char* FixedAttributeList::internedName(const char* name) const {
  if (!name) return nullptr;
  auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->c_str();
}

const FixedAttributeEntry* FixedAttributeList::find(int element, const char* name) const {
  const char* interned = internedName(name);
  if (!interned) return nullptr;
  for (const FixedAttributeEntry& e : entries_)
    if (e.element == element && e.name == interned) return &e;
  return nullptr;
}

const char* FixedAttributeList::fixedValue(const FixedAttributeEntry& entry, const EditableRules& rules) {
  // The entry holds only an index, so rules must be the set it was collected from.
  const char* value = rules.attributeDefault(entry.attribute);
  return value ? value : "";
}

FixedAttributeList* newFixedAttributeList(int* error) {
  try {
    return new FixedAttributeList;
  } catch (const std::bad_alloc&) {
    if (error) *error = sgml_err::kOutOfMemory;
    return nullptr;
  }
}

void freeFixedAttributeList(FixedAttributeList* list) { delete list; }
