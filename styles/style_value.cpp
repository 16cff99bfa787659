/*
 * Holds one typed style setting, reads a measure from text and turns the value into its dialog,
 * macro and file forms. The setters and parse fill the field that kind_ selects, and valueTextImpl
 * turns that field into bare text. toText, valueCopy and writeText then put the sign and unit
 * around it. Kind, property and flags are set apart from one another, so a relative number needs
 * both its stored value and its flag. writeText also uses the shared writer state, marking the
 * entry as started so that the next property begins on a new line.
 */
#include "styles/style_value.h"

#include <cmath>
#include <iterator>
#include <new>
#include <utility>

#include "libnvlocal/memory.h"
#include "styles/lengths.h"
#include "styles/number_text.h"
#include "styles/style_fonts.h"
#include "styles/style_text_writer.h"

namespace {

// Keywords by property id (index 0 unused).
constexpr const char* kKeywords[] = {
    nullptr,
    "left-margin",         // 1
    "right-margin",        // 2
    "widow-lines",         // 3
    "orphan-lines",        // 4
    "top-space",           // 5
    "bottom-space",        // 6
    "page-break",          // 7
    "keep",                // 8
    "tabbed",              // 9
    "spaced",              // 10
    "revision-bars",       // 11
    "line-height",         // 12
    "justification",       // 13
    "fill-mode",           // 14
    "format-type",         // 15
    "font-family",         // 16
    "font-size",           // 17
    "font-style",          // 18
    "left-indent",         // 19
    "right-indent",        // 20
    "first-indent",        // 21
    "last-indent",         // 22
    "tabs",                // 23
    "prefix",              // 24
    "suffix",              // 25
    "numbering-type",      // 26
    "numbering-separator", // 27
    "numbering-ancestor",  // 28
    "foreground-color",    // 29
    "background-color",    // 30
    "element-context",     // 31
    "ancestor-context",    // 32
    "attribute-context",   // 33
    "position-context",    // 34
    "break-before",        // 35
    "break-after",         // 36
};
static_assert(std::size(kKeywords) == kLastStyleProperty + 1);

// Enumeration keywords of the properties that have them.
struct EnumerationWords {
  StyleProperty property;
  // Indexed by the stored value, so the order of the words is fixed: fill-mode 2 is "fill" and 0
  // is "adopt-current".
  const char* const* words;
  int count;
};
constexpr const char* kLineHeightWords[] = {"single", "double", "triple"};
constexpr const char* kJustificationWords[] = {"left", "right", "center", "both", "adopt-current"};
constexpr const char* kFillModeWords[] = {"adopt-current", "no-fill", "fill"};
constexpr const char* kFormatTypeWords[] = {"inline", "block"};
constexpr EnumerationWords kEnumerations[] = {
    {StyleProperty::LineHeight, kLineHeightWords, 3},
    {StyleProperty::Justification, kJustificationWords, 5},
    {StyleProperty::FillMode, kFillModeWords, 3},
    {StyleProperty::FormatType, kFormatTypeWords, 2},
};

// Font-style words in the order the text forms list them.
struct FontStyleWord {
  uint16_t bit;
  const char* word;
};
constexpr FontStyleWord kFontStyleWords[] = {
    {font_style::kBold, "bold"},
    {font_style::kItalic, "italic"},
    {font_style::kUnderline, "underline"},
    {font_style::kSuperscript, "superscript"},
    {font_style::kSubscript, "subscript"},
    {font_style::kStrikethrough, "strikethrough"},
    {font_style::kToggle, "toggle"},
    {font_style::kAdoptCurrent, "adopt-current"},
    {font_style::kSmallCaps, "smallcaps"},
    {font_style::kOutline, "outline"},
    {font_style::kShadow, "shadow"},
    {font_style::kCondense, "condense"},
    {font_style::kExtend, "extend"},
    {font_style::kOverbar, "overbar"},
};

// Between two font-style words: each word becomes its own property.
constexpr const char* kFontStyleJoin = ")\n\t  (font-style ";
constexpr const char* kPropertySeparator = "\n\t  ";

// Each word after the first closes the property before it and opens a new one: bold and italic
// give "bold)", the line break, then "(font-style italic", and the caller adds the outer
// parentheses. Without a listed bit the answer is "plain".
std::string font_style_words(uint16_t bits) {
  std::string words;
  for (const FontStyleWord& w : kFontStyleWords) {
    if (!(bits & w.bit)) continue;
    if (!words.empty()) words += kFontStyleJoin;
    words += w.word;
  }
  return words.empty() ? "plain" : words;
}

bool is_blank(char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// The text between double quotes (built by appending: GCC 12 misreports
// a literal + std::string at -O2).
std::string quoted(const std::string& text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

}  // namespace

const char* property_keyword(StyleProperty property) {
  int id = static_cast<int>(property);
  if (id < 1 || id > kLastStyleProperty) return nullptr;
  return kKeywords[id];
}

const char* enumeration_keyword(StyleProperty property, int32_t value) {
  // The first row for the property decides. Justification 4 gives "adopt-current", while 5 or -1
  // gives null, as does a property with no row.
  for (const EnumerationWords& e : kEnumerations)
    if (e.property == property) return value >= 0 && value < e.count ? e.words[value] : nullptr;
  return nullptr;
}

StyleValue::StyleValue() = default;

StyleValue::StyleValue(const StyleValue& other) : PersistentObject(other) { copyFrom(other); }

StyleValue& StyleValue::operator=(const StyleValue& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

// Only the text is really moved. The noexcept lets a std::vector move its elements when it grows
// instead of copying them.
StyleValue::StyleValue(StyleValue&& other) noexcept
    : PersistentObject(other),
      number_(other.number_),
      integer_(other.integer_),
      text_(std::move(other.text_)),
      kind_(other.kind_),
      property_(other.property_),
      flags_(other.flags_) {}

StyleValue& StyleValue::operator=(StyleValue&& other) noexcept {
  number_ = other.number_;
  integer_ = other.integer_;
  text_ = std::move(other.text_);
  kind_ = other.kind_;
  property_ = other.property_;
  flags_ = other.flags_;
  return *this;
}

StyleValue::~StyleValue() = default;

StyleValue StyleValue::withProperty(StyleProperty property) {
  StyleValue v;
  v.property_ = property;
  return v;
}

StyleValue StyleValue::withMeasure(double number, StyleKind kind, StyleProperty property) {
  StyleValue v = withProperty(property);
  // No flag is set, so a negative number made here is an absolute one.
  v.set(number, kind);
  return v;
}

StyleValue StyleValue::withEnum(int32_t value, StyleProperty property) {
  StyleValue v = withProperty(property);
  v.setEnum(value);
  return v;
}

StyleValue StyleValue::withString(const char* text, StyleProperty property) {
  StyleValue v = withProperty(property);
  v.setString(text);
  return v;
}

// Null when memory runs out for the object or for its copied text, so callers have to test the
// answer.
ObjectBase* StyleValue::clone() {
  try {
    return new StyleValue(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ObjectStream& StyleValue::write(ObjectStream& stream) { return writeText(stream); }
ObjectStream& StyleValue::read(ObjectStream& stream) { return stream; }
uint32_t StyleValue::streamSize(ObjectStream&) { return 0; }

// integer_ keeps its old content, so boolean(), enumValue(), faceIndex() and fontStyle() mean
// something only while the kind is theirs.
void StyleValue::set(double number, StyleKind kind) {
  number_ = number;
  kind_ = kind;
  text_.clear();
}

// The flags stay, and signText looks at nothing else: a value that was a relative measure prints
// its sign here too until the flags are cleared.
void StyleValue::setBoolean(bool value) {
  integer_ = value ? 1 : 0;
  kind_ = StyleKind::Boolean;
  text_.clear();
}

void StyleValue::setEnum(int32_t value) {
  integer_ = value;
  kind_ = StyleKind::Enumeration;
  text_.clear();
}

void StyleValue::setFaceIndex(int16_t index) {
  // The sign is kept by the widening, so the unset index -1 still compares equal to -1 when read
  // back.
  integer_ = index;
  kind_ = StyleKind::FaceIndex;
  text_.clear();
}

void StyleValue::setFontStyle(uint16_t bits) {
  integer_ = bits;
  kind_ = StyleKind::FontStyle;
  text_.clear();
}

void StyleValue::setString(const char* text) {
  text_ = text ? text : "";
  kind_ = StyleKind::String;
}

// What stays behind is not printed, because the text forms test the kind first.
void StyleValue::setAdoptCurrent() { kind_ = StyleKind::AdoptCurrent; }

void StyleValue::setRelativePlus(bool on) {
  // The two sign flags are independent. Setting one does not clear the other, and with both set
  // signText answers plus.
  flags_ = static_cast<uint16_t>(on ? flags_ | kRelativePlus : flags_ & ~kRelativePlus);
}

// Only marks the value; the caller stores the number already negated.
void StyleValue::setRelativeMinus(bool on) {
  flags_ = static_cast<uint16_t>(on ? flags_ | kRelativeMinus : flags_ & ~kRelativeMinus);
}

void StyleValue::copyFrom(const StyleValue& other) {
  // Comes first because it is the only step that can throw: a failed allocation leaves the other
  // members as they were.
  text_ = other.text_;
  number_ = other.number_;
  integer_ = other.integer_;
  kind_ = other.kind_;
  property_ = other.property_;
  flags_ = other.flags_;
}

StyleValue::ParseResult StyleValue::parse(const char* text, unsigned options) {
  // Resetting first makes a refusal below leave 0 pixels. The property stays and must be set
  // before the call, since it decides whether the line-height words count.
  flags_ = 0;
  set(0, StyleKind::Pixels);
  const char* p = text ? text : "";
  while (is_blank(*p)) ++p;

  if (property_ == StyleProperty::LineHeight) {
    static constexpr const char* kWords[] = {"Single", "Double", "Triple"};
    // The index is the value stored, so "Double" gives 1. What follows the six letters is not
    // looked at.
    for (int32_t i = 0; i < 3; ++i) {
      if (local_strnicmp(p, kWords[i], 6) == 0) {
        setEnum(i);
        return ParseResult::Accepted;
      }
    }
  }

  // The sign stays part of the number, so "-12" stores -12.
  const char* number = p;
  // Without either option the sign is left to the number scan, so "-5" becomes an absolute -5 with
  // no flag.
  if (options & (kAllowPlus | kAllowMinus)) {
    if (*p == '+') {
      if (!(options & kAllowPlus)) return ParseResult::BadNumber;
      flags_ |= kRelativePlus;
      ++p;
    } else if (*p == '-') {
      if (!(options & kAllowMinus)) return ParseResult::BadNumber;
      flags_ |= kRelativeMinus;
      ++p;
    }
  }
  if ((options & kAllowAdoptCurrent) && (*p == 'A' || *p == 'a')) {
    setAdoptCurrent();
    return ParseResult::Accepted;
  }
  if (!*p) return ParseResult::Accepted;

  // Scanned as a float and widened later, so 0.1 is held as about 0.100000001; the six digits of
  // "%g" still print it as 0.1.
  float value = 0;
  char word[11];
  int count = scan_number_and_word(number, &value, word);
  if (count < 1) return ParseResult::BadNumber;
  StyleKind kind = StyleKind::Pixels;
  if (count == 2) {
    kind = length_unit_code(word);
    bool percent_refused = kind == StyleKind::Percent && (!(options & kAllowPercent) || isRelative());
    if (kind == StyleKind::PositionCount || percent_refused) return ParseResult::BadUnit;
    // A bare number is pixels too, so this flag is what tells a written unit from the default.
    flags_ |= kExplicitUnit;
  }
  set(value, kind);
  flags_ |= kNumberParsed;
  return ParseResult::Accepted;
}

// for_file adds escapes to strings and face names alone. The number kinds leave the switch and
// share the last line.
std::string StyleValue::valueTextImpl(bool for_file) const {
  switch (kind_) {
    case StyleKind::AdoptCurrent:
      return std::string();
    case StyleKind::Boolean:
      return integer_ ? "#t" : "#f";
    case StyleKind::Enumeration: {
      const char* word = enumeration_keyword(property_, integer_);
      return word ? word : "";
    }
    case StyleKind::FaceIndex: {
      // An unset face is adopt-current in every text form: written as the
      // stock font's name it would come back as another face.
      if (faceIndex() == -1) return "adopt-current";
      const char* name = style_fonts().faceName(faceIndex());
      std::string face = name ? name : "";
      return quoted(for_file ? escaped_text(face) : face);
    }
    case StyleKind::FontStyle:
      return font_style_words(fontStyle());
    case StyleKind::String:
      return quoted(for_file ? escaped_text(text_) : text_);
    case StyleKind::Pixels:
    case StyleKind::Points:
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
    case StyleKind::Percent:
    case StyleKind::PositionCount:
      break;
  }
  // A relative minus is stored negative and signText prints its sign, so -12 has to come out as
  // "12" here or the sign would appear twice.
  return format_g((flags_ & kRelativeMinus) ? std::fabs(number_) : number_);
}

std::string StyleValue::valueText() const { return valueTextImpl(false); }

std::string StyleValue::displayText() const {
  switch (kind_) {
    case StyleKind::AdoptCurrent:
      return "Adopt Current";
    case StyleKind::String:
      return text_;
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
      return valueCopy();
    case StyleKind::Pixels:
    case StyleKind::Points:
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
    case StyleKind::Percent:
    case StyleKind::PositionCount:
      break;
  }
  static constexpr const char* kUnits[] = {"",        " points", " picas",         " mm", " cm",
                                           " inches", " machine units", "%"};
  int kind = static_cast<int>(kind_);
  const char* unit = kind < static_cast<int>(std::size(kUnits)) ? kUnits[kind] : "";
  // Only plus has to be added: a relative minus is stored negative, so the number prints its own
  // sign.
  std::string text = (flags_ & kRelativePlus) ? "+" : "";
  text += format_g(number_);
  text += unit;
  return text;
}

std::string StyleValue::propertyName() const {
  int id = static_cast<int>(property_);
  // The context properties do have keywords in the table. They are left out here only; writeText
  // asks property_keyword directly and so writes them in full.
  if (id >= 31 && id <= 34) return std::string();
  const char* keyword = property_keyword(property_);
  return keyword ? keyword : "";
}

std::string StyleValue::signText() const {
  if (flags_ & kRelativePlus) return " +";
  if (flags_ & kRelativeMinus) return " -";
  return std::string();
}

std::string StyleValue::unitText() const {
  static constexpr const char* kUnits[] = {nullptr,   " points", " picas",   " mm",           " cm",
                                           " inches", " mu",     " percent", " adopt-current"};
  // Adopt-current is treated as a unit, which is why valueTextImpl gives it an empty value.
  int kind = static_cast<int>(kind_);
  return kind >= 1 && kind <= 8 ? kUnits[kind] : "";
}

std::string StyleValue::toText() const {
  std::string text = "(";
  text += propertyName();
  text += signText();
  text += ' ';
  text += valueText();
  text += unitText();
  text += ')';
  return text;
}

std::string StyleValue::keywordCopy() const { return propertyName(); }

std::string StyleValue::valueCopy() const {
  std::string value = valueText();
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  std::string sign = signText();
  if (!sign.empty()) sign.erase(0, 1);
  std::string unit = unitText();
  if (value.empty() && !unit.empty()) unit.erase(0, 1);
  return sign + value + unit;
}

ObjectStream& StyleValue::writeText(ObjectStream& stream) const {
  StyleTextWriterState& state = style_text_writer_state();
  if (!state.text_mode) return stream;
  const char* keyword = property_keyword(property_);
  // Returning before the state changes keeps the next property first in its entry.
  if (!keyword) return stream;
  std::string line;
  if (state.entry_started) line = kPropertySeparator;
  line += "(";
  line += keyword;
  line += signText();
  // The unit text brings its own blank, so skipping the value and its blank gives "(font-size
  // adopt-current)" with a single blank between the words.
  if (kind_ != StyleKind::AdoptCurrent) {
    line += ' ';
    line += valueTextImpl(true);
  }
  line += unitText();
  line += ")";
  // Not write_escaped: the value's text is escaped already, and the quotes round it must stay
  // bare.
  write_text(stream, line);
  state.entry_started = true;
  return stream;
}
