// EntitySetTable: one general entity set of a rules file, and the form of
// the rules file's entity tables.
//
// A TextNameTable of 22-byte records sorted by name: the name offset, a
// signed 16-bit entity kind (0 undefined, 1 external text, 2 SUBDOC, 3-5
// external data, 6 text, 7 CDATA, 8 SDATA, 9 processing instruction), then
// four text offsets: the text or public identifier, the system identifier,
// the notation name and a fourth text.  Its stored form is exactly an
// entity table of a rules file, so a set is loaded by seeking to the
// table's offset and reading the object.
#pragma once

#include "sgml/text_name_table.h"

class EntitySetTable : public TextNameTable {
 public:
  static constexpr uint16_t kPayloadSize = 18;
  static constexpr int kTextFields = 4;
  // What the four texts hold: one mapping for the rules compiler and every
  // reader of set entities.  Internal kinds (6-9) keep their text in the
  // first; external ones their public identifier there, the system
  // identifier in the second, the notation (external data) in the third.
  // The fourth is not written by the rules compiler.
  enum TextField : int { TextOrPublicId = 0, SystemId = 1, NotationName = 2, FourthText = 3 };

  EntitySetTable();
  EntitySetTable(const EntitySetTable& other) = default;
  ~EntitySetTable() override;
  ObjectBase* clone() override;

  // Reads the table at the stream's position; true when it was read.
  bool readFrom(ObjectStream& stream);

  // A record with kind 0 and no texts; 0xFFFF when the name is present.
  uint16_t addName(const char* name);
  // Records with texts; each answers the index, or 0xFFFF (and changes
  // nothing) when the name is already present.
  uint16_t addEntity(const char* name, int16_t kind, const char* first, const char* second);
  uint16_t addEntity3(const char* name, int16_t kind, const char* first, const char* second,
                      const char* third);
  uint16_t addEntity4(const char* name, int16_t kind, const char* first, const char* second,
                      const char* third, const char* fourth);

  int16_t kind(uint16_t i) const;
  // The four texts of an entity (field 0 to 3).
  const char* text(uint16_t i, int field) const { return textAt(i, field); }
};
