// TableElementSet: the element types of the six table roles for one kind
// of table in one document's rules.
//
// Ids are signed 16-bit, -1 for unknown; a set whose body id is -1 is
// unusable (its names were not all found) and is never kept in a window's
// list.  The ids belong to the rules the set was made for; the set does
// not own them.
//
// Stored form, little-endian: int16 -1, then six names, each a uint32
// length and its bytes without terminator, in the order body,
// column-definitions container, rows container, column definition, row,
// cell; a name over 128 bytes is written as its first 128.  The older form
// is six int16 ids in the same order (its first value is the body id, never
// -1).  Stored sets come from saved documents: the reader checks every
// length against the bytes left and raises the file-format failure for a
// damaged stream.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "features/tables/table_roles.h"
#include "libnvlocal/persistent_object.h"

class CompiledRules;
class DocNode;

class TableElementSet : public PersistentObject {
 public:
  static constexpr uint32_t kNameLimit = 128;

  explicit TableElementSet(const CompiledRules* rules) : rules_(rules) {}

  // Looks the names up in the order body, column-definitions container,
  // column definition, rows container, row, cell, stopping at the first
  // unknown one; true when all six exist.
  bool lookupNames(const std::array<std::string, 6>& names);

  int16_t id(TableRole role) const;
  bool usable() const { return ids_[0] >= 0; }
  const CompiledRules* rules() const { return rules_; }
  // 1 .. 6 for one of the six ids (checked in role order), else None.
  TableRole roleOf(int element_id) const;
  // The body above the node (or the node itself), jumping by the role of
  // each node's type; null when the first body found fails checkStructure.
  DocNode* findTableBody(DocNode* node) const;
  bool checkStructure(const DocNode* body) const;

  TableElementSet* next() const { return next_; }
  void setNext(TableElementSet* next) { next_ = next; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  // Answers false after raising the file-format failure.
  bool readNames(ObjectStream& stream);
  bool readIds(ObjectStream& stream, int16_t body);
  const char* nameOf(TableRole role) const;

  const CompiledRules* rules_;
  std::array<int16_t, 6> ids_{-1, -1, -1, -1, -1, -1};  // by role, body first
  TableElementSet* next_ = nullptr;
};
