/*
 * Works out one record from its parent's record, the node's style and the kind of its format
 * value. The steps build on each other through the record's own fields, so a step may read only
 * what an earlier one has settled. Many settings a style leaves open come from the parent, while
 * spacing, booleans and font quality come from the style alone. The helpers on top turn internal
 * units into device pixels and limit column bounds and tab positions.
 */
#include "styles/format_state.h"

#include <algorithm>

#include "document/tree/doc_node.h"
#include "libnvlocal/rc_readers.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/lengths.h"
#include "styles/style_fonts.h"
#include "styles/style_record.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_value.h"

namespace {

constexpr uint16_t kToggle = font_style::kToggle;
constexpr uint16_t kAdoptBits = font_style::kAdoptCurrent;
constexpr uint16_t kOverbar = font_style::kOverbar;
constexpr int kAdoptJustification = justification_code::kAdoptCurrent;

// The style a node without a format value resolves with: a plain record,
// every setting adopt-current, so the node inherits everything.
const StyleRecord& no_style() {
  static const StyleRecord record;
  return record;
}

// Internal units (horizontal) in device pixels.
int32_t units_to_pixels(int32_t units, bool vertical = false) {
  return to_device_pixels(units, StyleKind::MachineUnits, vertical);
}

// A length value (a margin, an indent) in device pixels, through internal
// units as the stored forms keep it.
int32_t length_pixels(const StyleValue& value) {
  return units_to_pixels(to_internal_units(value.number(), value.kind(), false));
}

// Percent is no length here; computeLineHeight handles it in a branch of its own. Without a
// default, a compiler that checks enum switches can point out a kind added later.
bool is_length(StyleKind kind) {
  switch (kind) {
    case StyleKind::Pixels:
    case StyleKind::Points:
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
      return true;
    case StyleKind::Percent:
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
    case StyleKind::PositionCount:
      return false;
  }
  return false;
}

int32_t clamp_column(int64_t x) { return static_cast<int32_t>(std::min<int64_t>(x, FormatState::kLargestColumn)); }

// Limits before narrowing, as a plain cast of 40000 to 16 bits would wrap to -25536.
int16_t stop_position(int64_t x) { return static_cast<int16_t>(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX)); }

int font_line_height(int face, int size, int quality, unsigned flags) {
  return style_fonts().lineHeight(face, size, quality, flags);
}

}  // namespace

unsigned FormatState::fontFlags() const {
  // The mask works directly on the style bits, so font_flags and font_style must give these four
  // the same values.
  return style_bits_ & (font_flags::kBold | font_flags::kItalic | font_flags::kUnderline | font_flags::kStrikeOut);
}

void FormatState::setOwnTabList(std::unique_ptr<TabStopList> list) {
  // The old list is freed here, so records that share it must be recomputed before their stops are
  // read.
  own_tabs_ = std::move(list);
  tabs_ = own_tabs_.get();
}

// The font comes first because line height and descent are measured from it. Column bounds and
// text edges start out equal, so the root has no indent. FormatStack adds the root's tab stops
// afterwards.
void FormatState::initRoot(const DisplayOptions& options) {
  style_ = nullptr;
  node_ = nullptr;
  face_ = style_fonts().defaultFace();
  size_ = getrc_int_bounded("default_font_size", 12, 6, 32767);
  quality_ = 1;
  style_bits_ = 0;
  ColorMap* colors = color_map();
  foreground_ = colors ? colors->defaultForeground() : 0xFFFF;
  background_ = colors ? colors->defaultBackground() : 0xFFFF;
  line_height_ = font_line_height(face_, size_, quality_, 0);
  computeFontHeight();
  justification_ = justification_code::kLeft;
  fill_mode_ = fill_mode_code::kNoFill;
  booleans_ = 0;
  spacing_mode_ = 0;
  spacing_flag_ = true;
  spacing_value_ = 0;
  spacing_amount_ = 0;
  spacing_second_ = 0;
  column_start_ = left_edge_ = first_line_edge_ = length_pixels(options.global().leftMargin());
  column_end_ = right_edge_ = last_line_edge_ = length_pixels(options.global().rightMargin());
  setOwnTabList(nullptr);
  in_table_cell_ = false;
  vertical_rule_ = left_separator_ = horizontal_rule_ = top_separator_ = vertical_align_ = 1;
  char_align_on_ = false;
  align_char_ = '.';
  align_position_ = 0;
  own_background_ = false;
}

