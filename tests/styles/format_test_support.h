// Small trees for the format tests: elements carrying format values, and
// graphical tables built part by part.
#pragma once

#include <memory>

#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "styles/format_value.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_item_value.h"
#include "styles/table_row_item_value.h"

namespace styles_test {

// Appends child as the last child of parent (both text-bearing).
inline DocNode* add(DocNode* parent, DocNode* child) {
  parent->appendChild(child, parent->length());
  return child;
}

// An element with a value; the node owns it.
inline ElementNode* element(FormatValue* value, int id = 1) {
  auto* node = new ElementNode(id);
  node->setFormatValue(value);
  return node;
}

inline TablePartNode* part(uint8_t role, FormatValue* value) {
  auto* node = new TablePartNode(1, role);
  node->setFormatValue(value);
  return node;
}

// Destroys a tree at the end of a scope.
struct TreeOwner {
  explicit TreeOwner(DocNode* top) : top(top) {}
  ~TreeOwner() { top->destroyTree(); }
  TreeOwner(const TreeOwner&) = delete;
  TreeOwner& operator=(const TreeOwner&) = delete;
  DocNode* top;
};

// A table body with `columns` column definitions and `rows` rows of
// `columns` cells each (cell r,c at start row r and start column c).
struct Table {
  Table(int columns, int rows) {
    body = part(TablePartNode::Body, new TableBodyValue);
    column_group = add(body, part(TablePartNode::ColumnDefs, new TableColumnValue));
    for (int c = 0; c < columns; ++c) add(column_group, part(TablePartNode::ColumnDef, new TableColumnItemValue));
    rows_group = add(body, part(TablePartNode::Rows, new TableRowValue));
    for (int r = 0; r < rows; ++r) {
      DocNode* row = add(rows_group, part(TablePartNode::Row, new TableRowItemValue));
      for (int c = 0; c < columns; ++c) {
        auto* value = new TableCellFormatValue;
        value->setStartRow(r);
        value->setStartColumn(c);
        add(row, part(TablePartNode::Cell, value));
      }
    }
  }
  ~Table() { body->destroyTree(); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  DocNode* column(int c) const { return TableFormatValue::visibleChildAt(column_group, c); }
  DocNode* row(int r) const { return TableFormatValue::visibleChildAt(rows_group, r); }
  DocNode* cell(int r, int c) const { return TableFormatValue::visibleChildAt(row(r), c); }
  TableBodyValue* bodyValue() const { return static_cast<TableBodyValue*>(FormatValue::of(body)); }
  TableColumnValue* columnValue(int c) const { return static_cast<TableColumnValue*>(FormatValue::of(column(c))); }
  TableColumnValue* groupValue() const { return static_cast<TableColumnValue*>(FormatValue::of(column_group)); }
  TableRowItemValue* rowValue(int r) const { return static_cast<TableRowItemValue*>(FormatValue::of(row(r))); }
  TableRowValue* rowsValue() const { return static_cast<TableRowValue*>(FormatValue::of(rows_group)); }
  TableCellFormatValue* cellValue(int r, int c) const {
    return static_cast<TableCellFormatValue*>(FormatValue::of(cell(r, c)));
  }

  DocNode* body = nullptr;
  DocNode* column_group = nullptr;
  DocNode* rows_group = nullptr;
};

}  // namespace styles_test
