// ElementSection: the element part of a rules file as plain records, read
// from and written to the file's Elements section.
//
// The section is an 88-byte record of 22 32-bit words (fourteen table
// offsets, eight reserved zeros) followed by the tables.  Here every table
// is a vector of decoded records or a string space; the element rules and
// the parser's rule tables are loaded from (and saved to) this form.
//
// Stored tables, in record order of their offset words:
//   tagGroups     block of int16 element indexes, each group ended by -1
//   attributes    block of 14-byte AttributeDefinition
//   descriptions  block of NUL-terminated texts (first byte NUL)
//   inclusions    block of int16 lists, each ended by -1
//   element names string space, stored right after the elements block
//   states        block of 6-byte DfaState
//   defaults      block of NUL-terminated texts (AVSList)
//   elements      block of 20-byte ElementRecord, in name order
//   values        string space of enumerated values
//   exclusions    block of int16 lists, each ended by -1
//   transitions   block of 4-byte DfaTransition
//   attr names    string space
//   help strings  string space; offset 0 = the rules have no help texts
//   help ids      block of int32 help offsets, one per attribute definition
// A table whose offset word is 0 is empty.
//
// Invariant after a successful read and before a write (checked by
// `validate`, which both call): every index lies inside its
// table, every text offset inside its space, every space ends in a NUL,
// every list table ends with its -1 sentinel, every attribute range lies
// inside the attribute table, and the states of an AND-group element point
// at states.  A section breaking any of these is damaged and is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sgml/string_space.h"

class ObjectStream;

// Declared content codes.
enum class DeclaredContent : std::uint8_t {
  Mixed = 0, Element = 1, Cdata = 2, Rcdata = 3, Any = 4, Empty = 5, Conref = 6, AndGroup = 7,
};
inline constexpr std::int16_t kUndeclaredModel = -10;  // content-model start of a referred-to name
inline constexpr std::int16_t kPcdataTag = -2;          // transition tag of #PCDATA
inline constexpr std::int16_t kFirstTagGroupTag = -10;  // tag -10 - i: the tag group at index i
inline constexpr std::uint8_t kAttrRequiredFlag = 0x01;
inline constexpr std::uint8_t kAttrEditMarks = 0x06;  // cleared on reading

struct ElementRecord {  // CList entry, 20 bytes
  std::int32_t name = 0;                // offset in the element names
  std::int16_t modelStart = kUndeclaredModel;  // DfaState index, or negated content code, or -10
  std::uint8_t minimisation = 0;        // bit 0 start tag omissible, bit 1 end tag
  std::uint8_t declaredContent = 1;     // DeclaredContent
  std::int16_t inclusions = -1;         // index of the element's list, -1 none
  std::int16_t exclusions = -1;
  std::int16_t firstAttribute = -1;     // first AttributeDefinition, -1 none
  std::int16_t attributeCount = 0;
  std::int32_t description = 0;         // offset in the descriptions, 0 none
  static constexpr std::uint32_t kStoredSize = 20;
  // The stored image (also the element rules' document form).
  static ElementRecord decode(const unsigned char* at);
  void encode(unsigned char* at) const;
  bool operator==(const ElementRecord&) const = default;
};

struct AttributeDefinition {  // ADList entry, 14 bytes
  std::int32_t name = 0;          // offset in the attribute names
  std::uint8_t declaredValue = 0; // 0 CDATA .. 10 NOTATION .. 15 name token group
  std::uint8_t valueCount = 0;    // enumerated values (declared values 10 and 15)
  std::int32_t firstValue = 0;    // offset of the first value; the others follow it
  std::uint8_t flags = 0;         // bit 0 (first definition only): a required attribute
  std::uint8_t defaultKind = 3;   // 0 REQUIRED 1 CURRENT 2 CONREF 3 IMPLIED 4 value 5 FIXED
  std::uint16_t defaultValue = 0; // offset in the default values (kinds 4 and 5)
  static constexpr std::uint32_t kStoredSize = 14;
  // The stored image (also the element rules' document form).
  static AttributeDefinition decode(const unsigned char* at);
  void encode(unsigned char* at) const;
  bool hasValueGroup() const { return declaredValue == 10 || declaredValue == 15; }
  bool hasDefaultText() const { return defaultKind == 4 || defaultKind == 5; }
  bool operator==(const AttributeDefinition&) const = default;
};

struct DfaState {  // DList entry, 6 bytes
  std::int16_t firstTransition = -1;  // DfaTransition index (for AND members: a state index)
  std::int16_t kind = 0;              // 3 accepting, 0 otherwise
  std::int16_t required = -1;         // element required next, -1 none
  static constexpr std::uint32_t kStoredSize = 6;
  bool isSentinel() const { return firstTransition == -1 && required == -1; }
  bool operator==(const DfaState&) const = default;
};

struct DfaTransition {  // DTran entry, 4 bytes
  std::int16_t tag = -1;     // element index, -2 #PCDATA, -1 end, <= -10 tag group
  std::int16_t target = -1;  // DfaState index
  static constexpr std::uint32_t kStoredSize = 4;
  bool operator==(const DfaTransition&) const = default;
};

struct ElementSection {
  std::vector<ElementRecord> elements;
  StringSpace elementNames;
  std::vector<AttributeDefinition> attributes;
  StringSpace attributeNames;
  StringSpace enumeratedValues;
  StringSpace defaultValues;
  std::vector<DfaState> states;
  std::vector<DfaTransition> transitions;
  std::vector<std::int16_t> tagGroups;
  std::vector<std::int16_t> inclusions;
  std::vector<std::int16_t> exclusions;
  StringSpace descriptions;
  bool hasHelp = false;  // help strings present
  StringSpace helpStrings;
  std::vector<std::int32_t> helpIds;

  static constexpr std::uint32_t kRecordSize = 88;

  // Reads the section at the stream's position (its offset).  Damaged data
  // raises the stream's read failure or the file-format failure; the
  // section is then left empty.  Clears the attribute editing marks.
  void read(ObjectStream& stream);
  // Writes the section at the stream's position and answers that position.
  // Tables that do not fit the stored 16-bit fields, or that break the
  // invariant (a file the reader would refuse), raise the file-format
  // failure before anything is written.
  std::int64_t write(ObjectStream& stream) const;
  // The invariant of the header comment.
  bool validate() const;
  // Whether every count fits the stored form (16-bit indexes).
  bool fitsStoredForm() const;

  // The help text offset of a definition (0 when it has none).
  std::int32_t helpOffset(std::size_t definition) const;
  void clear() { *this = ElementSection(); }
  bool operator==(const ElementSection&) const = default;
};
