// ParserRules: the element and attribute tables the parser works on, the
// content-model automata, and the per-parse ID and CURRENT bookkeeping.
//
// The tables are those of a compiled rules file, held in memory as the
// typed records of `ElementSection`.  They are either installed from loaded
// rules (a copy: the parser never frees or changes the rules' own tables)
// or built by the declaration parsers and the content-model compiler.
//
// Invariants:
//  - Element, attribute, state and transition indexes are 16-bit; -1 means
//    none.  An element's `modelStart` is the index of its first `DList`
//    state, the negated declared content for CDATA, RCDATA, ANY and EMPTY,
//    or -10 while the element is referred to but not declared.
//  - The states of one model are consecutive and end with a sentinel whose
//    first transition and required element are -1; a state's transitions
//    end with {-1, -1}; a tag of -10 or less names the tag group that
//    starts at `tagGroups[-10 - tag]` and ends with -1; -2 is #PCDATA.
//  - Tables may come from outside data: every read through the accessors
//    below is bounds-checked and answers the "none" record out of range,
//    so a corrupt table can give wrong answers but never a wild read.
//  - The ID list is sorted by value (NAMECASE GENERAL folding); the
//    CURRENT list is keyed by (first attribute of the element, attribute).
//  - Lookups derived from the tables (the name hash of unsorted tables,
//    which states lead into AND groups) are rebuilt on demand: every
//    method that adds, renames, reorders or replaces elements, or makes
//    one an AND group, calls `tablesChanged`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sgml/element_section.h"
#include "sgml/string_space.h"

class CharClasses;

// Declared content codes of element records.
namespace declared {
inline constexpr int kMixed = 0;
inline constexpr int kElement = 1;
inline constexpr int kCdata = 2;
inline constexpr int kRcdata = 3;
inline constexpr int kAny = 4;
inline constexpr int kEmpty = 5;
inline constexpr int kConref = 6;
inline constexpr int kAndGroup = 7;
}  // namespace declared

// Error numbers of the rule tables and content models.
namespace rules_err {
inline constexpr int kMissingRequiredElements = 12;
inline constexpr int kBadElementDeclaration = 26;
inline constexpr int kBadContentModel = 28;
inline constexpr int kMissingElement = 29;
inline constexpr int kAlreadyDeclared = 32;
inline constexpr int kGroupsTooDeep = 34;
inline constexpr int kEmptyModelGroup = 35;
inline constexpr int kMixedConnectors = 77;
inline constexpr int kTooManyTokens = 80;
inline constexpr int kAmbiguousModel = 91;
inline constexpr int kDuplicateId = 92;
inline constexpr int kMissingIds = 93;
inline constexpr int kDataTag = 192;
}  // namespace rules_err

class ParserRules {
 public:
  // ---- the tables ----
  std::vector<ElementRecord> elements;
  StringSpace elementNames;
  bool sorted = false;  // records in name order: binary search by name
  std::vector<AttributeDefinition> attributes;
  StringSpace attributeNames;
  StringSpace valueStrings;
  std::string defaultValues{'\0'};  // `AVSList`: NUL-terminated texts by offset, first byte NUL
  std::vector<DfaState> states;
  std::vector<DfaTransition> transitions;
  std::vector<std::int16_t> tagGroups;
  std::vector<std::int16_t> inclusions;
  std::vector<std::int16_t> exclusions;
  std::string descriptions{'\0'};
  // The document type name (set by DOCTYPE, or by the first element made).
  std::string documentTypeName;
  std::size_t longestName = 0;
  // The elements named by the declaration being parsed.
  std::vector<std::int16_t> declaredElements;

  // ---- installing (parser_rules.cpp) ----
  // Replaces the tables by a copy of the element part of loaded rules
  // (element descriptions and help texts are not installed; the document
  // type name and the ID and CURRENT lists stay).  `sorted`: the records
  // are in name order, as rules files keep them.
  void install(const ElementSection& section, bool sorted = true);
  // The tables as the element part of a rules file (to write one, sort
  // the elements by name first).
  ElementSection section() const;
  // Empties every table and the per-parse lists.
  void clear();
  // Structural check: every index the tables hold is in range.
  bool checkIntegrity() const;

