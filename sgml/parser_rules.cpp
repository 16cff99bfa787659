// The rule tables: stored images, checked readers, element and attribute
// lookup, and the element-building steps of declarations.
#include "sgml/parser_rules.h"

#include <algorithm>
#include <cstring>

#include "libnvlocal/format_message.h"
#include "sgml/byte_order.h"
#include "sgml/char_classes.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// Holds the element, attribute and content model tables and answers lookups on them during a
// parse. Records refer to each other by index and to text by offset in string spaces, so
// reordering elements means renumbering the other tables. Tables arrive whole by installing a
// section, or grow as declarations create elements and then set their properties. Lookups fill
// several caches even in const methods; these are dropped when tables are replaced or reordered.
// Names are found by binary search while the elements are sorted and through a hash table
// otherwise.
template <class T>
const T* at(const std::vector<T>& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// A string space holding exactly `bytes` (a leading NUL is kept).
StringSpace spaceOf(const std::string& bytes) {
  StringSpace space;
  if (bytes.empty()) return space;
  ByteWriter block;
  // The space is filled through its own reader, which is given a 32-bit length and then the bytes:
  // a NUL, "ab" and a NUL go in as length 4 and those four bytes.
  block.u32(static_cast<std::uint32_t>(bytes.size()));
  block.bytes(bytes.data(), bytes.size());
  ByteReader in(block.data());
  space.read(in);
  return space;
}

}  // namespace

// ---------------------------------------------------------------------------
// Installing.

void ParserRules::install(const ElementSection& t, bool sortedRecords) {
  // These three are not taken from the section, so they are moved out before clear() and put back
  // after it.
  std::string doctype = std::move(documentTypeName);
  std::vector<IdEntry> ids = std::move(ids_);
  std::vector<CurrentEntry> currents = std::move(currents_);
  clear();
  documentTypeName = std::move(doctype);
  ids_ = std::move(ids);
  currents_ = std::move(currents);
  elements = t.elements;
  elementNames = t.elementNames;
  attributes = t.attributes;
  attributeNames = t.attributeNames;
  valueStrings = t.enumeratedValues;
  defaultValues = t.defaultValues.bytes();
  // Keeps the leading NUL that clear() also provides, so that offset 0 reads as an empty string.
  if (defaultValues.empty()) defaultValues.assign(1, '\0');
  states = t.states;
  transitions = t.transitions;
  tagGroups = t.tagGroups;
  inclusions = t.inclusions;
  exclusions = t.exclusions;
  sorted = sortedRecords;
  tablesChanged();
  for (const ElementRecord& r : elements) longestName = std::max(longestName, std::strlen(elementNames.at(r.name)));
}

ElementSection ParserRules::section() const {
  ElementSection s;
  s.elements = elements;
  s.elementNames = elementNames;
  s.attributes = attributes;
  s.attributeNames = attributeNames;
  s.enumeratedValues = valueStrings;
  s.defaultValues = spaceOf(defaultValues);
  s.states = states;
  s.transitions = transitions;
  s.tagGroups = tagGroups;
  s.inclusions = inclusions;
  s.exclusions = exclusions;
  s.descriptions = spaceOf(descriptions);
  s.hasHelp = hasHelpStrings;
  s.helpStrings = helpStrings;
  s.helpIds = helpIds;
  // With help, each attribute has one id, 0 where none was set; without help the list is empty.
  s.helpIds.resize(hasHelpStrings ? attributes.size() : 0, 0);
  return s;
}

void ParserRules::clear() {
  elements.clear();
  elementNames = StringSpace();
  sorted = false;
  attributes.clear();
  attributeNames = StringSpace();
  valueStrings = StringSpace();
  defaultValues.assign(1, '\0');
  states.clear();
  transitions.clear();
  tagGroups.clear();
  inclusions.clear();
  exclusions.clear();
  descriptions.assign(1, '\0');
  hasHelpStrings = false;
  helpStrings = StringSpace();
  helpIds.clear();
  documentTypeName.clear();
  longestName = 0;
  declaredElements.clear();
  resetIdLists();
  tablesChanged();
}