// Line height needs the final font, and percent spacing needs the line height. applyBoxFormat must
// follow inheritJustification, since a cell's alignment overrides the style's, and must precede
// inheritFrom, which places a table by the justification. computeTabs comes last as it measures
// from the new left edge.
void FormatState::computeFor(const FormatState& parent, DisplayOptions& options, const DocNode* node) {
  style_ = FormatValue::styleOfNode(node, options);
  node_ = node;
  const StyleRecord& style = style_ ? *style_ : no_style();
  inheritFontFamily(style, parent);
  inheritFontSize(style, parent);
  inheritFontStyle(style, parent);
  const FontFormat& font = style.font();
  foreground_ = font.hasForeground() ? static_cast<uint16_t>(font.foreground()) : parent.foreground_;
  background_ = font.hasBackground() ? static_cast<uint16_t>(font.background()) : parent.background_;
  computeLineHeight(style, parent);
  computeFontHeight();
  inheritJustification(style, parent);
  applyBoxFormat(parent, node);
  inheritFillMode(style, parent);
  booleans_ = style.booleans();
  own_background_ = parent.own_background_ || style.hasOwnBackground();
  computeSpacing(style, options);
  inheritFrom(style, parent, options, node);
  computeTabs(style, parent, options);
}

void FormatState::inheritFontFamily(const StyleRecord& style, const FormatState& parent) {
  int face = style.font().faceIndex();
  face_ = face >= 0 ? face : parent.face_;
}

void FormatState::inheritFontSize(const StyleRecord& style, const FormatState& parent) {
  const FontFormat& font = style.font();
  int size = parent.size_;
  switch (font.sizeMode()) {
    case FontFormat::SizeMode::Unset:
      break;
    case FontFormat::SizeMode::Absolute:
      size = font.sizePoints();
      break;
    case FontFormat::SizeMode::Relative:
      size = parent.size_ + font.sizePoints();
      break;
  }
  size_ = std::clamp(size, 0, static_cast<int>(FontFormat::kLargestSize));
  quality_ = font.quality() ? 1 : 0;
}

// Toggle is tested first, so it wins when both marks are set. With 0x0001 in the parent and 0x0003
// in the style, toggling leaves 0x0002 and adopting gives 0x0003; a style with neither mark
// replaces the parent's bits outright.
void FormatState::inheritFontStyle(const StyleRecord& style, const FormatState& parent) {
  uint16_t s = style.font().styleBits();
  uint16_t p = parent.style_bits_;
  uint16_t bits;
  if (s & kToggle)
    bits = p ^ (s & 0x003F);
  else if (s & kAdoptBits)
    bits = p | (s & 0x003F);
  else
    bits = s & ~(kToggle | kAdoptBits);
  // The toggle and adopt branches start from all the parent's bits; this takes its overbar out
  // again unless the style names overbar itself.
  if (!(s & kOverbar)) bits &= ~kOverbar;
  style_bits_ = bits;
}

// h is the height of this record's own font. For h = 16, 150 percent gives 24 and double gives 32,
// while a relative length is added to 16 and an absolute one replaces it.
void FormatState::computeLineHeight(const StyleRecord& style, const FormatState& parent) {
  const StyleValue& v = style.paragraph().lineHeight();
  int32_t h = font_line_height(face_, size_, quality_, fontFlags());
  StyleKind kind = v.kind();
  if (is_length(kind) && !v.isRelative()) {
    line_height_ = to_device_pixels(v.number(), kind, true);
  } else if (is_length(kind)) {
    line_height_ = h + to_device_pixels(v.number(), kind, true);
  } else if (kind == StyleKind::AdoptCurrent) {
    // The parent's height counts in finished pixels: under a parent of 32 a font of height 16 gets
    // 32, and one of height 40 gets 40.
    line_height_ = std::max(parent.line_height_, h);
  } else if (kind == StyleKind::Percent) {
    line_height_ = round_to_int32(h * v.number() / 100.0);
  } else if (kind == StyleKind::Enumeration && v.enumValue() == line_height_code::kDouble) {
    line_height_ = 2 * h;
  } else if (kind == StyleKind::Enumeration && v.enumValue() == line_height_code::kTriple) {
    line_height_ = 3 * h;
  } else {
    line_height_ = h;
  }
}

void FormatState::computeFontHeight() {
  // What is stored, and what fontHeight() answers, is the font's descent.
  descent_ = style_fonts().descent(face_, size_, quality_, fontFlags());
}

void FormatState::inheritJustification(const StyleRecord& style, const FormatState& parent) {
  int j = style.justification();
  justification_ = j == kAdoptJustification ? parent.justification_ : j;
}

void FormatState::copyTableValues(const FormatState& parent) {
  vertical_rule_ = parent.vertical_rule_;
  left_separator_ = parent.left_separator_;
  horizontal_rule_ = parent.horizontal_rule_;
  top_separator_ = parent.top_separator_;
  vertical_align_ = parent.vertical_align_;
}

void FormatState::copyCharAlignment(const FormatState& parent) {
  char_align_on_ = parent.char_align_on_;
  align_char_ = parent.align_char_;
  align_position_ = parent.align_position_;
}

