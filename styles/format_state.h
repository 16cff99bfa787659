// FormatState: the resolved format of one node: what its style and every
// ancestor's style add up to, in absolute values and device pixels.
//
// A record is computed from its parent's record (computeFor) or set up as
// the root record from the display options (initRoot).  Every measure is
// in device pixels of the layout device except the character-alignment
// position (internal units).  Column bounds are limited to 30767.
//
// Tab stops: a record either owns its tab list (its ruler has tabs, or it
// is a cell aligned on a character) or shares its parent's; every stop of
// such a list is absolute, in device pixels.  A shared list belongs to an
// ancestor record of the same stack, which outlives it in that role.
#pragma once

#include <cstdint>
#include <memory>

#include "styles/tab_stop_list.h"

class DisplayOptions;
class DocNode;
class StyleRecord;

class FormatState {
 public:
  static constexpr int32_t kLargestColumn = 30767;

  FormatState() = default;
  FormatState(FormatState&&) = default;
  FormatState& operator=(FormatState&&) = default;

  // Sets the record up as the root record (no style, no node, no tab list).
  void initRoot(const DisplayOptions& options);
  // The record of a node under the parent's record.
  void computeFor(const FormatState& parent, DisplayOptions& options, const DocNode* node);
  // Where a graphical table's body stands in its parent's record: as wide
  // as its columns and their frames, placed at the left, in the middle or
  // at the right of the parent's edges as `justification` says.
  static void tableExtent(const DocNode* body, int justification, const FormatState& parent, int64_t& left,
                          int64_t& right);
  // Forgets style and node, so that the next push computes the record.
  void clear() {
    style_ = nullptr;
    node_ = nullptr;
  }

  const StyleRecord* style() const { return style_; }
  const DocNode* node() const { return node_; }

  int fontFamily() const { return face_; }
  int fontSize() const { return size_; }
  int fontQuality() const { return quality_; }
  uint16_t fontStyle() const { return style_bits_; }
  bool hasOverbar() const { return (style_bits_ & 0x2000) != 0; }
  // The font-style bits the font cache takes as its flags.
  unsigned fontFlags() const;
  uint16_t foregroundColor() const { return foreground_; }
  uint16_t backgroundColor() const { return background_; }
  void setForegroundColor(uint16_t id) { foreground_ = id; }
  void setBackgroundColor(uint16_t id) { background_ = id; }
  int fontHeight() const { return descent_; }

  // 0 left, 1 right, 2 center, 3 both; fill mode 1 no-fill, 2 fill.
  int justification() const { return justification_; }
  int fillMode() const { return fill_mode_; }
  uint16_t booleans() const { return booleans_; }
  bool pageBreak() const { return (booleans_ & 0x01) != 0; }
  bool keep() const { return (booleans_ & 0x02) != 0; }
  bool tabbed() const { return (booleans_ & 0x04) != 0; }
  bool spaced() const { return (booleans_ & 0x08) != 0; }
  bool revisionBars() const { return (booleans_ & 0x10) != 0; }

  int spacingMode() const { return spacing_mode_; }
  bool spacingFlag() const { return spacing_flag_; }
  int spacingValue() const { return spacing_value_; }
  int32_t spacingAmount() const { return spacing_amount_; }
  int32_t spacingSecondAmount() const { return spacing_second_; }

  int32_t lineHeight() const { return line_height_; }
  int32_t columnStart() const { return column_start_; }
  int32_t columnEnd() const { return column_end_; }
  void setColumnStart(int32_t x) { column_start_ = x; }
  void setColumnEnd(int32_t x) { column_end_ = x; }
  int32_t leftEdge() const { return left_edge_; }
  int32_t rightEdge() const { return right_edge_; }
  int32_t firstLineEdge() const { return first_line_edge_; }
  int32_t lastLineEdge() const { return last_line_edge_; }
  // Right edge minus the first-line edge on a first line, else minus the
  // left edge.
  int32_t textWidth(bool first_line) const {
    return right_edge_ - (first_line ? first_line_edge_ : left_edge_);
  }

  bool inTableCell() const { return in_table_cell_; }
  int32_t verticalRule() const { return vertical_rule_; }
  int32_t leftSeparator() const { return left_separator_; }
  int32_t horizontalRule() const { return horizontal_rule_; }
  int32_t topSeparator() const { return top_separator_; }
  int32_t verticalAlign() const { return vertical_align_; }

  bool charAlignOn() const { return char_align_on_; }
  uint8_t alignmentChar() const { return align_char_; }
  int32_t charAlignPosition() const { return align_position_; }
  bool ownBackground() const { return own_background_; }

  const TabStopList* tabList() const { return tabs_; }
  bool ownsTabList() const { return own_tabs_ != nullptr; }
  // Gives the record a list of its own (null drops it and shares none).
  void setOwnTabList(std::unique_ptr<TabStopList> list);

 private:
  void inheritFontFamily(const StyleRecord& style, const FormatState& parent);
  void inheritFontSize(const StyleRecord& style, const FormatState& parent);
  void inheritFontStyle(const StyleRecord& style, const FormatState& parent);
  void computeLineHeight(const StyleRecord& style, const FormatState& parent);
  void computeFontHeight();
  void inheritJustification(const StyleRecord& style, const FormatState& parent);
  void applyBoxFormat(const FormatState& parent, const DocNode* node);
  void inheritFillMode(const StyleRecord& style, const FormatState& parent);
  void computeSpacing(const StyleRecord& style, const DisplayOptions& options);
  void inheritFrom(const StyleRecord& style, const FormatState& parent, const DisplayOptions& options,
                   const DocNode* node);
  void computeTabs(const StyleRecord& style, const FormatState& parent, const DisplayOptions& options);
  void copyTableValues(const FormatState& parent);
  void copyCharAlignment(const FormatState& parent);

  const StyleRecord* style_ = nullptr;
  const DocNode* node_ = nullptr;
  // Font: absolute values only.
  int face_ = -1;
  int size_ = 12;
  int quality_ = 1;
  uint16_t style_bits_ = 0;
  uint16_t foreground_ = 0;
  uint16_t background_ = 0;
  int32_t descent_ = 0;
  int justification_ = 0;
  int fill_mode_ = 1;
  uint16_t booleans_ = 0;
  int spacing_mode_ = 0;
  bool spacing_flag_ = true;
  int spacing_value_ = 0;
  int32_t spacing_amount_ = 0;
  int32_t spacing_second_ = 0;
  int32_t line_height_ = 0;
  int32_t column_start_ = 0;
  int32_t column_end_ = 0;
  int32_t left_edge_ = 0;
  int32_t right_edge_ = 0;
  int32_t first_line_edge_ = 0;
  int32_t last_line_edge_ = 0;
  std::unique_ptr<TabStopList> own_tabs_;
  const TabStopList* tabs_ = nullptr;
  bool in_table_cell_ = false;
  int32_t vertical_rule_ = 1;
  int32_t left_separator_ = 1;
  int32_t horizontal_rule_ = 1;
  int32_t top_separator_ = 1;
  int32_t vertical_align_ = 1;
  bool char_align_on_ = false;
  uint8_t align_char_ = '.';
  int32_t align_position_ = 0;
  bool own_background_ = false;
};
