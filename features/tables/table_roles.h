// The six roles of a graphical table's parts, how a node is recognised as
// the part of a role, and the attribute names of the table's properties.
//
// Roles are fixed: 1 body, 2 column-definitions container, 3 column
// definition, 4 rows container, 5 row, 6 cell (the numbers TablePartNode
// stores).  A node is the part of a role when its element type is that
// role's type in the element set in use, or when it is an element node
// (kind 10 or 15) whose "NVTABLE" value, specified or declared default,
// is the role's name in any ASCII case.  A TablePartNode answers the role
// it stores.  Property names depend on the role only for table parts; any
// other node uses the names of the "other nodes" column, which has none
// for the cell's start and span properties.
#pragma once

#include <cstdint>

class CompiledRules;
class DocNode;
class TableElementSet;

enum class TableRole : uint8_t { None = 0, Body = 1, ColumnDefs = 2, ColumnDef = 3, Rows = 4, Row = 5, Cell = 6 };

enum class TableProperty : uint8_t {
  RowSeparator,
  VerticalAlign,
  ColumnSeparator,
  Align,
  AlignCharacter,
  CharacterPosition,
  TopSeparator,
  Width,
  Height,
  Units,
  ColumnStart,
  ColumnSpan,
  RowStart,
  RowSpan,
};

// "TBLBODY" .. "TBLCELL"; null for no role.
const char* tableRoleName(TableRole role);

// Whether the node is the part of `role` (see above).  The set may be null
// (no set in use); the rules are the document's.
bool isTablePart(const DocNode* node, TableRole role, const CompiledRules& rules, const TableElementSet* set);
// The node's role by the same tests, None when it has none.
TableRole tablePartRole(const DocNode* node, const CompiledRules& rules, const TableElementSet* set);

// The attribute name of the property for a part of the role (None for any
// other node); null where neither the role nor other nodes have one.
const char* tablePropertyName(TableProperty property, TableRole role);

// 0 "pixels" .. 5 "inches", 7 "percent"; null for every other code.
const char* unitName(int unit);