  // ---- checked readers ----
  int elementCount() const { return static_cast<int>(elements.size()); }
  // (inline: the content-model walk reads them for every tag)
  const ElementRecord* element(int index) const { return checkedAt(elements, index); }
  const char* elementName(int index) const {
    const ElementRecord* r = element(index);
    return r ? elementNames.at(static_cast<std::uint32_t>(r->name)) : "";
  }
  DfaState state(int index) const {
    const DfaState* s = checkedAt(states, index);
    return s ? *s : DfaState{};
  }
  DfaTransition transition(int index) const {
    const DfaTransition* t = checkedAt(transitions, index);
    return t ? *t : DfaTransition{};
  }
  std::int16_t tagGroupEntry(int index) const {
    const std::int16_t* v = checkedAt(tagGroups, index);
    return v ? *v : std::int16_t{-1};
  }
  std::int16_t inclusionEntry(int index) const;
  std::int16_t exclusionEntry(int index) const;
  const AttributeDefinition* attribute(int index) const { return checkedAt(attributes, index); }
  bool stateIsFinal(int state) const { return state < 0 || this->state(state).kind != 0; }
  // Does transition tag `tag` (element, #PCDATA or group) stand for `e`?
  bool tagMatches(int tag, int e) const {
    if (tag > kFirstTagGroupTag) return tag == e && tag != -1;
    return listHolds(tagGroups, kFirstTagGroupTag - tag, e);
  }
  // Does the -1-terminated list at `start` of `list` hold `e`?
  bool listHolds(const std::vector<std::int16_t>& list, int start, int e) const {
    if (start < 0) return false;
    for (std::size_t i = static_cast<std::size_t>(start); i < list.size() && list[i] != -1; ++i)
      if (list[i] == e) return true;
    return false;
  }
  // The first transition of `state` whose tag stands for `tag`: false
  // when there is none, else true with its target (remembered per state
  // and tag; every change of the automata goes through tablesChanged,
  // which forgets what was remembered).
  bool transitionTarget(int state, int tag, int& target) const {
    if (!targets_.empty()) {
      const TargetEntry& entry = targets_[targetSlot(state, tag)];
      if (entry.state == state && entry.tag == tag && state >= 0) {
        target = entry.target;
        return entry.found;
      }
    }
    return findTransitionTarget(state, tag, target);
  }