// Starts from the parent's table settings, so a node that is neither cell nor row passes them on
// unchanged. The kind decides which static_cast is made. For rules, separators and vertical
// alignment a code of 0 means the parent's value: 0 under 2 gives 2, 3 under 2 gives 3.
void FormatState::applyBoxFormat(const FormatState& parent, const DocNode* node) {
  copyTableValues(parent);
  copyCharAlignment(parent);
  FormatValue* value = FormatValue::of(node);
  int kind = value ? value->kind() : 0;
  auto or_parent = [](int32_t code, int32_t inherited) { return code ? code : inherited; };
  if (kind == 7) {
    auto* cell = static_cast<TableCellFormatValue*>(value);
    // Off at first, so that a cell with an alignment of its own drops the inherited character
    // alignment; case 0 puts it back.
    char_align_on_ = false;
    // These codes are numbered differently from justification_code (2 is both here, but center
    // there), so they are translated one by one.
    switch (cell->justification(node)) {
      case 0: copyCharAlignment(parent); break;
      case 1: justification_ = justification_code::kLeft; break;
      case 2: justification_ = justification_code::kBoth; break;
      case 3: justification_ = justification_code::kCenter; break;
      case 4: justification_ = justification_code::kRight; break;
      case 5: {
        justification_ = justification_code::kLeft;
        int32_t position = cell->charPosition(node);
        if (position > 0) {
          char_align_on_ = true;
          align_char_ = cell->alignmentChar(node);
          align_position_ = position;
        }
        break;
      }
      default: break;
    }
    vertical_rule_ = or_parent(cell->verticalRule(node), parent.vertical_rule_);
    horizontal_rule_ = or_parent(cell->horizontalRule(node), parent.horizontal_rule_);
    vertical_align_ = or_parent(cell->verticalAlign(node), parent.vertical_align_);
    top_separator_ = or_parent(cell->topSeparator(node), parent.top_separator_);
  } else if (kind == 5 || kind == 6) {
    auto* row = static_cast<TableRowValue*>(value);
    horizontal_rule_ = or_parent(row->rowSeparator(node, -1), parent.horizontal_rule_);
    vertical_align_ = or_parent(row->verticalAlign(node), parent.vertical_align_);
    left_separator_ = or_parent(row->leftSeparator(node), parent.left_separator_);
  }
}

void FormatState::inheritFillMode(const StyleRecord& style, const FormatState& parent) {
  int mode = style.fillMode();
  fill_mode_ = mode == fill_mode_code::kAdoptCurrent ? parent.fill_mode_ : mode;
}

void FormatState::computeSpacing(const StyleRecord& style, const DisplayOptions& options) {
  std::optional<SpacingRecord> spacing = options.spacingOf(style);
  if (!spacing) {
    spacing_mode_ = 0;
    spacing_flag_ = true;
    spacing_value_ = 0;
    spacing_amount_ = spacing_second_ = 0;
    return;
  }
  spacing_mode_ = spacing->mode();
  spacing_flag_ = spacing->flag();
  spacing_value_ = spacing->value;
  // The percent result loses its fraction: half of a line height of 15 is 7.
  spacing_amount_ = spacing->amountIsPercent() ? line_height_ * spacing->amountNumber() / 100
                                               : units_to_pixels(spacing->amountNumber());
  spacing_second_ = spacing->second_amount & 0x7FFF;
}

void FormatState::tableExtent(const DocNode* body, int justification, const FormatState& parent, int64_t& left,
                              int64_t& right) {
  auto* value = static_cast<TableBodyValue*>(TableFormatValue::ofKind(body, 2));
  // Widths are summed in internal units and converted once, so that rounding does not add up over
  // the columns.
  int64_t units = 0;
  DocNode* group = value ? value->columnGroup(body) : nullptr;
  for (DocNode* c = group ? group->firstVisibleChild() : nullptr; c; c = c->nextVisibleSibling())
    if (auto* column = dynamic_cast<TableColumnValue*>(FormatValue::of(c))) units += column->columnWidth(c);
  const int64_t box = units_to_pixels(static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX))) + 4;
  // For parent edges 0 and 400 and a box of 200, left is 100 when centred and 200 at the right.
  // Nothing holds the box inside the parent: one of 500 at the right starts at -100.
  if (justification == justification_code::kRight)
    left = parent.right_edge_ - box;
  else if (justification == justification_code::kCenter)
    left = (parent.left_edge_ + parent.right_edge_ - box) / 2;
  else
    left = parent.left_edge_;
  right = left + box;
}