namespace {
bool inRange(int value, std::size_t size) { return value >= 0 && value < static_cast<int>(size); }
// An element reference inside the tables: an element, or the end mark.
bool elementOrEnd(int value, std::size_t count) { return value == -1 || inRange(value, count); }
}  // namespace

// Checks each index against the size of the table it points into and answers false at the first
// that does not fit. An index of -1 passes where it stands for "none" or for the end of a list.
// Nothing is changed or repaired.
bool ParserRules::checkIntegrity() const {
  std::size_t n = elements.size();

  for (const ElementRecord& r : elements) {
    // A declared element's start is the state count until its model is compiled.
    if (r.modelStart >= 0 && !inRange(r.modelStart, states.size() + 1)) return false;
    if (r.inclusions != -1 && !inRange(r.inclusions, inclusions.size())) return false;
    if (r.exclusions != -1 && !inRange(r.exclusions, exclusions.size())) return false;
    // The whole range must fit: a first attribute of 8 with a count of 3 needs at least 11
    // definitions.
    if (r.attributeCount > 0 && (r.firstAttribute < 0 || r.firstAttribute + r.attributeCount >
                                                             static_cast<int>(attributes.size())))
      return false;
  }
  // The entries of an AND element hold member start states, not transitions.
  std::vector<char> memberEntry(states.size(), 0);
  // Marks the states that belong to AND groups: the run from the group's start up to the first
  // state whose firstTransition is -1.
  for (const ElementRecord& r : elements) {
    if (r.declaredContent != declared::kAndGroup || r.modelStart < 0) continue;
    for (std::size_t i = static_cast<std::size_t>(r.modelStart); i < states.size() && states[i].firstTransition != -1; ++i)
      memberEntry[i] = 1;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    const DfaState& s = states[i];
    // In a marked state firstTransition is a state number, so it is checked against the state
    // count.
    std::size_t limit = memberEntry[i] ? states.size() : transitions.size();
    if (s.firstTransition != -1 && !inRange(s.firstTransition, limit)) return false;
    if (s.required != -1 && !inRange(s.required, n)) return false;
  }
  for (const DfaTransition& t : transitions) {
    if (t.tag == -1) continue;
    // Tags from kFirstTagGroupTag downwards stand for a place in tagGroups: that value itself is
    // entry 0 and one less is entry 1. Any higher tag must be the PCDATA tag or an element index.
    if (t.tag <= kFirstTagGroupTag ? !inRange(kFirstTagGroupTag - t.tag, tagGroups.size())
                                : t.tag != kPcdataTag && !inRange(t.tag, n))
      return false;
    if (!inRange(t.target, states.size())) return false;
  }
  for (std::int16_t g : tagGroups)
    if (g != kPcdataTag && !elementOrEnd(g, n)) return false;
  for (std::int16_t g : inclusions)
    if (!elementOrEnd(g, n)) return false;
  for (std::int16_t g : exclusions)
    if (!elementOrEnd(g, n)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Checked readers.



std::int16_t ParserRules::inclusionEntry(int index) const {
  // An index outside the table reads as -1, the same as the end mark, so a walk along the list
  // stops there too.
  const std::int16_t* v = at(inclusions, index);
  return v ? *v : std::int16_t{-1};
}

std::int16_t ParserRules::exclusionEntry(int index) const {
  const std::int16_t* v = at(exclusions, index);
  return v ? *v : std::int16_t{-1};
}


// ---------------------------------------------------------------------------
// Element table.

void ParserRules::initElementTable() {
  clear();
  elements.reserve(100);
}

// Callers may rely on the sign of the result but not on its size, which strcmp does not fix. A
// shorter name comes before a longer one that it begins: folded, "ab" against "ABC" compares NUL
// with "C" and gives a negative number.
int ParserRules::compareNames(const char* a, const char* b, bool fold) {
  if (!fold) return std::strcmp(a, b);
  for (;; ++a, ++b) {
    int ca = SgmlParser::toUpperAscii(static_cast<unsigned char>(*a));
    int cb = SgmlParser::toUpperAscii(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// Case decides only between names that are equal when folded, so two different names never tie:
// "A" comes before "a", and "a" before "B". Sorting and binary search must both use this order.
bool ParserRules::nameBefore(const char* a, const char* b) {
  int folded = compareNames(a, b, true);
  return folded != 0 ? folded < 0 : std::strcmp(a, b) < 0;
}

// Names are compared exactly: they are stored folded as the declaration
// folds them.  Sorted tables are searched in the order they were sorted by.
int ParserRules::defaultElementIndex(const char* name, bool flag) const {
  // The flag changes nothing but the number that reports a missing name.
  int absent = flag ? -9 : -1;
  if (!name) return absent;
  if (sorted) {
    auto found = std::lower_bound(elements.begin(), elements.end(), name,
                                  [&](const ElementRecord& r, const char* key) {
                                    return nameBefore(elementNames.at(r.name), key);
                                  });
    // The search stops at the first record not ordered before the name, which may be another name,
    // so an exact comparison has to confirm it.
    if (found != elements.end() && std::strcmp(elementNames.at(found->name), name) == 0)
      return static_cast<int>(found - elements.begin());
    return absent;
  }
  int found = hashedIndex(name);
  return found >= 0 ? found : absent;
}

namespace {
// The name hash of the `length` characters at `text`, folded by `fold` when given.
std::size_t nameHash(const char* text, std::size_t length, const CharClasses* fold) {
  std::size_t h = ParserRules::kNameHashStart;
  for (std::size_t k = 0; k < length; ++k) {
    int c = static_cast<unsigned char>(text[k]);
    h = ParserRules::nameHashStep(h, static_cast<unsigned char>(fold ? fold->foldCase(c) : c));
  }
  return h;
}
}  // namespace

// The first record of each name, as a scan from the start would find it.
int ParserRules::hashedIndex(const char* name) const {
  return hashedIndexOf(name, std::strlen(name), nullptr);
}

int ParserRules::hashedIndexOf(const char* text, std::size_t length, const CharClasses* fold) const {
  return hashedIndexOf(text, length, fold, nameHash(text, length, fold));
}

// The hash must come from nameHashStep over the characters as `fold` leaves them; another hash
// would start at the wrong slot and could miss a stored name. A sorted table answers -1 here
// whatever the name, so callers have to search it in another way.
int ParserRules::hashedIndexOf(const char* text, std::size_t length, const CharClasses* fold, std::size_t hash) const {
  if (sorted) return -1;
  if (elements.size() != hashedElements_) hashNewElements();
  if (nameSlots_.empty()) return -1;
  std::size_t mask = nameSlots_.size() - 1;
  // Collisions move on to the next slot, wrapping at the end. The walk ends because
  // hashNewElements keeps more than half of the slots empty.
  for (std::size_t slot = hash & mask; nameSlots_[slot] != -1; slot = (slot + 1) & mask) {
    int index = nameSlots_[slot];
    const char* stored = elementNames.at(elements[static_cast<std::size_t>(index)].name);
    std::size_t k = 0;
    if (fold)
      while (k < length && static_cast<unsigned char>(stored[k]) == fold->foldCase(static_cast<unsigned char>(text[k]))) ++k;
    else
      while (k < length && stored[k] == text[k]) ++k;
    // Both names must end together, so "TAB" does not match a stored "TABLE".
    if (k == length && stored[k] == '\0') return index;
  }
  return -1;
}

// Elements added since the last lookup join the name table (all of them,
// anew, after the table shrank).
void ParserRules::hashNewElements() const {
  std::size_t count = elements.size();
  // This also sets hashedElements_ to 0, so the test below sees all remaining elements as new.
  if (count < hashedElements_) tablesChanged();
  if (count > hashedElements_) {
    std::size_t capacity = nameSlots_.size();
    // Sizes are powers of two, which lets a mask replace a division. Seven elements need 16 slots
    // and get 16; eight need 18 and get 32. Growing moves the names to other slots, so all of them
    // are entered again from element 0.
    if (capacity < 2 * count + 2) {
      capacity = 16;
      while (capacity < 2 * count + 2) capacity *= 2;
      nameSlots_.assign(capacity, -1);
      hashedElements_ = 0;
    }
    std::size_t mask = capacity - 1;
    for (std::size_t i = hashedElements_; i < count; ++i) {
      const char* key = elementNames.at(elements[i].name);
      std::size_t slot = nameHash(key, std::strlen(key), nullptr) & mask;
      bool present = false;
      for (; nameSlots_[slot] != -1 && !present; slot = (slot + 1) & mask)
        present = std::strcmp(elementNames.at(elements[static_cast<std::size_t>(nameSlots_[slot])].name), key) == 0;
      // A repeated name is not entered, so the earlier record keeps answering for it. In that case
      // `slot` has already stepped past the match and must not be written.
      if (!present) nameSlots_[slot] = static_cast<std::int32_t>(i);
    }
    hashedElements_ = count;
  }
}

// Each name has one possible slot, and a newer name replaces the one held there. A failed lookup
// is not remembered, because createElement may add that name later without emptying this table.
void ParserRules::rememberWrittenName(std::uint64_t written, bool folded, int element) const {
  if (element < 0 || sorted) return;
  if (writtenNames_.empty()) writtenNames_.resize(kWrittenNameSlots);
  writtenNames_[writtenNameSlot(written, folded)] = WrittenName{written, static_cast<std::uint32_t>(element), folded};
}

// Drops what lookups have remembered and raises the version. It must follow any change that keeps
// the table sizes equal, such as a sort, because the transition and AND group caches notice
// changes by size alone. It is const because const lookups call it through hashNewElements.
void ParserRules::tablesChanged() const {
  ++tablesVersion_;
  nameSlots_.clear();
  writtenNames_.clear();
  hashedElements_ = 0;
  andStates_.clear();
  targets_.clear();
  attributeSlots_.clear();
}

// The slow half of transitionTarget: checks the table is still for these
// tables, then scans the state's transitions and remembers the answer.
bool ParserRules::findTransitionTarget(int index, int tag, int& target) const {
  // Declarations add states and transitions without calling tablesChanged, so a change in size
  // also empties the cache.
  if (targets_.empty() || targetSizes_[0] != states.size() || targetSizes_[1] != transitions.size() ||
      targetSizes_[2] != tagGroups.size()) {
    targets_.assign(kTargetSlots, TargetEntry{});
    targetSizes_[0] = states.size();
    targetSizes_[1] = transitions.size();
    targetSizes_[2] = tagGroups.size();
  }
  TargetEntry& entry = targets_[targetSlot(index, tag)];
  bool found = false;
  target = -1;
  // The first transition that accepts the tag wins, and a tag of -1 ends the state's list. Without
  // a match the target stays -1.
  for (int i = state(index).firstTransition;; ++i) {
    DfaTransition t = transition(i);
    if (t.tag == -1) break;
    if (tagMatches(t.tag, tag)) {
      found = true;
      target = t.target;
      break;
    }
  }
  // Entries keep 16-bit tags, so a tag outside that range is answered but not stored; cut to 16
  // bits, 65541 would pass for tag 5. Failed searches are stored too, with `found` false.
  if (index >= 0 && tag >= INT16_MIN && tag <= INT16_MAX)
    entry = TargetEntry{index, static_cast<std::int16_t>(tag), static_cast<std::int16_t>(target), found};
  return found;
}

bool ParserRules::findStateEntersAndGroup(int index) const {
  if (andStates_.size() != states.size() || andTransitions_ != transitions.size()) {
    andStates_.assign(states.size(), 0);
    andTransitions_ = transitions.size();
  }
  if (index < 0 || index >= static_cast<int>(states.size())) return false;
  std::uint8_t& known = andStates_[static_cast<std::size_t>(index)];
  // 0 means not worked out yet, 1 no and 2 yes, so each state's transitions are scanned once until
  // the cache is emptied.
  if (known == 0) {
    auto isAnd = [&](int tag) {
      const ElementRecord* r = tag >= 0 ? element(tag) : nullptr;
      return r && r->declaredContent == declared::kAndGroup;
    };
    bool any = false;
    for (int i = state(index).firstTransition; !any; ++i) {
      DfaTransition t = transition(i);
      if (t.tag == -1) break;
      // A tag above kFirstTagGroupTag is tested directly, and a negative one such as PCDATA counts
      // as no AND group. Lower tags lead to a list in tagGroups that runs to its -1.
      if (t.tag > kFirstTagGroupTag) {
        any = isAnd(t.tag);
        continue;
      }
      for (int g = kFirstTagGroupTag - t.tag; !any && tagGroupEntry(g) != -1; ++g) any = isAnd(tagGroupEntry(g));
    }
    known = any ? 2 : 1;
  }
  return known == 2;
}

// The hook's answer is taken as it is unless it is -1, so it may lie outside this table;
// declareElements checks the range before using it.
int ParserRules::lookupOrCreateElement(const std::string& name) {
  SgmlParser& p = sgml_parser();
  int found = p.callHook(parser_hooks().elements.elementIndex, name.c_str(), 0);
  if (found != -1) return found;
  return createElement(name);
}

// Element indexes are 16-bit: a table that is full refuses more elements
// (error 198) and answers -1.
int ParserRules::createElement(const std::string& name) {
  // The table holds at most 32767 elements, so the highest index is 32766.
  if (elements.size() >= 0x7FFF) {
    sgml_parser().sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate CList.");
    return -1;
  }
  ElementRecord r;
  r.name = static_cast<std::int32_t>(elementNames.add(name));
  elements.push_back(r);
  // The record goes at the end whatever its name, which breaks the sorted order; from here on
  // lookups use the hash.
  sorted = false;
  andStates_.clear();  // the name hash takes the new record on its next lookup
  longestName = std::max(longestName, name.size());
  // Unless a document type is already named, the first element created supplies the name.
  if (documentTypeName.empty()) documentTypeName = name;
  return static_cast<int>(elements.size()) - 1;
}

// Starts an element declaration and leaves its elements in declaredElements, which setMinimisation
// and setDeclaredContent then work on, so it has to run before them. An element that was already
// declared is reported and makes the answer false, but it is still listed and given a new start.
bool ParserRules::declareElements(const std::vector<std::string>& names) {
  declaredElements.clear();
  bool ok = true;
  for (const std::string& name : names) {
    int index = lookupOrCreateElement(name);
    // The pointer is taken again for each name, because creating an element may move the records
    // in memory.
    ElementRecord* r = index >= 0 && index < elementCount() ? &elements[static_cast<std::size_t>(index)] : nullptr;
    if (!r) continue;
    if (r->modelStart != kUndeclaredModel) {
      sgml_parser().sgmlError(rules_err::kAlreadyDeclared, format_message_string("The element \"%1$s\" has already been defined.",
                                                        {name}));
      ok = false;
    }
    // The start is the number of states so far, the index that the next added state will get: with
    // 40 states it is 40. The cap keeps it within 16 bits.
    r->modelStart = static_cast<std::int16_t>(std::min<std::size_t>(states.size(), 0x7FFF));
    declaredElements.push_back(static_cast<std::int16_t>(index));
  }
  return ok;
}

void ParserRules::setMinimisation(int flags) {
  for (std::int16_t e : declaredElements) elements[static_cast<std::size_t>(e)].minimisation = static_cast<std::uint8_t>(flags);
}

// CDATA, RCDATA, ANY and EMPTY have no automaton: their start is the
// negated code.
void ParserRules::setDeclaredContent(int content) {
  for (std::int16_t e : declaredElements) {
    ElementRecord& r = elements[static_cast<std::size_t>(e)];
    r.declaredContent = static_cast<std::uint8_t>(content);
    // Other kinds of content keep the start that declareElements gave them.
    if (content >= declared::kCdata && content <= declared::kEmpty) r.modelStart = static_cast<std::int16_t>(-content);
  }
  andStates_.clear();
}

// Sorts the elements and answers the new index of each old one, so that a caller can renumber
// indexes it holds itself. For the names C, A, B, `order` is 1, 2, 0 (the old index at each new
// place) and `position` is 2, 0, 1 (the new index of each old one).
std::vector<std::int16_t> ParserRules::sortElementsByName() {
  std::vector<std::int16_t> order(elements.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int16_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::int16_t a, std::int16_t b) {
    return nameBefore(elementName(a), elementName(b));
  });
  std::vector<std::int16_t> position(elements.size());
  std::vector<ElementRecord> records(elements.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    position[static_cast<std::size_t>(order[i])] = static_cast<std::int16_t>(i);
    records[i] = elements[static_cast<std::size_t>(order[i])];
  }
  auto renumber = [&](std::int16_t& e) {
    // Negative values are left alone: end marks, the PCDATA tag and tag group references do not
    // name elements, and the groups themselves do not move.
    if (e >= 0 && e < static_cast<int>(position.size())) e = position[static_cast<std::size_t>(e)];
  };
  for (DfaState& s : states) renumber(s.required);
  for (DfaTransition& t : transitions) renumber(t.tag);
  for (std::int16_t& e : tagGroups) renumber(e);
  for (std::int16_t& e : inclusions) renumber(e);
  for (std::int16_t& e : exclusions) renumber(e);
  for (std::int16_t& e : declaredElements) renumber(e);
  elements = std::move(records);
  sorted = true;
  tablesChanged();
  return position;
}

const char* ParserRules::elementDescriptionAt(int element) const {
  // An offset of 0 or less means no description, and one past the end of the text also gives an
  // empty string.
  const ElementRecord* r = this->element(element);
  if (!r || r->description <= 0 || static_cast<std::size_t>(r->description) >= descriptions.size()) return "";
  return descriptions.c_str() + r->description;
}

// The name is looked up anew at each call, so the answer stays right after a sort has moved the
// element.
int ParserRules::documentTypeElement() const {
  if (documentTypeName.empty()) return -1;
  return sgml_parser().callHook(parser_hooks().elements.elementIndex, documentTypeName.c_str(), 0);
}

// ---------------------------------------------------------------------------
// Attributes.

const char* ParserRules::attributeNameAt(int definition) const {
  const AttributeDefinition* d = attribute(definition);
  return d ? attributeNames.at(static_cast<std::uint32_t>(d->name)) : "";
}

namespace {
// compareNames(stored, name, fold) == 0 for a name of `length` characters
// (stored names are mostly written as the parser folds them: the exact
// comparison comes first).
bool sameName(const char* stored, const char* name, std::size_t length, bool fold) {
  // The folded loop goes on from the first difference: for a stored "HREF" and the name "HRef",
  // the exact loop stops at 2 and the folded one reaches 4.
  std::size_t k = 0;
  while (k < length && stored[k] == name[k]) ++k;
  if (fold)
    while (k < length && SgmlParser::toUpperAscii(static_cast<unsigned char>(stored[k])) ==
                             SgmlParser::toUpperAscii(static_cast<unsigned char>(name[k])))
      ++k;
  return k == length && stored[k] == '\0';
}

// sameName for a name as written, which `fold` (when given) folds as the
// parser folds names (and then NAMECASE GENERAL holds).
bool sameNameAsWritten(const char* stored, const char* text, std::size_t length, const CharClasses* fold) {
  if (!fold) return sameName(stored, text, length, false);
  for (std::size_t k = 0; k < length; ++k) {
    int have = static_cast<unsigned char>(stored[k]);
    int folded = fold->foldCase(static_cast<unsigned char>(text[k]));
    // The second test accepts a stored name that is not in folded form itself.
    if (have != folded && SgmlParser::toUpperAscii(have) != SgmlParser::toUpperAscii(folded)) return false;
  }
  return stored[length] == '\0';
}

// The last resort when an element's own definitions lack the name; without a hook the attribute
// counts as unknown.
[[gnu::noinline]] int askUndeclaredAttribute(const char* name, int element) {
  auto hook = parser_hooks().elements.undeclaredAttribute;
  if (!hook) return -1;
  return sgml_parser().callHook(hook, name, static_cast<ElementIndex>(element));
}
}  // namespace

// Finds the length and the hash in one pass and hands both to the overload below. With folding on,
// the hash is taken over the folded characters, so "href" and "HREF" lead to the same slot.
int ParserRules::attributeIndexForElement(int element, const char* name) const {
  if (!name) return -1;
  bool fold = sgml_parser().namecaseGeneral();
  std::size_t hash = kNameHashStart;
  const char* c = name;
  for (; *c; ++c) {
    int raw = static_cast<unsigned char>(*c);
    hash = nameHashStep(hash, static_cast<unsigned char>(fold ? SgmlParser::toUpperAscii(raw) : raw));
  }
  return attributeIndexForElement(element, name, static_cast<std::size_t>(c - name), hash);
}

int ParserRules::attributeIndexForElement(int element, const char* name, std::size_t length, std::size_t hash) const {
  const ElementRecord* r = this->element(element);
  if (!r || !name) return -1;
  bool fold = sgml_parser().namecaseGeneral();
  int found = findAttribute(*r, element, hash, [&](const char* stored) { return sameName(stored, name, length, fold); });
  return found >= 0 ? found : askUndeclaredAttribute(name, element);
}

// Does not ask the host about a missing name, so -1 means that the element's own definitions lack
// it. The text needs no closing NUL, since the length bounds it.
int ParserRules::declaredAttributeIndex(int element, const char* text, std::size_t length, const CharClasses* fold,
                                        std::size_t hash) const {
  const ElementRecord* r = this->element(element);
  if (!r) return -1;
  return findAttribute(*r, element, hash, [&](const char* stored) { return sameNameAsWritten(stored, text, length, fold); });
}

// A remembered answer is taken only after its name is compared: the slot
// is a hint, whatever hash the caller worked out.
template <class Same>
int ParserRules::findAttribute(const ElementRecord& r, int element, std::size_t hash, Same&& same) const {
  auto key = static_cast<std::uint32_t>(hash);
  if (attributeSlots_.empty()) attributeSlots_.resize(kAttributeSlots);
  // Mixing in the element spreads an attribute name shared by many elements over different slots.
  // The mask requires kAttributeSlots to be a power of two.
  AttributeSlot& slot = attributeSlots_[(key ^ static_cast<std::uint32_t>(element) * 40503u) & (kAttributeSlots - 1)];
  // The remembered definition must still lie in this element's own range, in case the range has
  // changed since.
  if (slot.element == element && slot.hash == key && slot.definition >= r.firstAttribute &&
      slot.definition < r.firstAttribute + r.attributeCount) {
    const AttributeDefinition* d = attribute(slot.definition);
    if (d && same(attributeNames.at(static_cast<std::uint32_t>(d->name)))) return slot.definition;
  }
  for (int i = 0; i < r.attributeCount; ++i) {
    const AttributeDefinition* d = attribute(r.firstAttribute + i);
    if (d && same(attributeNames.at(static_cast<std::uint32_t>(d->name)))) {
      // A later hit may overwrite this slot with another name; that costs a new scan and does not
      // change an answer. Names that are not found are not stored.
      slot = AttributeSlot{element, key, r.firstAttribute + i};
      return r.firstAttribute + i;
    }
  }
  return -1;
}

bool ParserRules::groupHoldsToken(const char* token, int definition) const {
  const AttributeDefinition* d = attribute(definition);
  if (!d || !token) return false;
  bool fold = sgml_parser().namecaseGeneral();
  std::uint32_t offset = static_cast<std::uint32_t>(d->firstValue);
  for (int i = 0; i < d->valueCount; ++i) {
    const char* value = valueStrings.at(offset);
    if (compareNames(value, token, fold) == 0) return true;
    // The values lie one after another, each closed by a NUL: with "LEFT" at offset 10, the next
    // value starts at 15.
    offset += static_cast<std::uint32_t>(std::strlen(value)) + 1;
  }
  return false;
}

// Finds the attribute that a token belongs to when just the token is known. If the groups of two
// attributes hold it, the one defined first is answered.
int ParserRules::attributeForToken(const char* token, int element) const {
  const ElementRecord* r = this->element(element);
  if (!r) return -1;
  for (int i = 0; i < r->attributeCount; ++i) {
    const AttributeDefinition* d = attribute(r->firstAttribute + i);
    // Attributes with another declared value are passed over without looking at their values.
    if (d && (d->declaredValue == 10 || d->declaredValue == 15) && groupHoldsToken(token, r->firstAttribute + i))
      return r->firstAttribute + i;
  }
  return -1;
}
