// ParameterEntityTable: the names of the parameter entities of a rules
// file (its PEntities section).
//
// A NameTable of 22-byte entity records (the name offset and an 18-byte
// payload); only the names are used, to answer whether the rules declare a
// parameter entity.  Its read is the name table's: the records and names
// of the section, not the texts that follow them.  The section is written
// as a whole entity table (EntitySetTable).
#pragma once

#include "libnvlocal/name_table.h"

class ParameterEntityTable : public NameTable {
 public:
  ParameterEntityTable() : NameTable(18, 0) {}
  ParameterEntityTable(const ParameterEntityTable& other) = default;
  ~ParameterEntityTable() override;
  ObjectBase* clone() override;

  // Whether the name is present (case rule of the table).
  bool contains(const char* name) const { return indexOf(name) != kNone; }
};
