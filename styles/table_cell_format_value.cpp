/*
 * Answers the formatting questions of one table cell by falling back from the cell's own fields to
 * its row and column definitions. row() finds the parent's value, and columnGroup, columnAt and
 * tableBody hand the search on to it, so a node whose parent is no row gets null from them and
 * resolvers without an own value end on fixed defaults. Start column, start row and spans must be
 * set before resolving, because they choose which column and row are asked.
 */
#include "styles/table_cell_format_value.h"

#include <algorithm>

#include "document/tree/doc_node.h"
#include "styles/lengths.h"
#include "styles/table_body_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_value.h"
#include "styles/table_units.h"

namespace {

TableColumnValue* column_value(const DocNode* column) {
  return dynamic_cast<TableColumnValue*>(FormatValue::of(column));
}

}  // namespace

// Written out because display_ is a unique_ptr and cannot be copied; the copy starts without a
// display object. A new field must be added to this list, or copies and clones get its default.
TableCellFormatValue::TableCellFormatValue(const TableCellFormatValue& other)
    : TablePartFormatValue(other),
      horizontal_rule_(other.horizontal_rule_),
      vertical_align_(other.vertical_align_),
      vertical_rule_(other.vertical_rule_),
      justification_(other.justification_),
      alignment_char_(other.alignment_char_),
      char_position_(other.char_position_),
      start_column_(other.start_column_),
      start_row_(other.start_row_),
      column_span_(other.column_span_),
      row_span_(other.row_span_),
      layout_{other.layout_[0], other.layout_[1]} {}

TableCellFormatValue::~TableCellFormatValue() = default;

const TableRowValue* TableCellFormatValue::row(const DocNode* node, const DocNode*& row_node) const {
  row_node = node ? node->parent() : nullptr;
  return dynamic_cast<TableRowValue*>(FormatValue::of(row_node));
}

DocNode* TableCellFormatValue::columnGroup(const DocNode* node) const {
  const DocNode* row_node = nullptr;
  const TableRowValue* r = row(node, row_node);
  return r ? r->columnGroup(row_node) : nullptr;
}

DocNode* TableCellFormatValue::columnAt(const DocNode* node, int index) const {
  const DocNode* row_node = nullptr;
  const TableRowValue* r = row(node, row_node);
  return r ? r->columnAt(row_node, index) : nullptr;
}

DocNode* TableCellFormatValue::tableBody(const DocNode* node) const {
  const DocNode* row_node = nullptr;
  const TableRowValue* r = row(node, row_node);
  return r ? r->tableBody(row_node) : nullptr;
}

int32_t TableCellFormatValue::horizontalRule(const DocNode* node) const {
  if (horizontal_rule_) return horizontal_rule_;
  const DocNode* last = node ? node->parent() : nullptr;
  // A span of 3 steps over two siblings. When the table ends sooner, the last visible row reached
  // answers for the cell.
  for (int i = 1; last && i < row_span_; ++i) {
    DocNode* next = last->nextVisibleSibling();
    if (!next) break;
    last = next;
  }
  auto* r = dynamic_cast<TableRowValue*>(FormatValue::of(last));
  return r ? r->rowSeparator(last, start_column_) : 1;
}

int32_t TableCellFormatValue::padding(const DocNode* node) const {
  auto* body = dynamic_cast<TableBodyValue*>(FormatValue::of(tableBody(node)));
  return body ? body->cellPadding() : 0;
}

int32_t TableCellFormatValue::verticalAlign(const DocNode* node) const {
  if (vertical_align_) return vertical_align_;
  const DocNode* row_node = nullptr;
  const TableRowValue* r = row(node, row_node);
  return r ? r->verticalAlign(row_node) : 1;
}

int32_t TableCellFormatValue::verticalRule(const DocNode* node) const {
  if (vertical_rule_) return vertical_rule_;
  // Start column 2 with span 3 covers columns 2, 3 and 4, so the rule comes from column 4.
  DocNode* column = columnAt(node, start_column_ + column_span_ - 1);
  TableColumnValue* c = column_value(column);
  return c ? c->columnSeparator(column) : 1;
}

