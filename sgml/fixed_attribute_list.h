// FixedAttributeList: every #FIXED attribute default of a set of element
// rules, as (element, attribute definition, name) entries.
//
// Rules carry declarations of their own in #FIXED defaults (the HTML rules
// declare their extension sets that way), so readers of those declarations
// look them up here by element and attribute name instead of walking the
// attribute tables again.  Names are interned in a name space the list
// owns: equal names share one pointer, so a look-up compares pointers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class EditableRules;

struct FixedAttributeEntry {
  std::int16_t element = -1;
  std::int16_t attribute = -1;  // attribute definition index
  const char* name = nullptr;   // interned
};

class FixedAttributeList {
 public:
  static constexpr std::size_t kRoomStep = 10;

  FixedAttributeList() { entries_.reserve(kRoomStep); }

  // Appends the #FIXED definitions of every element with attributes, in
  // element index order and definition order within an element.
  void collect(const EditableRules& rules);

  // The first entry of `element` whose attribute is named `name` (exactly),
  // or null.
  const FixedAttributeEntry* find(int element, const char* name) const;
  // The fixed value of an entry in `rules` (empty when it has none).
  static const char* fixedValue(const FixedAttributeEntry& entry, const EditableRules& rules);

  int count() const { return static_cast<int>(entries_.size()); }
  const FixedAttributeEntry& at(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  std::size_t room() const { return entries_.capacity(); }
  // The interned pointer of a name, or null when no entry has it.
  const char* internedName(const char* name) const;

 private:
  void append(int element, int attribute, const char* name);

  std::vector<FixedAttributeEntry> entries_;
  std::unordered_set<std::string> names_;  // nodes never move: stable pointers
};

// A new empty list, or null when it cannot be allocated; `error` (when
// given) then receives the parser's out-of-memory error (198).
FixedAttributeList* newFixedAttributeList(int* error = nullptr);
// Frees a list from `newFixedAttributeList`; null does nothing.
void freeFixedAttributeList(FixedAttributeList* list);