void FormatState::inheritFrom(const StyleRecord& style, const FormatState& parent, const DisplayOptions& options,
                              const DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  int kind = value ? value->kind() : 0;
  // a and b are the column bounds that indents are measured from and limited by; cl and cr are the
  // text edges used when the ruler adopts or adjusts the current ones.
  int64_t a = parent.column_start_, b = parent.column_end_;
  int64_t cl = parent.left_edge_, cr = parent.right_edge_;
  if (kind == 2) {
    tableExtent(node, justification_, parent, a, b);
    cl = a + 4;
    cr = b;
  } else if (kind == 5) {
    // The parent's text edges become the column bounds here. A cell counts its offsets from the
    // column start it inherits, so this shift carries down to the cells below.
    a = cl = parent.left_edge_;
    b = cr = parent.right_edge_;
  } else if (kind == 7) {
    auto* cell = static_cast<TableCellFormatValue*>(value);
    // With a parent column start of 100, offsets of 50 and 150 pixels and padding 3, the column is
    // 150 to 246 and the text edges are 154 and 242.
    a = parent.column_start_ + units_to_pixels(cell->columnOffset(node));
    b = parent.column_start_ + units_to_pixels(cell->columnEndOffset(node)) - 4;
    const int32_t padding = cell->padding(node);
    cl = a + 1 + padding;
    cr = b - 1 - padding;
  }
  in_table_cell_ = kind == 7 || parent.in_table_cell_;
  column_start_ = clamp_column(a);
  column_end_ = clamp_column(b);

  const RulerRecord& ruler = options.rulerOf(style);
  auto indent = [&](int i) { return static_cast<int64_t>(length_pixels(ruler.indent(i))); };
  auto adopts = [&](int i) { return ruler.indent(i).isAdoptCurrent(); };
  auto relative = [&](int i) { return ruler.indent(i).isRelative(); };

  // In columns 100 to 500 with a current left edge of 120, an indent of 30 gives 150 when relative
  // and 130 when absolute; adopting keeps 120.
  int64_t left = adopts(0) ? cl : relative(0) ? cl + indent(0) : a + indent(0);
  // min and max in this order accept a column whose end lies before its start, giving the end,
  // where std::clamp would need ordered bounds.
  left = std::min(std::max(left, a), b);
  // A relative right indent moves the edge inwards, as an absolute one
  // does from the column end (adding it would push the edge outwards,
  // where the column end always cuts it back).
  int64_t right = adopts(1) ? cr : relative(1) ? cr - indent(1) : b - indent(1);
  right = std::max(std::min(right, b), left);
  // Measured from this record's own left edge, not from the parent's first line, so a negative
  // relative indent hangs out to the left, at most as far as the column start.
  int64_t first = adopts(2) ? left : relative(2) ? left + indent(2) : a + indent(2);
  first = std::clamp(first, a, std::max(a, b));
  int64_t last = adopts(3) ? right : relative(3) ? right - indent(3) : b - indent(3);
  last = std::clamp(last, a, std::max(a, b));
  left_edge_ = static_cast<int32_t>(left);
  right_edge_ = static_cast<int32_t>(right);
  first_line_edge_ = static_cast<int32_t>(first);
  last_line_edge_ = static_cast<int32_t>(last);
}

void FormatState::computeTabs(const StyleRecord& style, const FormatState& parent, const DisplayOptions& options) {
  setOwnTabList(nullptr);
  // Nodes inside a cell inherit both flags, so the kind is checked as well: the cell builds the
  // list, and nodes below share it unless a ruler brings tabs of its own.
  if (in_table_cell_ && char_align_on_ && FormatValue::of(node_) && FormatValue::of(node_)->kind() == 7) {
    auto list = std::make_unique<TabStopList>();
    TabStop stop;
    stop.alignment = TabAlignment::Character;
    stop.flag = true;
    stop.relative = false;
    stop.character = align_char_;
    stop.second_character = '.';
    stop.position = stop_position(static_cast<int64_t>(left_edge_) + units_to_pixels(align_position_));
    list->appendStop(stop);
    setOwnTabList(std::move(list));
    return;
  }
  const TabStopList* ruler_tabs = options.tabListOf(style);
  if (!ruler_tabs) {
    // Shared stops keep the positions the ancestor gave them, so a deeper indent does not move
    // them. A ruler list with no stops does not come here: it gives the record an empty list of
    // its own.
    tabs_ = parent.tabs_;
    return;
  }
  auto list = std::make_unique<TabStopList>();
  int64_t previous = left_edge_;
  for (uint16_t i = 0; i < ruler_tabs->count(); ++i) {
    TabStop stop = ruler_tabs->stop(i);
    // Stops of 50, relative 30 and absolute 120 pixels from a left edge of 100 land at 150, 180
    // and 220.
    int64_t at = (stop.relative ? previous : left_edge_) + units_to_pixels(stop.position);
    stop.relative = false;
    stop.position = stop_position(at);
    previous = at;
    list->appendStop(stop);
  }
  setOwnTabList(std::move(list));
}