int32_t TableCellFormatValue::justification(const DocNode* node) const {
  if (justification_) return justification_;
  DocNode* column = columnAt(node, start_column_);
  TableColumnValue* c = column_value(column);
  // givenAlignment answers 0 when nothing is set; alignment() would answer 1 there and the row
  // would never be asked.
  int32_t code = c ? c->givenAlignment(column) : 0;
  if (code) return code;
  const DocNode* row_node = nullptr;
  const TableRowValue* r = row(node, row_node);
  code = r ? r->horizontalAlign() : 0;
  if (code) return code;
  // 0: the cell's style keeps its justification.
  return r && r->browserDefaults() ? 0 : 1;
}

uint8_t TableCellFormatValue::alignmentChar(const DocNode* node) const {
  if (alignment_char_) return alignment_char_;
  DocNode* column = columnAt(node, start_column_);
  TableColumnValue* c = column_value(column);
  uint8_t ch = c ? c->alignmentChar(column) : 0;
  return ch ? ch : '.';
}

int32_t TableCellFormatValue::charPosition(const DocNode* node) const {
  DocNode* column = columnAt(node, start_column_);
  TableColumnValue* c = column_value(column);
  // -1 hands the question to the column, which resolves its own position. A packed position is
  // turned into units here, at query time, so a percentage follows later changes of the column
  // width.
  if (char_position_ == -1) return c ? c->charPosition(column) : 0;
  int32_t width = c ? c->columnWidth(column) : TableColumnValue::defaultWidth();
  return resolvePackedLength(char_position_, width);
}

int32_t TableCellFormatValue::topSeparator(const DocNode* node) const {
  // Only a cell in row 0 asks its column; the rest answer 8, HNone.
  if (start_row_ != 0) return 8;
  DocNode* column = columnAt(node, start_column_);
  TableColumnValue* c = column_value(column);
  return c ? c->topSeparator(column) : 8;
}

// The widths of columns 0 .. last_column that exist, in internal units.
int32_t TableCellFormatValue::widthsThrough(const DocNode* node, int last_column) const {
  // The 64-bit sum lets very wide tables stop at INT32_MAX instead of overflowing. With widths
  // 100, 200 and 300, a cell at column 1 with span 2 has offset 100 and end offset 600; a cell at
  // column 0 passes last_column -1 for its offset and gets 0.
  int64_t sum = 0;
  DocNode* column = columnAt(node, 0);
  for (int i = 0; column && i <= last_column; ++i, column = column->nextVisibleSibling())
    if (TableColumnValue* c = column_value(column)) sum += c->columnWidth(column);
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t TableCellFormatValue::columnOffset(const DocNode* node) const {
  return widthsThrough(node, start_column_ - 1);
}

int32_t TableCellFormatValue::columnEndOffset(const DocNode* node) const {
  return widthsThrough(node, start_column_ + column_span_ - 1);
}

void TableCellFormatValue::setHorizontalRule(const char* name) {
  horizontal_rule_ = static_cast<uint8_t>(parseHorizontalRule(name));
}
void TableCellFormatValue::setVerticalAlign(const char* name) {
  vertical_align_ = static_cast<uint8_t>(parseVerticalAlign(name));
}
void TableCellFormatValue::setVerticalRule(const char* name) {
  vertical_rule_ = static_cast<uint8_t>(parseVerticalRule(name));
}
void TableCellFormatValue::setJustification(const char* name) {
  justification_ = static_cast<uint8_t>(parseJustification(name));
}

void TableCellFormatValue::setCharPosition(double number, int unit_kind) {
  int32_t packed = packLength(number, unit_kind, false);
  int32_t amount = packed;
  // unpackUnitValue overwrites its argument with the bare amount, so it works on a copy and packed
  // keeps its unit for storing.
  unpackUnitValue(amount);
  char_position_ = amount > 0 ? packed : -1;
}

void TableCellFormatValue::setCharPositionText(const char* number, const char* unit) {
  int32_t packed = -1;
  if (!packLengthText(number, unit, false, packed)) {
    char_position_ = -1;
    return;
  }
  int32_t amount = packed;
  unpackUnitValue(amount);
  char_position_ = amount > 0 ? packed : -1;
}

void TableCellFormatValue::setColumnSpan(int span) {
  column_span_ = static_cast<int16_t>(std::clamp(span, 1, 0x7FFF));
}

void TableCellFormatValue::setRowSpanToRow(int32_t end_row) {
  // Uses start_row_, so setStartRow must come first. Start 2 and end 4 give 3; an end above the
  // start is raised to 1 by the clamp.
  int64_t span = static_cast<int64_t>(end_row) - start_row_ + 1;
  row_span_ = static_cast<int16_t>(std::clamp<int64_t>(span, 1, 0x7FFF));
}
