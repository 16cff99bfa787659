// The program-wide table of graphical-table definitions: each the names of
// its six role elements (body, column-definitions container, column
// definition, rows container, row, cell).  It begins with the three
// built-in definitions (TblFoot, TblHead and TblBody over the same
// TblCDefs, TblCDef, TblRows, TblRow and TblCell) and keeps at most 16.
// Program-wide rather than the application's, so that tools and tests
// without an application object share it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

using TableDefinition = std::array<std::string, 6>;

constexpr size_t kMostTableDefinitions = 16;

// False when the same six names (compared exactly) are kept already; true
// when new, also when the table is full and it could not be kept.
bool add_table_definition(const TableDefinition& definition);
const std::vector<TableDefinition>& table_definitions();
