/*
 * Resolves separators, alignment and lengths for a column group and, through overrides, for its
 * column definitions. Each resolver takes the own field when set and otherwise calls itself on
 * what group() returns; here group() returns null, which ends the climb on a default. Rule and
 * alignment fields use 0 for unset, packed lengths use -1, and percentages become units only when
 * a width or position is asked for.
 */
#include "styles/table_column_value.h"

#include "document/tree/doc_node.h"
#include "styles/lengths.h"
#include "styles/table_body_value.h"
#include "styles/table_units.h"

TableColumnValue::TableColumnValue(uint16_t style_id)
    : TableFormatValue(style_id), column_width_(packUnitValue(defaultWidth(), 0)) {}

int32_t TableColumnValue::defaultWidth() { return to_internal_units(100, StyleKind::Pixels, false); }

DocNode* TableColumnValue::columnGroup(const DocNode* node) const { return const_cast<DocNode*>(node); }

DocNode* TableColumnValue::tableBody(const DocNode* node) const { return node ? node->parent() : nullptr; }

const TableColumnValue* TableColumnValue::group(const DocNode*, const DocNode*& group_node) const {
  group_node = nullptr;
  return nullptr;
}

// The own field when set, else the group's resolution, else the fallback.
template <class T>
T TableColumnValue::climb(T own, const DocNode* node, T (TableColumnValue::*resolve)(const DocNode*) const,
                          T fallback) const {
  if (own) return own;
  const DocNode* group_node = nullptr;
  const TableColumnValue* g = group(node, group_node);
  // resolve is the calling resolver itself, run on the group with the group's node. A definition
  // with alignment 0 under a group with 3 gives 3; with 0 in both, alignment() gives 1 and
  // givenAlignment() gives 0.
  return g ? (g->*resolve)(group_node) : fallback;
}

int32_t TableColumnValue::columnSeparator(const DocNode* node) const {
  return climb(column_separator_, node, &TableColumnValue::columnSeparator, 1);
}

int32_t TableColumnValue::alignment(const DocNode* node) const {
  return climb(alignment_, node, &TableColumnValue::alignment, 1);
}

int32_t TableColumnValue::givenAlignment(const DocNode* node) const {
  return climb(alignment_, node, &TableColumnValue::givenAlignment, 0);
}

uint8_t TableColumnValue::alignmentChar(const DocNode* node) const {
  return climb<uint8_t>(alignment_char_, node, &TableColumnValue::alignmentChar, 0);
}

int32_t TableColumnValue::topSeparator(const DocNode* node) const {
  return climb(top_separator_, node, &TableColumnValue::topSeparator, 1);
}

int32_t TableColumnValue::rowSeparator(const DocNode* node) const {
  return climb(row_separator_, node, &TableColumnValue::rowSeparator, 0);
}

int32_t TableColumnValue::charPosition(const DocNode* node) const {
  // climb() cannot serve here: it takes 0 for unset, while a packed 0 is a real position.
  if (char_position_ == -1) {
    const DocNode* group_node = nullptr;
    const TableColumnValue* g = group(node, group_node);
    return g ? g->charPosition(group_node) : 0;
  }
  return resolvePackedLength(char_position_, columnWidth(node));
}

int32_t TableColumnValue::columnWidth(const DocNode* node) const {
  if (column_width_ == -1) {
    const DocNode* group_node = nullptr;
    const TableColumnValue* g = group(node, group_node);
    return g ? g->columnWidth(group_node) : defaultWidth();
  }
  // The unpacking overwrites amount, so column_width_ stays packed for the percent case below,
  // where 25 percent of a body 8000 units wide gives 2000.
  int32_t amount = column_width_;
  if (unpackUnitValue(amount) != table_unit::kPercent) return amount;
  // The cast relies on kind 2 belonging to TableBodyValue.
  auto* body = static_cast<TableBodyValue*>(TableFormatValue::ofKind(tableBody(node), 2));
  if (!body || body->width() == -1) return defaultWidth();
  return resolvePackedLength(column_width_, body->width());
}

void TableColumnValue::setColumnSeparator(const char* name) { column_separator_ = parseVerticalRule(name); }
void TableColumnValue::setAlignment(const char* name) { alignment_ = parseJustification(name); }
void TableColumnValue::setTopSeparator(const char* name) { top_separator_ = parseHorizontalRule(name); }
void TableColumnValue::setRowSeparator(const char* name) { row_separator_ = parseFrameRule(name); }

void TableColumnValue::setCharPositionText(const char* number, const char* unit) {
  if (!packLengthText(number, unit, false, char_position_)) char_position_ = isItem() ? -1 : 0;
}

void TableColumnValue::setColumnWidthText(const char* number, const char* unit) {
  // -1 sends a definition back to its group, while the group, having nothing to climb to, gets the
  // constructor's default again.
  if (!packLengthText(number, unit, false, column_width_))
    column_width_ = isItem() ? -1 : packUnitValue(defaultWidth(), 0);
}
