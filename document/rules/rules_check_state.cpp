/*
 * Keeps a growable list of symbols with flags in which count_ marks the entries in use and the
 * vector's size is the capacity. Emptying the set leaves old entries in place, and append
 * overwrites both fields of the slot it takes. onlyModelEntry_ is worked out by
 * sortAndFindRequired alone, so it has to be called again after the entries change.
 */
#include "document/rules/rules_check_state.h"

#include <utility>

#include "sgml/editable_rules.h"

void RulesCheckState::reserve(int n) {
  if (n <= capacity()) return;
  // Fresh entries read as "any other node" with the default flags.
  entries_.resize(static_cast<std::size_t>(n) + 10);
}

void RulesCheckState::clearReserve(int n) {
  reserve(n);
  count_ = 0;
  onlyModelEntry_ = -1;
}

void RulesCheckState::setCount(int n) {
  reserve(n);
  count_ = n;
}

void RulesCheckState::append(int symbol, bool fromInclusion, bool required) {
  reserve(count_ + 1);
  Entry& e = entry(count_++);
  e.symbol = static_cast<std::int16_t>(symbol);
  e.flags = check_flag::kDefault;
  if (fromInclusion) e.flags |= check_flag::kFromInclusion;
  if (required) e.flags |= check_flag::kRequired;
}

bool RulesCheckState::addUnique(int symbol, bool fromInclusion, bool required) {
  if (contains(symbol)) return false;
  append(symbol, fromInclusion, required);
  return true;
}

int RulesCheckState::find(int symbol) const {
  for (int i = 0; i < count_; ++i)
    if (entry(i).symbol == symbol) return i;
  return -1;
}

bool RulesCheckState::contains(int symbol) const { return find(symbol) >= 0; }

void RulesCheckState::sortAndFindRequired() {
  // Selection sort in place; flags travel with their symbols.
  for (int i = 0; i + 1 < count_; ++i) {
    int least = i;
    for (int j = i + 1; j < count_; ++j)
      if (entry(j).symbol < entry(least).symbol) least = j;
    if (least != i) std::swap(entry(i), entry(least));
  }
  onlyModelEntry_ = -1;
  for (int i = 0; i < count_; ++i) {
    // Entries 3 (inclusion), 7 and 9 (inclusion) give index 1; a second entry without the
    // inclusion flag resets the answer to -1.
    if (entry(i).flags & check_flag::kFromInclusion) continue;
    if (onlyModelEntry_ != -1) {
      onlyModelEntry_ = -1;
      return;
    }
    onlyModelEntry_ = i;
  }
}

std::string RulesCheckState::entryName(int i) const {
  // Only sets of node kind 9 hold symbols that are looked up as element names.
  if (nodeKind_ != 9) return "???";
  if (!rules_ || i < 0 || i >= count_ || entry(i).symbol < 0) return "";
  const char* name = rules_->elementName(entry(i).symbol);
  return name ? name : "";
}
