// The entity kinds as scripts name them: the symbols of the kind table
// (PLIT 6, CDATA 7, SDATA 8, PI 9, STARTTAG 10, ENDTAG 11, MS 12, MD 13,
// XPLIT 1, XSUBDOC 2, XNDATA 3, XCDATA 4, XSDATA 5, ENTITY and ENTITIES
// 0), compared without regard to case.
#pragma once

struct Cell;

// The kind of the first row of that name; -1 when none.
int entity_kind_from_name(const char* name);
int entity_kind_from_symbol(Cell* symbol);
// The name of the first of the thirteen kinds 1 to 13; null for others.
const char* entity_kind_name(int kind);
// Interns the symbols of every row, so that scripts comparing kinds by
// symbol find them from the start.
void intern_entity_kind_symbols();
