/*
 * Adds and reads the entities of one set on top of TextNameTable, which does the storing and the
 * name lookup. The shorter add methods all end in addEntity4, with null for the texts they lack,
 * and the kind is written into the record afterwards.
 */
#include "sgml/entity_set_table.h"

#include <new>

#include "libnvlocal/catch_frame.h"
#include "sgml/rules_file_io.h"

EntitySetTable::EntitySetTable() : TextNameTable(kPayloadSize, 2, kTextFields, 0) {}

EntitySetTable::~EntitySetTable() = default;

ObjectBase* EntitySetTable::clone() { return new (std::nothrow) EntitySetTable(*this); }

bool EntitySetTable::readFrom(ObjectStream& stream) {
  return catch_frame([&] { read(stream); });
}

uint16_t EntitySetTable::addName(const char* name) { return addEntity4(name, 0, nullptr, nullptr, nullptr, nullptr); }

uint16_t EntitySetTable::addEntity(const char* name, int16_t kind, const char* first, const char* second) {
  return addEntity4(name, kind, first, second, nullptr, nullptr);
}

uint16_t EntitySetTable::addEntity3(const char* name, int16_t kind, const char* first, const char* second,
                                    const char* third) {
  return addEntity4(name, kind, first, second, third, nullptr);
}

uint16_t EntitySetTable::addEntity4(const char* name, int16_t kind, const char* first, const char* second,
                                    const char* third, const char* fourth) {
  const char* texts[kTextFields] = {first, second, third, fourth};
  // The kind is stored only after the record exists; for a name already present, kNone comes back
  // and the older record keeps its kind.
  uint16_t index = addWithTexts(name, texts, kTextFields);
  if (index != kNone) rules_io::storeShort(payloadAt(index), kind);
  return index;
}

int16_t EntitySetTable::kind(uint16_t i) const {
  // An index past the end reads as kind 0, the same as an undefined entity.
  return i < totalCount() ? rules_io::loadShort(payloadAt(i)) : 0;
}
