// ReplacedBox: the format value of a replaced element (an image, a form
// control, an object, a rule), drawn as one box: kind 8 inline, kind 9
// when the element's style is a block style.  The layout's boxes derive
// from it.
//
// The layout asks a box for its total width and height (spaces included)
// when it places the element's run, and asks it to draw itself in the
// run's rectangle; the base has no display object: it measures 0 and
// draws nothing.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"
#include "styles/format_value.h"

class ViewWindow;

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

  // Draws the box in `where` (window coordinates of the view), clipped to
  // `clip`.
  virtual void draw(ViewWindow* /*view*/, const win::RECT& /*where*/, const win::RECT& /*clip*/) {}
  virtual int32_t width() { return 0; }
  virtual int32_t height() { return 0; }

  // Between the two box kinds, as the element's style changes between
  // inline and block.
  void setBlock(bool block) { kind_ = block ? kBlockKind : kInlineKind; }

 private:
  int kind_;
};
