// ElementNameCache: the element indexes of names, remembered for one parse.
//
// The parser asks for the index of every tag's name; the rules answer by a
// search with a case-folding comparison, the cache by one probe of a small
// open-addressed table (a tag name is a few bytes: hashing and comparing
// them in place costs less than a general hash map's lookup).
// Only indexes of elements (>= 0) are remembered: during a parse the rules
// only gain elements, at the end, so a found index stays right, while a name
// not found now may be added later.  Names are remembered as spelled (a
// name in another case is one more entry), so the rules' case rule stays
// theirs.  The cache belongs to one rules object; asked with another it
// starts afresh.
//
// Table invariant: the slot count is zero or a power of two, at most half
// the slots are used, and a name sits in the first free-or-matching slot
// from its hash onwards (nothing is ever removed but by clear).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EditableRules;

class ElementNameCache {
 public:
  // The index rules.elementIndexByName(name) answers.
  int indexOf(const EditableRules& rules, const char* name);
  void clear();

 private:
  struct Slot {
    std::uint64_t hash = 0;
    int index = -1;  // -1: free
    std::string name;
  };
  // The slot of the name: its own, or the free one where it would go.
  Slot& slotFor(const char* name, std::size_t length, std::uint64_t hash);
  void remember(const char* name, std::size_t length, std::uint64_t hash, int index);
  void grow();

  const EditableRules* rules_ = nullptr;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