  // ---- element table (parser_rules.cpp) ----
  void initElementTable();
  int defaultElementIndex(const char* name, bool flag) const;
  // The element of the `length` characters at `text`, folded by `fold`
  // when given (names are stored folded), by the name hash; -1 when there
  // is none or the records are sorted (no hash).
  int hashedIndexOf(const char* text, std::size_t length, const CharClasses* fold) const;
  // The same where the caller has worked out `hash`, the name hash of the
  // folded characters (a reader that hashes while it scans a name).
  int hashedIndexOf(const char* text, std::size_t length, const CharClasses* fold, std::size_t hash) const;
  // Element indexes of names of at most kWrittenNameMax characters as a
  // tag wrote them (not folded: `written` holds its characters, the first
  // in the low byte), so that a tag's name is found by one comparison.
  // -1 when not remembered; forgotten with the name table.
  static constexpr std::size_t kWrittenNameMax = 8;
  int rememberedWrittenName(std::uint64_t written, bool folded) const {
    if (writtenNames_.empty()) return -1;
    const WrittenName& entry = writtenNames_[writtenNameSlot(written, folded)];
    if (entry.written != written || entry.folded != folded || entry.element >= elements.size()) return -1;
    return static_cast<int>(entry.element);
  }
  void rememberWrittenName(std::uint64_t written, bool folded, int element) const;
  // The name hash, a character at a time, from kNameHashStart.
  static constexpr std::size_t kNameHashStart = 2166136261u;
  static std::size_t nameHashStep(std::size_t hash, unsigned char c) { return (hash ^ c) * 16777619u; }
  int lookupOrCreateElement(const std::string& name);
  int createElement(const std::string& name);
  // False for an element declared before (error 32 reported).
  bool declareElements(const std::vector<std::string>& names);
  void setMinimisation(int flags);
  void setDeclaredContent(int content);
  int documentTypeElement() const;
  static int compareNames(const char* a, const char* b, bool fold);
  // The order of sorted tables: case-insensitive, then exact.
  static bool nameBefore(const char* a, const char* b);
  // Puts the element records in name order and renumbers every element
  // index the tables hold (states' required elements, transition tags,
  // tag groups, exceptions, the declaration's element list); answers the
  // map from old index to new.
  std::vector<std::int16_t> sortElementsByName();
  const char* elementDescriptionAt(int element) const;
  // Drops the derived lookups; whoever changes element records or states
  // in place calls it.
  void tablesChanged() const;
  // Changes with every tablesChanged: answers remembered from the tables
  // hold while it stays.
  std::uint32_t tablesVersion() const { return tablesVersion_; }
  // Does a transition of `state` name an AND-group element?  (Worked out
  // once per state and kept.)
  bool stateEntersAndGroup(int state) const {
    if (state >= 0 && static_cast<std::size_t>(state) < andStates_.size() && andStates_.size() == states.size() &&
        andTransitions_ == transitions.size()) {
      std::uint8_t known = andStates_[static_cast<std::size_t>(state)];
      if (known != 0) return known == 2;
    }
    return findStateEntersAndGroup(state);
  }

  // ---- attributes (parser_rules.cpp) ----
  const char* attributeNameAt(int definition) const;
  int attributeIndexForElement(int element, const char* name) const;
  // The same for the `length` characters at `name` (a NUL follows them),
  // folded as the parser folds names, whose name hash (kNameHashStart,
  // nameHashStep) the caller worked out while it read them.
  int attributeIndexForElement(int element, const char* name, std::size_t length, std::size_t hash) const;
  // The declared attribute named by the `length` characters at `text` as
  // written, which `fold` (when given: NAMECASE GENERAL) folds; `hash` is
  // the name hash of the folded characters.  -1 when there is none: the
  // host is not asked.
  int declaredAttributeIndex(int element, const char* text, std::size_t length, const CharClasses* fold,
                             std::size_t hash) const;
  int attributeForToken(const char* token, int element) const;
  bool groupHoldsToken(const char* token, int definition) const;

  // ---- building attribute definitions (parser_rules_attributes.cpp) ----
  // The steps of an ATTLIST declaration, with the checks that concern the
  // tables (repeated names and tokens, ATTCNT, ID and NOTATION rules).
  void beginAttributeList(const std::vector<std::string>& elementNames);
  void beginNotationAttributeList();
  int addAttributeDefinition(const std::string& name);
  void setDeclaredValue(int kind);
  void storeValueGroup(const std::vector<std::string>& tokens);
  // `text` for the default kinds 4 (value) and 5 (FIXED), else null.
  void setAttributeDefault(const char* text, int kind);
  void endAttributeList();

  // ---- description and help files (parser_rules_texts.cpp) ----
  // Entries of: element name, parameter literal.  Null: no descriptions.
  void readDescriptions(const char* file);
  // Entries of: element name, attribute name, parameter literal.  Null:
  // no help texts.
  void readAttributeHelp(const char* file);
  const char* attributeHelpAt(int definition) const;
  bool hasHelpStrings = false;
  StringSpace helpStrings;
  std::vector<std::int32_t> helpIds;  // one per attribute definition

