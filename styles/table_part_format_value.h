// TablePartFormatValue: a table value with one 32-bit integer the layout
// uses as the computed height in device pixels (of a row, or of the rows a
// cell spans); 0 at construction and in a copy, since a copy belongs to a
// node that has not been laid out yet.
#pragma once

#include <cstdint>

#include "styles/table_format_value.h"

class TablePartFormatValue : public TableFormatValue {
 public:
  using TableFormatValue::TableFormatValue;
  TablePartFormatValue(const TablePartFormatValue& other) : TableFormatValue(other) {}
  ObjectBase* clone() override { return new TablePartFormatValue(*this); }

  int32_t computedHeight() const { return computed_height_; }
  void setComputedHeight(int32_t height) { computed_height_ = height; }

 private:
  int32_t computed_height_ = 0;
};
