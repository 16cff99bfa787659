/*
 * Keeps one table for the whole program, filled with its three built-in rows on first use; 13 more
 * fit.
 */
#include "app/shell/table_definitions.h"

#include <algorithm>

namespace {

std::vector<TableDefinition>& definitions() {
  static std::vector<TableDefinition> table = {
      {"TblFoot", "TblCDefs", "TblCDef", "TblRows", "TblRow", "TblCell"},
      {"TblHead", "TblCDefs", "TblCDef", "TblRows", "TblRow", "TblCell"},
      {"TblBody", "TblCDefs", "TblCDef", "TblRows", "TblRow", "TblCell"},
  };
  return table;
}

}  // namespace

bool add_table_definition(const TableDefinition& definition) {
  std::vector<TableDefinition>& table = definitions();
  // The duplicate test comes before the size test, so a known definition gives false even when the
  // table is full.
  if (std::find(table.begin(), table.end(), definition) != table.end()) return false;
  // A new definition beyond the sixteenth is dropped, yet the answer is still true.
  if (table.size() < kMostTableDefinitions) table.push_back(definition);
  return true;
}

const std::vector<TableDefinition>& table_definitions() { return definitions(); }
