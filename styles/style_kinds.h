// The vocabulary of style values: what a value's number or text means
// (its kind), which display setting it belongs to (its property) and the
// font-style bits.
//
// The numbers are observable: kinds and property ids are stored in style
// records, exchanged with scripts and named by the text styles file, so
// every enumerator keeps its number.
#pragma once

#include <cstdint>

// What a StyleValue's value field holds.  Kinds 0 to 7 and 14 are numbers;
// 0 to 6 are lengths.
enum class StyleKind : int32_t {
  Pixels = 0,
  Points = 1,
  Picas = 2,
  Millimetres = 3,
  Centimetres = 4,
  Inches = 5,
  MachineUnits = 6,  // 1/1152 inch, the internal unit
  Percent = 7,
  AdoptCurrent = 8,  // inherit the current value; no value
  Boolean = 9,
  Enumeration = 10,  // the property's keyword list gives the meaning
  FaceIndex = 11,    // index into the font faces; -1 = adopt-current
  FontStyle = 12,    // the font-style bits below
  String = 13,
  PositionCount = 14,  // converts like pixels
};

constexpr int kStyleKindCount = 15;

// Which display setting a value carries; 0 = none.
enum class StyleProperty : int32_t {
  None = 0,
  LeftMargin = 1,
  RightMargin = 2,
  WidowLines = 3,
  OrphanLines = 4,
  TopSpace = 5,
  BottomSpace = 6,
  PageBreak = 7,
  Keep = 8,
  Tabbed = 9,
  Spaced = 10,
  RevisionBars = 11,
  LineHeight = 12,
  Justification = 13,
  FillMode = 14,
  FormatType = 15,
  FontFamily = 16,
  FontSize = 17,
  FontStyle = 18,
  LeftIndent = 19,
  RightIndent = 20,
  FirstIndent = 21,
  LastIndent = 22,
  Tabs = 23,
  Prefix = 24,
  Suffix = 25,
  NumberingType = 26,
  NumberingSeparator = 27,
  NumberingAncestor = 28,
  ForegroundColor = 29,
  BackgroundColor = 30,
  ElementContext = 31,
  AncestorContext = 32,
  AttributeContext = 33,
  PositionContext = 34,
  BreakBefore = 35,
  BreakAfter = 36,
};

constexpr int kLastStyleProperty = 36;

// Font-style bits of a FontStyle value.
namespace font_style {
constexpr uint16_t kBold = 0x0001;
constexpr uint16_t kItalic = 0x0002;
constexpr uint16_t kUnderline = 0x0004;
constexpr uint16_t kSuperscript = 0x0008;
constexpr uint16_t kSubscript = 0x0010;
constexpr uint16_t kToggle = 0x0040;        // XORed into the inherited bits
constexpr uint16_t kAdoptCurrent = 0x0080;  // ORed into the inherited bits
constexpr uint16_t kSmallCaps = 0x0100;
constexpr uint16_t kOutline = 0x0200;
constexpr uint16_t kShadow = 0x0400;
constexpr uint16_t kCondense = 0x0800;
constexpr uint16_t kExtend = 0x1000;
constexpr uint16_t kOverbar = 0x2000;
constexpr uint16_t kStrikethrough = 0x4000;
// The order in which text forms and property lists give the bits.
constexpr uint16_t kInListOrder[] = {kBold,        kItalic,    kUnderline, kSuperscript, kSubscript,
                                     kStrikethrough, kToggle,  kAdoptCurrent, kSmallCaps, kOutline,
                                     kShadow,      kCondense,  kExtend,    kOverbar};
}  // namespace font_style

// Values of the Enumeration kind.
namespace line_height_code {
constexpr int32_t kSingle = 0, kDouble = 1, kTriple = 2;
}
namespace justification_code {
constexpr int32_t kLeft = 0, kRight = 1, kCenter = 2, kBoth = 3, kAdoptCurrent = 4;
}
namespace fill_mode_code {
constexpr int32_t kAdoptCurrent = 0, kNoFill = 1, kFill = 2;
}
namespace format_type_code {
constexpr int32_t kInline = 0, kBlock = 1;
}
