/*
 * Answers element index lookups from a hash map, asking the rules' own search only for names not
 * yet remembered.
 */
#include "document/element_name_cache.h"

#include "sgml/editable_rules.h"

int ElementNameCache::indexOf(const EditableRules& rules, const char* name) {
  // A null name cannot become a string_view key, so the rules answer it.
  if (!name) return rules.elementIndexByName(name);
  if (rules_ != &rules) {
    known_.clear();
    rules_ = &rules;
  }
  std::string_view key(name);
  if (auto found = known_.find(key); found != known_.end()) return found->second;
  int index = rules.elementIndexByName(name);
  if (index >= 0) known_.emplace(key, index);
  return index;
}

void ElementNameCache::clear() {
  known_.clear();
  rules_ = nullptr;
}
