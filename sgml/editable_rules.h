// EditableRules: the element part of compiled rules as the editor uses it:
// element records and names, attribute definitions with their enumerated
// values, defaults and help texts, the content-model automata, inclusion
// and exclusion lists and element descriptions.
//
// The tables are an ElementSection; the record index is the element
// index.  Element, attribute, state and transition indexes are 16-bit and
// -1 means none.  Negative element ids name pseudo-elements: -1 ".DEFAULT",
// -2 ".COMMENT", -3 ".PROCINS", -4 ".MARKSEC", -5 ".ENTREF", -6 ".CHARREF",
// -9 "*"; by name only -2 to -6 are found.
//
// Invariants:
//  - the tables always pass ElementSection::validate (reading refuses
//    tables that do not, and every change keeps it);
//  - `sorted` is true only while the records are in name order under the
//    case rule, so binary search finds every name; a table read out of
//    that order is searched linearly, and adding an element clears it;
//  - new elements are appended, so no element index ever changes; adding
//    an attribute moves the definition indexes of later elements up by one;
//  - when help ids exist they run parallel to the attribute definitions.
// Every lookup checks its index and answers the "none" value (-1, null or
// the empty text) out of range: indexes reach these functions from
// documents and scripts.
//
// Document form (writeToDocument, for saved documents and display
// options): a 32-bit count of the bytes that follow; the element records
// as a block (20 bytes each) and the element names as a block, adjacent
// (one name table); the attribute definitions as a block (14 bytes each);
// the attribute names as a block.  Reading it checks the same ranges a
// rules file's reader checks for these tables and refuses damaged data.
#pragma once

#include <cstdint>
#include <vector>

#include "libnvlocal/persistent_object.h"
#include "sgml/element_section.h"

class ObjectStream;

// Pseudo-element ids.
namespace pseudo_element {
inline constexpr int kDefault = -1;
inline constexpr int kComment = -2;
inline constexpr int kProcessingInstruction = -3;
inline constexpr int kMarkedSection = -4;
inline constexpr int kEntityReference = -5;
inline constexpr int kCharacterReference = -6;
inline constexpr int kAny = -9;
}  // namespace pseudo_element

class EditableRules : public PersistentObject {
 public:
  EditableRules() = default;
  EditableRules(const EditableRules& other) = default;  // copies every table
  EditableRules& operator=(const EditableRules& other) = default;
  ~EditableRules() override;
  ObjectBase* clone() override;

  // ---- reading and the case rule ----
  // The Elements section at the stream's position; damaged data raises
  // (the tables are then empty).  Clears the attribute editing marks.
  void readFromRulesFile(ObjectStream& stream);
  // Takes tables already read and checked (a rules file's contents).
  void adopt(ElementSection tables);
  void setCaseSensitive(bool on);
  bool isCaseSensitive() const { return caseSensitive_; }
  bool isSorted() const { return sorted_; }
  int elementCount() const { return static_cast<int>(t_.elements.size()); }
  // Compares two names by the case rule (the order of sorted tables).
  int compareNames(const char* a, const char* b) const;

  // ---- elements ----
  int elementIndexByName(const char* name) const;
  const char* elementName(int element) const;  // null for an unknown id
  int contentType(int element) const;           // -1 for an unknown element
  int contentModelStart(int element) const;     // -1 for an unknown element
  bool startTagOmissible(int element) const;
  bool endTagOmissible(int element) const;
  int inclusionsIndex(int element) const;
  int exclusionsIndex(int element) const;
  // The -1-terminated inclusion list (a list holding only -1 when none).
  const std::int16_t* inclusionList(int element) const;
  const char* elementDescription(int element) const;
  int attributeStart(int element) const;
  int firstAttribute(int element) const;  // -1 for pseudo and unknown ids
  int attributeCount(int element) const;  // -1 for pseudo and unknown ids
  bool hasRequiredAttributes(int element) const;
  int attributeIndexByName(int element, const char* name) const;

  // ---- attribute definitions ----
  const char* attributeName(int definition) const;  // null out of range
  int attributeDeclaredValue(int definition) const;
  int attributeDefaultKind(int definition) const;
  int attributeValueCount(int definition) const;
  const char* attributeDefault(int definition) const;  // null unless kinds 4 and 5
  const char* attributeValue(int definition, int n) const;
  int attributeValueIndex(int definition, const char* value) const;
  const char* attributeHelp(int definition) const;

  // ---- automata ----
  int stateFirstTransition(int state) const;
  int stateKind(int state) const;  // 3 (accepting) for a negative state
  int stateRequiredTransitions(int state) const;
  int transitionTag(int transition) const;
  int transitionTarget(int transition) const;
  int tagGroupEntry(int index) const;

  // The tables, for the parser installation, the rules checker and writers.
  const ElementSection& tables() const { return t_; }

  // ---- changing the rules ----
  // The new element's index, or -1 when the name is present (or the table
  // is full).  Elements without an automaton start at their negated
  // declared content; a MIXED element (content 0) starts at -1.
  int addElement(const char* name, int declaredContent, int minimisation, const char* description);
  // Puts `included` first in the inclusion list of `element`; false for
  // unknown elements.
  bool addInclusion(int included, int element);
  // The new definition's index, or -1 for an unknown element or a table
  // whose stored fields cannot hold it.
  int addAttribute(int element, const char* name, int declaredValue, const char* const* values, int valueCount,
                   int defaultKind, const char* defaultText, bool required, const char* help);
  // The value becomes the definition's first; false when it cannot.
  bool addAttributeValue(int definition, const char* value);
  bool addToAddedList(const char* name);
  bool isAddedElement(int element) const;

  // ---- parser and documents ----
  // Gives the parser a copy of the tables (descriptions and help texts are
  // not installed).  The parser searches them by name only when they are
  // in its own name order too.
  void installInParser() const;
  ObjectStream& writeToDocument(ObjectStream& stream) const;
  // After the caller has read the byte count.  Damaged data raises the
  // file-format failure and leaves the rules unchanged.
  ObjectStream& readFromDocument(ObjectStream& stream);
  std::uint32_t documentStreamSize() const;

 private:
  const ElementRecord* record(int element) const;
  const AttributeDefinition* definition(int d) const;
  bool isInNameOrder() const;
  std::int32_t storeHelp(const char* help);

  // The hash of a name under the case rule.
  std::uint32_t nameHash(const char* name) const;
  void forgetNameHashes() { attributeSlots_.clear(); }
  void hashAttributeNames() const;

  ElementSection t_;
  // Looking an attribute up by name (every table cell asks for its spans)
  // is one probe of a hash table of the definitions keyed by element and
  // name (open addressing, linear probes, -1 for an empty slot, at least
  // twice as many slots as the elements list definitions): 4 bytes a slot,
  // made at the first look-up after a change of the tables or the case
  // rule; empty when to be made.
  mutable std::vector<std::int32_t> attributeSlots_;
  bool caseSensitive_ = true;
  bool sorted_ = true;
  std::vector<std::int16_t> added_;
};

// The element-level lookups by name and by id, pseudo-elements included.
int element_index_by_name(const EditableRules& rules, const char* name);
const char* element_name(const EditableRules& rules, int element);
// The pseudo-element table: name by id (null for other ids) and id by name
// (-1 when the name is none of the five found by name).
const char* pseudo_element_by_id(int id);
int pseudo_element_index(const char* name, bool caseSensitive);

// TAB, SPACE, LF and CR: ignorable white space in element content.
bool is_record_separator_or_space(int c);
