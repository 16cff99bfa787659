// StyleValue: one display setting of a style, typed.
//
// A value has a property (which setting, StyleProperty), a kind (what its
// value means, StyleKind), the value itself and flags:
//   0x0001 relative "+", 0x0002 relative "-" (the number is stored
//   negative; text forms print its magnitude after the sign), 0x0004 a unit
//   was written in the parsed text, 0x0008 a number was parsed.
// The value field used depends on the kind: the number for kinds 0-7 and
// 14, the boolean, enumeration, face index or font-style bits for kinds
// 9-12 (one integer), the text for kind 13; adopt-current (8) has none and
// leaves the others as they were.
//
// Values are exchanged in property lists (property_list.h).  A value has
// no binary form of its own: the records that hold values encode them.
// Its persistent write is the text form of one property of the text
// styles file (writeText), which writes only in text mode
// (style_text_writer.h).
//
// Text forms, shown for a relative "-" size of 12 points:
//   displayText  "-12 points"              dialogs
//   toText       "(font-size - 12 points)"  macro texts
//   valueCopy    "-12 points"
//   writeText    "(font-size - 12 points)"  styles file
// Numbers are written as "%g" with a decimal point in any locale.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/persistent_object.h"
#include "styles/style_kinds.h"

class StyleValue : public PersistentObject {
 public:
  static constexpr uint16_t kRelativePlus = 0x0001;
  static constexpr uint16_t kRelativeMinus = 0x0002;
  static constexpr uint16_t kExplicitUnit = 0x0004;
  static constexpr uint16_t kNumberParsed = 0x0008;

  // Options of parse.
  static constexpr unsigned kAllowPlus = 1;
  static constexpr unsigned kAllowMinus = 2;
  static constexpr unsigned kAllowAdoptCurrent = 4;
  static constexpr unsigned kAllowPercent = 8;

  enum class ParseResult : int { Accepted = 0, BadUnit = 1, BadNumber = 2 };

  // 0 pixels, no property.
  StyleValue();
  StyleValue(const StyleValue& other);
  StyleValue& operator=(const StyleValue& other);
  StyleValue(StyleValue&& other) noexcept;
  StyleValue& operator=(StyleValue&& other) noexcept;
  ~StyleValue() override;

  static StyleValue withProperty(StyleProperty property);
  static StyleValue withMeasure(double number, StyleKind kind, StyleProperty property);
  static StyleValue withEnum(int32_t value, StyleProperty property);
  static StyleValue withString(const char* text, StyleProperty property);

  ObjectBase* clone() override;
  ObjectStream& write(ObjectStream& stream) override;  // writeText
  ObjectStream& read(ObjectStream& stream) override;   // nothing
  uint32_t streamSize(ObjectStream& stream) override;  // 0

  // Setters replace value and kind (flags and property stay).
  void set(double number, StyleKind kind);
  void setBoolean(bool value);
  void setEnum(int32_t value);
  void setFaceIndex(int16_t index);
  void setFontStyle(uint16_t bits);
  void setString(const char* text);  // null gives the empty text
  void setAdoptCurrent();            // the value stays
  void setRelativePlus(bool on);
  void setRelativeMinus(bool on);
  void setProperty(StyleProperty property) { property_ = property; }
  void setFlags(uint16_t flags) { flags_ = flags; }
  // Value, kind, property and flags of the other value.
  void copyFrom(const StyleValue& other);

  StyleKind kind() const { return kind_; }
  StyleProperty property() const { return property_; }
  uint16_t flags() const { return flags_; }
  double number() const { return number_; }
  bool boolean() const { return integer_ != 0; }
  int32_t enumValue() const { return integer_; }
  int16_t faceIndex() const { return static_cast<int16_t>(integer_); }
  uint16_t fontStyle() const { return static_cast<uint16_t>(integer_); }
  const std::string& text() const { return text_; }
  bool isRelative() const { return (flags_ & (kRelativePlus | kRelativeMinus)) != 0; }
  bool isAdoptCurrent() const { return kind_ == StyleKind::AdoptCurrent; }

  // Reads a measure (options: the k* bits above).  Blanks (tab, line
  // feed, carriage return, space) lead; line-height also takes "Single",
  // "Double" and "Triple"; a leading "+" or "-" is a relative sign when
  // the options allow signs (a sign they forbid is BadNumber) and part of
  // the number otherwise; with kAllowAdoptCurrent a text starting with "A"
  // or "a" is adopt-current; an empty text is 0 pixels; otherwise a number
  // and an optional unit word (at most 10 characters) are read: no number
  // is BadNumber, a word that names no unit is BadUnit, and so is percent
  // unless the options allow it and the value is not relative.  A refused
  // text leaves 0 pixels.  Never raises.
  ParseResult parse(const char* text, unsigned options);

  // "+12 points", "-12 points", "50%", "Adopt Current", the text of a
  // string; other kinds as valueCopy.
  std::string displayText() const;
  // The property's keyword; empty for the context properties (31-34) and
  // ids outside the table.
  std::string propertyName() const;
  std::string signText() const;  // " +", " -" or empty
  std::string unitText() const;  // " points" ... " adopt-current" for kinds 1-8
  // "#t"/"#f", the enumeration keyword, "adopt-current" or the quoted face
  // name, the font-style words, the quoted text, "%g" of the number (its
  // magnitude for a relative "-"); empty for adopt-current.
  std::string valueText() const;
  std::string toText() const;       // "(keyword sign value unit)"
  std::string keywordCopy() const;  // propertyName
  // Sign without its blank, value without its quotes, unit ("adopt-current"
  // alone for an empty value).
  std::string valueCopy() const;
  // One property of the text styles file; nothing unless in text mode or
  // for an id outside the keyword table.
  ObjectStream& writeText(ObjectStream& stream) const;

 private:
  std::string valueTextImpl(bool for_file) const;

  double number_ = 0;
  int32_t integer_ = 0;
  std::string text_;
  StyleKind kind_ = StyleKind::Pixels;
  StyleProperty property_ = StyleProperty::None;
  uint16_t flags_ = 0;
};

// The keyword of a property id; null for an id outside the table.
const char* property_keyword(StyleProperty property);
// The keyword of an enumeration value of a property; null when none.
const char* enumeration_keyword(StyleProperty property, int32_t value);
