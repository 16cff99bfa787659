// EditableRules: gaining elements, attributes and values at run time.
#include <algorithm>
#include <cstring>
#include <string>

#include "sgml/editable_rules.h"

namespace {

constexpr std::size_t kIndexLimit = 0x7FFF;  // signed 16-bit indexes, -1 reserved

bool inRange(int i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) < size; }

}  // namespace

// The refusals all come before the first string is stored, so a failed call changes nothing. The
// name is compared with the records one after the other, so the check does not depend on the table
// being sorted.
int EditableRules::addElement(const char* name, int declaredContent, int minimisation, const char* description) {
  if (!name || declaredContent < 0 || declaredContent > 7 || t_.elements.size() >= kIndexLimit) return -1;
  for (std::size_t i = 0; i < t_.elements.size(); ++i)  // the case rule decides what "present" means
    if (compareNames(t_.elementNames.at(t_.elements[i].name), name) == 0) return -1;
  ElementRecord r;
  r.minimisation = static_cast<std::uint8_t>(minimisation & 3);
  r.declaredContent = static_cast<std::uint8_t>(declaredContent);
  // No automaton: the negated content; MIXED (0) would name state 0.
  r.modelStart = static_cast<std::int16_t>(declaredContent == 0 ? -1 : -declaredContent);
  r.name = static_cast<std::int32_t>(t_.elementNames.add(name));
  if (description && *description) r.description = static_cast<std::int32_t>(t_.descriptions.add(description));
  t_.elements.push_back(r);
  sorted_ = false;
  return static_cast<int>(t_.elements.size() - 1);
}

bool EditableRules::addInclusion(int included, int element) {
  if (!inRange(included, t_.elements.size()) || !inRange(element, t_.elements.size())) return false;
  // Room for an entry and its -1 terminator, so the start of a new list still fits the 16-bit
  // field.
  if (t_.inclusions.size() + 2 > kIndexLimit) return false;
  ElementRecord& e = t_.elements[static_cast<std::size_t>(element)];
  if (e.inclusions < 0) {
    e.inclusions = static_cast<std::int16_t>(t_.inclusions.size());
    t_.inclusions.push_back(static_cast<std::int16_t>(included));
    t_.inclusions.push_back(-1);
    return true;
  }
  std::int16_t at = e.inclusions;
  t_.inclusions.insert(t_.inclusions.begin() + at, static_cast<std::int16_t>(included));
  // The insertion shifts what follows it by one entry. With a list at 4, the new entry lands at 4
  // and that start stays, while a list that began at 7 now begins at 8.
  for (ElementRecord& r : t_.elements)
    if (r.inclusions > at) ++r.inclusions;
  return true;
}

// Returns 0, the id for no help, without storing anything when the text is null or empty. The
// first real text turns hasHelp on, and from then on addAttribute has to keep an id for each
// definition.
std::int32_t EditableRules::storeHelp(const char* help) {
  if (!help || !*help) return 0;
  t_.hasHelp = true;
  return static_cast<std::int32_t>(t_.helpStrings.add(help));
}

