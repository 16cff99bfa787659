// TableBodyValue: the format value of a graphical table's body (kind 2).
//
// Width and height in internal units (-1 unset), and a mark that stays -1
// until layout first asks for the table (the table's formats are then
// propagated and the mark becomes 4).
#pragma once

#include <algorithm>
#include <cstdint>

#include "styles/table_part_format_value.h"

class TableBodyValue : public TablePartFormatValue {
 public:
  using TablePartFormatValue::TablePartFormatValue;
  TableBodyValue(const TableBodyValue&) = default;
  ObjectBase* clone() override { return new TableBodyValue(*this); }
  int kind() const override { return 2; }

  // The rows group is the first visible child whose value has kind 5, the
  // column-definitions group the first visible child; the body is itself.
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* tableBody(const DocNode* node) const override;
  DocNode* rowsGroup(const DocNode* node) const override;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // A number in a unit kind (width horizontal, height vertical); 0 or less
  // stores -1.
  void setWidth(double number, int unit_kind);
  void setHeight(double number, int unit_kind);
  // A number text and a unit name; a text that is no number stores -1.
  void setWidthText(const char* number, const char* unit);
  void setHeightText(const char* number, const char* unit);

  // Whether the table draws cell frames.
  bool borders() const { return borders_; }
  void setBorders(bool on) { borders_ = on; }
  // How many pixels wide the table's outer frame is drawn (at least 1).
  int32_t frameWidth() const { return frame_width_; }
  // Pixels of space every cell keeps around its content beyond the
  // pixel each side it always keeps (0 to 100).
  int32_t cellPadding() const { return cell_padding_; }
  void setCellPadding(int32_t pixels) { cell_padding_ = std::clamp<int32_t>(pixels, 0, 100); }
  void setFrameWidth(int32_t pixels) { frame_width_ = pixels < 1 ? 1 : pixels; }
  // Where the body's rows stand among the row groups of its table when
  // drawn (an HTML table's THEAD above its bodies, its TFOOT below them,
  // whatever the markup's order); the groups of a table are drawn as one
  // grid.  Unset: the body is a table of its own.
  enum class Group : int8_t { None, Head, Body, Foot };
  Group group() const { return group_; }
  void setGroup(Group group) { group_ = group; }
  // The table's caption is drawn below its rows (CAPTION ALIGN=bottom).
  bool captionBelow() const { return caption_below_; }
  void setCaptionBelow(bool below) { caption_below_ = below; }
  int16_t mark() const { return mark_; }
  void setMark(int16_t mark) { mark_ = mark; }

  // The visible children of the column-definitions group.
  int columnCount(const DocNode* node) const;

 private:
  int32_t width_ = -1;
  int32_t height_ = -1;
  int16_t mark_ = -1;
  bool borders_ = true;
  int32_t frame_width_ = 1;
  int32_t cell_padding_ = 0;
  Group group_ = Group::None;
  bool caption_below_ = false;
};
