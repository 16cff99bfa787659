/*
 * Sets up a text table that keeps notations in definition order, and adds names either bare or
 * with their three texts.
 */
#include "sgml/notation_table.h"

#include <new>

NotationTable::NotationTable(uint16_t growth_step) : TextNameTable(12, 0, 3, 0), growth_step_(growth_step) {
  setSorted(false);
}

NotationTable::~NotationTable() = default;

ObjectBase* NotationTable::clone() { return new (std::nothrow) NotationTable(*this); }

uint16_t NotationTable::addName(const char* name) { return addWithTexts(name, nullptr, 0); }

uint16_t NotationTable::define(const char* name, const char* third_text, const char* system_id,
                               const char* public_id) {
  // The order must match the Field enum, which the accessors use as text index.
  const char* texts[3] = {third_text, system_id, public_id};
  return addWithTexts(name, texts, 3, true);
}
