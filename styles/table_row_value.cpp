/*
 * Stores row properties and resolves the unset ones. A set field answers at once; otherwise
 * group() supplies the next value together with its node, and the same question is asked there.
 * The base group() answers null, which ends the climb with a fixed default.
 */
#include "styles/table_row_value.h"

#include "document/tree/doc_node.h"
#include "styles/table_body_value.h"
#include "styles/table_column_value.h"
#include "styles/table_units.h"

// The fields are copied by hand, so a new one must be added here too; the base copy starts the
// computed height at 0 again.
TableRowValue::TableRowValue(const TableRowValue& other)
    : TablePartFormatValue(other),
      row_height_(other.row_height_),
      horizontal_align_(other.horizontal_align_),
      browser_defaults_(other.browser_defaults_),
      vertical_align_(other.vertical_align_),
      row_separator_(other.row_separator_),
      left_separator_(other.left_separator_) {}

DocNode* TableRowValue::columnGroup(const DocNode* node) const {
  return node ? node->previousVisibleSibling() : nullptr;
}

DocNode* TableRowValue::tableBody(const DocNode* node) const { return node ? node->parent() : nullptr; }

const TableRowValue* TableRowValue::group(const DocNode*, const DocNode*& group_node) const {
  group_node = nullptr;
  return nullptr;
}

int32_t TableRowValue::verticalAlign(const DocNode* node) const {
  if (vertical_align_) return vertical_align_;
  const DocNode* group_node = nullptr;
  const TableRowValue* g = group(node, group_node);
  // Browser rows answer 2, Middle, unless the group has an alignment of its own. Fields start at
  // 1, so this is reached only after the row's was cleared to 0, and a group still at 1 wins with
  // Top.
  if (browser_defaults_ && (!g || !g->ownVerticalAlign())) return 2;
  return g ? g->verticalAlign(group_node) : 1;
}

int32_t TableRowValue::leftSeparator(const DocNode* node) const {
  if (left_separator_) return left_separator_;
  const DocNode* group_node = nullptr;
  const TableRowValue* g = group(node, group_node);
  return g ? g->leftSeparator(group_node) : 1;
}

int32_t TableRowValue::rowSeparator(const DocNode* node, int column) const {
  if (row_separator_) return row_separator_;
  if (!isItem()) return 1;
  if (column >= 0) {
    DocNode* column_node = columnAt(node, column);
    auto* column_value = dynamic_cast<TableColumnValue*>(FormatValue::of(column_node));
    // A column answering 0 has no rule to give, and the group decides.
    if (column_value)
      if (int32_t frame = column_value->rowSeparator(column_node)) return frame;
  }
  const DocNode* group_node = nullptr;
  const TableRowValue* g = group(node, group_node);
  // The group is asked with -1, since the column has already had its turn.
  return g ? g->rowSeparator(group_node, -1) : 1;
}

int32_t TableRowValue::rowHeight(const DocNode* node) const {
  if (row_height_ == -1) {
    const DocNode* group_node = nullptr;
    const TableRowValue* g = group(node, group_node);
    return g ? g->rowHeight(group_node) : 0;
  }
  // Unpacking strips the unit from its argument, so it works on a copy; row_height_ must stay
  // packed for resolvePackedLength below.
  int32_t amount = row_height_;
  if (unpackUnitValue(amount) != table_unit::kPercent) return amount;
  auto* body = static_cast<TableBodyValue*>(TableFormatValue::ofKind(tableBody(node), 2));
  if (!body || body->height() == -1) return 0;
  return resolvePackedLength(row_height_, body->height());
}

void TableRowValue::setVerticalAlign(const char* name) { vertical_align_ = parseVerticalAlign(name); }
void TableRowValue::setHorizontalAlign(int32_t code) { horizontal_align_ = code >= 1 && code <= 4 ? code : 0; }
void TableRowValue::setRowSeparator(const char* name) { row_separator_ = parseHorizontalRule(name); }
void TableRowValue::setLeftSeparator(const char* name) { left_separator_ = parseVerticalRule(name); }

void TableRowValue::setRowHeightText(const char* number, const char* unit) {
  // A failed parse stores nothing, so the old height is replaced here: -1 sends a row to its
  // group, 0 leaves the group without a minimum.
  if (!packLengthText(number, unit, true, row_height_)) row_height_ = isItem() ? -1 : 0;
}
