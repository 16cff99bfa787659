/*
 * Clones the table by copy construction, null when new(nothrow) gets no storage.
 */
#include "sgml/parameter_entity_table.h"

#include <new>

ParameterEntityTable::~ParameterEntityTable() = default;

ObjectBase* ParameterEntityTable::clone() { return new (std::nothrow) ParameterEntityTable(*this); }
