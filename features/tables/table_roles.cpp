/*
 * Finds which part of a table a node is and names the attribute that stores each table property.
 * The role is looked for in up to three places, in order: the role stored in the node, the element
 * set, then the NVTABLE attribute; the first that gives a role wins. Property names come from
 * constant tables, one per group of roles, with a shared fallback table behind them. Nothing here
 * changes a node or keeps state between calls.
 */
#include "features/tables/table_roles.h"

#include <strings.h>

#include <iterator>

#include "document/build/document_builder_attributes.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/tables/table_element_set.h"
#include "sgml/compiled_rules.h"

namespace {

// Entry n - 1 names role n, so "TBLROW" at index 4 is role 5. Both directions of the lookup depend
// on this order; a new or moved entry must match the enum and the bounds of 6 below.
const char* const kRoleNames[] = {"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"};

struct PropertyName {
  TableProperty property;
  const char* name;
};

// One table of names grouped by role; a role's group lists only the
// properties its parts carry.
constexpr PropertyName kBodyNames[] = {
    {TableProperty::RowSeparator, "RowSep"},
    {TableProperty::Width, "TblWd"},
    {TableProperty::Height, "TblHt"},
    {TableProperty::Units, "TblUnits"},
};
// Serves the column definitions and their container alike. Width is "ColWd" here but "TblWd" on
// the body.
constexpr PropertyName kColumnNames[] = {
    {TableProperty::RowSeparator, "RowSep"},  {TableProperty::ColumnSeparator, "ColSep"},
    {TableProperty::Align, "Align"},          {TableProperty::AlignCharacter, "AlignChr"},
    {TableProperty::CharacterPosition, "CharPos"}, {TableProperty::TopSeparator, "TopSep"},
    {TableProperty::Width, "ColWd"},          {TableProperty::Units, "TblUnits"},
};
// A row's ColumnSeparator is stored as "LeftSep"; the cell, column and fallback tables call the
// same property "ColSep".
constexpr PropertyName kRowNames[] = {
    {TableProperty::RowSeparator, "RowSep"},   {TableProperty::VerticalAlign, "VAlign"},
    {TableProperty::ColumnSeparator, "LeftSep"}, {TableProperty::Height, "RowHt"},
    {TableProperty::Units, "TblUnits"},
};
// The one group with names for start and span. It has no Width, Height or Units, so for a cell
// these come from the fallback table.
constexpr PropertyName kCellNames[] = {
    {TableProperty::RowSeparator, "RowSep"},   {TableProperty::VerticalAlign, "VAlign"},
    {TableProperty::ColumnSeparator, "ColSep"}, {TableProperty::Align, "Align"},
    {TableProperty::AlignCharacter, "AlignChr"}, {TableProperty::CharacterPosition, "CharPos"},
    {TableProperty::ColumnStart, "ColStart"},  {TableProperty::ColumnSpan, "ColSpan"},
    {TableProperty::RowStart, "RowStart"},     {TableProperty::RowSpan, "RowSpan"},
};
// Nodes that are no table part: every property but the cell's placement.
constexpr PropertyName kOtherNames[] = {
    {TableProperty::RowSeparator, "RowSep"},   {TableProperty::VerticalAlign, "VAlign"},
    {TableProperty::ColumnSeparator, "ColSep"}, {TableProperty::Align, "Align"},
    {TableProperty::AlignCharacter, "AlignChr"}, {TableProperty::CharacterPosition, "CharPos"},
    {TableProperty::TopSeparator, "TopSep"},   {TableProperty::Width, "ColWd"},
    {TableProperty::Height, "RowHt"},          {TableProperty::Units, "TblUnits"},
};

template <size_t N>
const char* find_name(const PropertyName (&names)[N], TableProperty property) {
  for (const PropertyName& entry : names)
    if (entry.property == property) return entry.name;
  return nullptr;
}

// Looks in the role's own group alone; null means that the group lacks the property, and
// tablePropertyName then tries the fallback.
const char* role_property_name(TableRole role, TableProperty property) {
  switch (role) {
    case TableRole::None:
      return nullptr;
    case TableRole::Body:
      return find_name(kBodyNames, property);
    case TableRole::ColumnDefs:
    case TableRole::ColumnDef:
      return find_name(kColumnNames, property);
    case TableRole::Rows:
    case TableRole::Row:
      return find_name(kRowNames, property);
    case TableRole::Cell:
      return find_name(kCellNames, property);
  }
  // Reached when the value is none of the enumerators, which a role cast from a stored number
  // could be.
  return nullptr;
}

// The "NVTABLE" value of an element node, specified or declared default.
const char* nvtable_value(const DocNode& node, const CompiledRules& rules) {
  // The kind is tested first because the cast to ElementNode below is valid for these two kinds
  // only.
  NodeKind kind = node.nodeKind();
  if (kind != NodeKind::Element && kind != NodeKind::TablePart) return nullptr;
  BuilderAttributeRules attributes(rules.elementRules());
  int index = attributes.attributeIndexByName(node.elementId(), "NVTABLE");
  if (index < 0) return nullptr;
  const char* value = nullptr;
  static_cast<const ElementNode&>(node).getAttributeByIndex(index, attributes, &value);
  return value;
}

}  // namespace

const char* tableRoleName(TableRole role) {
  // None is 0 and would index before the array, hence the lower bound of 1.
  int n = static_cast<int>(role);
  return n >= 1 && n <= 6 ? kRoleNames[n - 1] : nullptr;
}

TableRole tablePartRole(const DocNode* node, const CompiledRules& rules, const TableElementSet* set) {
  if (!node) return TableRole::None;
  // A part that stores None is not settled yet: it goes on to the set and the attribute like any
  // other node.
  if (node->nodeKind() == NodeKind::TablePart) {
    auto role = static_cast<TableRole>(static_cast<const TablePartNode*>(node)->role());
    if (role != TableRole::None) return role;
  }
  if (set && node->elementId() >= 0) {
    TableRole role = set->roleOf(node->elementId());
    if (role != TableRole::None) return role;
  }
  const char* value = nvtable_value(*node, rules);
  if (!value) return TableRole::None;
  for (int n = 1; n <= 6; ++n)
    if (strcasecmp(value, kRoleNames[n - 1]) == 0) return static_cast<TableRole>(n);
  return TableRole::None;
}

// Asking for None gives false even for a node without a role, so two missing roles never count as
// a match.
bool isTablePart(const DocNode* node, TableRole role, const CompiledRules& rules, const TableElementSet* set) {
  return role != TableRole::None && tablePartRole(node, rules, set) == role;
}

// A cell's Width is not in its group and falls back to "ColWd"; a row's ColumnStart is in neither
// table and gives null.
const char* tablePropertyName(TableProperty property, TableRole role) {
  if (const char* name = role_property_name(role, property)) return name;
  return find_name(kOtherNames, property);
}

// Code 6 passes the bounds check but its entry is null, which keeps "percent" at 7; callers must
// expect null inside the range too.
const char* unitName(int unit) {
  static const char* const kNames[] = {"pixels", "points", "picas", "mm", "cm", "inches", nullptr, "percent"};
  return unit >= 0 && unit < static_cast<int>(std::size(kNames)) ? kNames[unit] : nullptr;
}
