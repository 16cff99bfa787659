// RuleBox: the box of a horizontal rule (HR, kind 9).  Its height comes
// from SIZE (4 without it, n + 2 for a SIZE of n, a SIZE of 0 taken as 1);
// its width from WIDTH: more than 1 pixel gives that width plus 4, a
// percentage that share of the text column, anything else the whole
// column.  NOSHADE draws a solid bar, otherwise a three-dimensional groove.
//
// A width that follows the column is computed while the current format
// of the document window's format stack is the rule's own (layout pushes
// it before asking) and kept for the times it is asked otherwise.
#pragma once

#include <cstdint>

#include "styles/replaced_box.h"

class FormatStack;

class RuleBox : public ReplacedBox {
 public:
  // `formats` is the document window's format stack (none: the width
  // stays the kept one).
  explicit RuleBox(FormatStack* formats = nullptr, uint16_t style_id = kNoStyle)
      : ReplacedBox(kImageKind, style_id), formats_(formats) {}
  ObjectBase* clone() override { return new RuleBox(*this); }

  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  int32_t width() override;
  int32_t height() override { return height_; }
  bool followsTextWidth() override { return true; }

  bool noShade() const { return noShade_; }
  // 0 when the width follows the column.
  int32_t fixedWidth() const { return fixedWidth_; }
  int32_t percent() const { return percent_; }

 private:
  FormatStack* formats_;
  const DocNode* node_ = nullptr;
  int32_t height_ = 4;
  int32_t fixedWidth_ = 0;
  int32_t percent_ = 100;
  int32_t keptWidth_ = 10;
  bool noShade_ = false;
};
