/*
 * Translates entity kinds between names and numbers by scanning one small table in row order.
 */
#include "commands/entities/entity_kinds.h"

#include <strings.h>

#include "libpsi/cell.h"
#include "libpsi/util.h"

namespace {

struct KindRow {
  const char* name;
  int kind;
};

constexpr KindRow kKinds[] = {
    {"PLIT", 6},   {"CDATA", 7},    {"SDATA", 8},   {"PI", 9},      {"STARTTAG", 10},
    {"ENDTAG", 11}, {"MS", 12},      {"MD", 13},     {"XPLIT", 1},   {"XSUBDOC", 2},
    {"XNDATA", 3}, {"XCDATA", 4},   {"XSDATA", 5},  {"ENTITY", 0},  {"ENTITIES", 0},
};
// Leaves out the last two rows, both of kind 0, so entity_kind_name(0) gives null although ENTITY
// reads as 0. A new named kind must stand before those rows and raise this count.
constexpr int kNamedKinds = 13;

}  // namespace

int entity_kind_from_name(const char* name) {
  if (!name) return -1;
  for (const KindRow& row : kKinds)
    if (::strcasecmp(row.name, name) == 0) return row.kind;
  return -1;
}

int entity_kind_from_symbol(Cell* symbol) { return symbol ? entity_kind_from_name(symbol_name(symbol)) : -1; }

const char* entity_kind_name(int kind) {
  for (int i = 0; i < kNamedKinds; ++i)
    if (kKinds[i].kind == kind) return kKinds[i].name;
  return nullptr;
}

void intern_entity_kind_symbols() {
  for (const KindRow& row : kKinds) intern(row.name);
}