int EditableRules::addAttribute(int element, const char* name, int declaredValue, const char* const* values,
                                int valueCount, int defaultKind, const char* defaultText, bool required,
                                const char* help) {
  if (!inRange(element, t_.elements.size()) || !name || declaredValue < 0 || declaredValue > 15 || defaultKind < 0 ||
      defaultKind > 5 || t_.attributes.size() >= kIndexLimit)
    return -1;
  ElementRecord& e = t_.elements[static_cast<std::size_t>(element)];
  bool group = declaredValue == 15 && values && valueCount > 0;
  bool withDefault = (defaultKind == 4 || defaultKind == 5) && defaultText;
  if ((group && valueCount > 255) || e.attributeCount >= 0x7FFF) return -1;
  // With 65530 bytes used, a text of 4 characters still fits (65535 with its terminator) and one
  // of 5 is refused.
  if (withDefault && t_.defaultValues.usedLength() + std::strlen(defaultText) + 1 > 0xFFFF) return -1;  // 16-bit offset

  forgetNameHashes();  // later definitions move up by one
  AttributeDefinition a;
  a.flags = 4;  // added at run time
  a.declaredValue = static_cast<std::uint8_t>(declaredValue);
  a.defaultKind = static_cast<std::uint8_t>(defaultKind);
  a.name = static_cast<std::int32_t>(t_.attributeNames.add(name));
  if (group) {
    a.valueCount = static_cast<std::uint8_t>(valueCount);
    // Values are stored one after the other from the first; an empty value
    // would store nothing, so it is kept as one blank.
    for (int i = 0; i < valueCount; ++i) {
      const char* v = values[i] && *values[i] ? values[i] : " ";
      std::uint32_t at = t_.enumeratedValues.add(v);
      if (i == 0) a.firstValue = static_cast<std::int32_t>(at);
    }
  }
  if (withDefault) a.defaultValue = static_cast<std::uint16_t>(t_.defaultValues.add(defaultText));

  int position;
  // A first attribute starts its run at the end of the table, where no other element's run has to
  // move.
  if (e.attributeCount <= 0 || e.firstAttribute < 0) {
    if (required) a.flags |= kAttrRequiredFlag;
    position = static_cast<int>(t_.attributes.size());
    t_.attributes.push_back(a);
    e.firstAttribute = static_cast<std::int16_t>(position);
    e.attributeCount = 1;
  } else {
    std::int16_t first = e.firstAttribute;
    // The element's first definition carries the required mark for the whole run, so it is set
    // there and not on the new one.
    if (required) t_.attributes[static_cast<std::size_t>(first)].flags |= kAttrRequiredFlag;
    // The run must stay contiguous, so the new definition goes right behind its last. With first
    // 10 and count 3 it takes 13, and a run that began at 13 now begins at 14.
    position = first + e.attributeCount;
    t_.attributes.insert(t_.attributes.begin() + position, a);
    ++e.attributeCount;
    for (ElementRecord& r : t_.elements)
      if (r.firstAttribute > first) ++r.firstAttribute;
  }
  std::int32_t helpAt = storeHelp(help);
  if (t_.hasHelp) {
    // One help id per definition: the others first, then the new one's.
    std::size_t others = t_.attributes.size() - 1;
    // When the first help text arrives the ids may not exist yet: with 7 other definitions, 7
    // zeros are put in before the new id takes its place at `position`.
    if (t_.helpIds.size() < others) t_.helpIds.resize(others, 0);
    t_.helpIds.insert(t_.helpIds.begin() + position, helpAt);
  }
  return position;
}

bool EditableRules::addAttributeValue(int d, const char* value) {
  if (!inRange(d, t_.attributes.size()) || !value || !*value) return false;
  AttributeDefinition& a = t_.attributes[static_cast<std::size_t>(d)];
  if (!a.hasValueGroup() || a.valueCount == 255) return false;
  // A definition without values gets its first at the end: inserting at
  // offset 0 would take the empty string's place.
  std::uint32_t at = a.valueCount ? static_cast<std::uint32_t>(a.firstValue) : t_.enumeratedValues.usedLength();
  auto moved = static_cast<std::int32_t>(std::strlen(value) + 1);
  t_.enumeratedValues.insert(at, value);
  a.firstValue = static_cast<std::int32_t>(at);
  ++a.valueCount;
  a.flags |= 2;
  // Text put in at `at` pushes back what lay there and beyond: "red" takes 4 bytes, so a group
  // that began at 24 now begins at 28. Another group starting at `at` itself moves only if it has
  // values, since one without has no text to follow.
  for (std::size_t i = 0; i < t_.attributes.size(); ++i) {
    AttributeDefinition& other = t_.attributes[i];
    if (i != static_cast<std::size_t>(d) && other.hasValueGroup() && other.firstValue >= static_cast<std::int32_t>(at) &&
        (other.firstValue > static_cast<std::int32_t>(at) || other.valueCount > 0))
      other.firstValue += moved;
  }
  return true;
}

bool EditableRules::addToAddedList(const char* name) {
  // Pseudo-elements have negative ids, so they are refused here along with unknown names.
  int e = elementIndexByName(name);
  if (e < 0) return false;
  added_.push_back(static_cast<std::int16_t>(e));
  return true;
}

bool EditableRules::isAddedElement(int element) const {
  return std::find(added_.begin(), added_.end(), element) != added_.end();
}
