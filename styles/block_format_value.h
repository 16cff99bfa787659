// BlockFormatValue: the format value of a node whose style is a block
// style (kind 1).
#pragma once

#include "styles/format_value.h"

class BlockFormatValue : public FormatValue {
 public:
  using FormatValue::FormatValue;
  BlockFormatValue(const BlockFormatValue&) = default;
  ObjectBase* clone() override { return new BlockFormatValue(*this); }
  int kind() const override { return 1; }
};