  // ---- IDs and CURRENT values (parser_rules_ids.cpp) ----
  bool idTracking = true;
  void recordIdValue(const std::string& value, int declaredValue, int element);
  void checkIdReferences();
  void resetIdLists();
  const char* currentAttributeValue(int element, int attribute) const;
  void setCurrentAttributeValue(int element, int attribute, const std::string& value);
  struct IdEntry {
    bool referenceOnly;
    std::string value;
    std::int16_t element;
  };
  const std::vector<IdEntry>& idList() const { return ids_; }

 private:
  struct CurrentEntry {
    std::int16_t firstAttribute;
    std::int16_t attribute;
    std::string value;
  };
  void recordOneId(const std::string& value, bool reference, int element);
  bool countNameOrToken();
  AttributeDefinition* currentDefinition();

  // The ATTLIST being built.
  struct AttributeList {
    int first = 0;
    std::vector<std::int16_t> elements;
    std::string emptyElement;  // name of an element with content EMPTY, or ""
    bool sawRequired = false;
    bool sawNotation = false;
    bool sawId = false;
    int namesAndTokens = 0;
    bool countReported = false;
    std::vector<std::string> tokens;  // of the groups so far
  } attlist_;

  std::vector<IdEntry> ids_;
  std::vector<CurrentEntry> currents_;

  template <class T>
  static const T* checkedAt(const std::vector<T>& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(index)];
  }

  // Derived lookups (parser_rules.cpp): an open-addressing hash of element
  // indexes by name over the first `hashedElements_` records, and per state
  // 0 unknown, 1 no AND-group transition, 2 some.
  int hashedIndex(const char* name) const;
  void hashNewElements() const;
  bool findStateEntersAndGroup(int state) const;
  mutable std::uint32_t tablesVersion_ = 0;
  mutable std::vector<std::int32_t> nameSlots_;  // element indexes, -1 free
  mutable std::size_t hashedElements_ = 0;
  mutable std::vector<std::uint8_t> andStates_;
  mutable std::size_t andTransitions_ = 0;  // transitions when `andStates_` was sized
  // Element indexes by names as written (rememberedWrittenName): a
  // direct-mapped table, forgotten by tablesChanged.
  struct WrittenName {
    std::uint64_t written = 0;  // no name is empty: a free entry matches nothing
    std::uint32_t element = 0;
    bool folded = false;
  };
  static constexpr std::size_t kWrittenNameSlots = 256;
  static std::size_t writtenNameSlot(std::uint64_t written, bool folded) {
    return static_cast<std::size_t>(((written ^ (folded ? 1u : 0u)) * 0x9E3779B97F4A7C15ull) >> 56);
  }
  mutable std::vector<WrittenName> writtenNames_;
  // Remembered transition targets: a direct-mapped table of (state, tag,
  // target), forgotten by tablesChanged and refilled when the table sizes
  // differ from those it was filled with.
  struct TargetEntry {
    std::int32_t state = -1;
    std::int16_t tag = 0;
    std::int16_t target = -1;
    bool found = false;
  };
  static constexpr std::size_t kTargetSlots = 4096;
  static std::size_t targetSlot(int state, int tag) {
    return (static_cast<std::size_t>(state) * 131u + static_cast<std::size_t>(tag)) & (kTargetSlots - 1);
  }
  bool findTransitionTarget(int state, int tag, int& target) const;
  mutable std::vector<TargetEntry> targets_;
  mutable std::size_t targetSizes_[3] = {};
  // Remembered attribute lookups: a direct-mapped table of (element, hash
  // of the folded name, definition).  An entry is only a hint: it is used
  // when its definition belongs to the element and has the name asked for.
  struct AttributeSlot {
    std::int32_t element = -1;
    std::uint32_t hash = 0;
    std::int32_t definition = -1;
  };
  static constexpr std::size_t kAttributeSlots = 1024;
  // The attribute of `r` that `same` finds by its stored name, looked for
  // in the slot of `hash` first; -1 when there is none.
  template <class Same>
  int findAttribute(const ElementRecord& r, int element, std::size_t hash, Same&& same) const;
  mutable std::vector<AttributeSlot> attributeSlots_;
};
