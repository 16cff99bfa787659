// ElementNameCache: the element indexes of names, remembered for one parse.
//
// The parser asks for the index of every tag's name; the rules answer by a
// search with a case-folding comparison, the cache by one hash lookup.
// Only indexes of elements (>= 0) are remembered: during a parse the rules
// only gain elements, at the end, so a found index stays right, while a name
// not found now may be added later.  Names are remembered as spelled (a
// name in another case is one more entry), so the rules' case rule stays
// theirs.  The cache belongs to one rules object; asked with another it
// starts afresh.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

class EditableRules;

class ElementNameCache {
 public:
  // The index rules.elementIndexByName(name) answers.
  int indexOf(const EditableRules& rules, const char* name);
  void clear();

 private:
  struct Hash {
    using is_transparent = void;
    // FNV-1a: names are short, a general hash costs more than the lookup.
    std::size_t operator()(std::string_view name) const {
      std::size_t hash = 14695981039346656037ull;
      for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      return hash;
    }
  };
  const EditableRules* rules_ = nullptr;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> known_;
};
