// NotationTable: the notations of a rules file (its Notations section).
//
// A TextNameTable in definition order (not sorted; walked by index) with
// 16-byte records: the name offset, then the third text, the system
// identifier and the public identifier as offsets into the texts buffer.
// A notation is defined when its system identifier offset differs from its
// public identifier offset; one known only from a reference has both 0.
// Stored form: exactly the Notations section (the records as one block,
// then the names, then the texts).
#pragma once

#include "sgml/text_name_table.h"

class NotationTable : public TextNameTable {
 public:
  enum Field : int { ThirdText = 0, SystemId = 1, PublicId = 2 };

  explicit NotationTable(uint16_t growth_step = 5);
  NotationTable(const NotationTable& other) = default;
  ~NotationTable() override;
  ObjectBase* clone() override;
  uint16_t growthStep() override { return growth_step_; }

  // A new record with no texts; 0xFFFF when the name is present.
  uint16_t addName(const char* name);
  // Adds the name with its three texts; 0xFFFF when present.  A failure
  // while storing the texts leaves the name without texts.
  uint16_t define(const char* name, const char* third_text, const char* system_id, const char* public_id);

  const char* thirdText(uint16_t i) const { return textAt(i, ThirdText); }
  const char* systemId(uint16_t i) const { return textAt(i, SystemId); }
  const char* publicId(uint16_t i) const { return textAt(i, PublicId); }
  bool isDefined(uint16_t i) const { return textOffset(i, SystemId) != textOffset(i, PublicId); }
  bool isUndefined(uint16_t i) const { return !isDefined(i); }

 private:
  uint16_t growth_step_;
};
