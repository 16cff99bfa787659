// ReplacedBox: the format value of a replaced element (an image, a form
// control, an object, a rule), drawn as one box: kind 8 inline, kind 9
// when the element's style is a block style.  The layout's boxes derive
// from it.
#pragma once

#include "styles/format_value.h"

class ReplacedBox : public FormatValue {
 public:
  static constexpr int kInlineKind = 8;
  static constexpr int kBlockKind = 9;

  // Kind 8 unless 9 is asked.
  explicit ReplacedBox(int kind = kInlineKind, uint16_t style_id = kNoStyle)
      : FormatValue(style_id), kind_(kind == kBlockKind ? kBlockKind : kInlineKind) {}
  ReplacedBox(const ReplacedBox&) = default;
  ObjectBase* clone() override { return new ReplacedBox(*this); }
  int kind() const override { return kind_; }
  bool isReplacedBox() const override { return true; }

  // Between the two box kinds, as the element's style changes between
  // inline and block.
  void setBlock(bool block) { kind_ = block ? kBlockKind : kInlineKind; }

 private:
  int kind_;
};
