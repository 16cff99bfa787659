/*
 * Holds a line height as a StyleValue and packs justification and fill mode into one 16-bit word,
 * then carries all three to and from property lists and the stored form. The setters keep the
 * ranges, and property lists go through them, so write can rely on values that fit. read bypasses
 * the setters: it decodes the line height with line_height_of_word and repairs the packed word
 * itself.
 */
#include "styles/paragraph_format.h"

#include <algorithm>
#include <cmath>

#include "libnvlocal/object_stream.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"

namespace {

// Codes of the stored line-height word.
constexpr uint16_t kPercentCode = 3;
constexpr uint16_t kRelativeCode = 4;
constexpr uint16_t kAbsoluteCode = 5;
constexpr uint16_t kAdoptCurrentCode = 6;
constexpr uint16_t kFirstOtherWord = 0x7000;

constexpr int kJustificationCodes = 5;
constexpr int kFillModeCodes = 3;

// The code takes the top four bits and the amount is clamped to the lower twelve, so it cannot
// spill into the code. Code 5 with 192 units gives 0x50C0.
uint16_t with_code(uint16_t code, int32_t amount) {
  return static_cast<uint16_t>((code << 12) | std::clamp(amount, 0, ParagraphFormat::kLargestAmount));
}

}  // namespace

ParagraphFormat::ParagraphFormat() : line_height_(StyleValue::withProperty(StyleProperty::LineHeight)) {
  line_height_.setAdoptCurrent();
}

void ParagraphFormat::setLineHeight(const StyleValue& value) {
  line_height_ = value;
  line_height_.setProperty(StyleProperty::LineHeight);
  // A value that is no measure has no amount to limit and stays as copied.
  if (!is_measure_kind(value.kind())) return;
  if (value.kind() == StyleKind::Percent) {
    // std::clamp passes a NaN through unchanged, so it is turned into 0 first.
    double percent = std::isnan(value.number()) ? 0 : value.number();
    line_height_.set(std::clamp<double>(percent, 0, kLargestAmount), StyleKind::Percent);
    return;
  }
  int32_t units = to_internal_units(value.number(), value.kind(), true);
  // A length that fits keeps its own unit and number; only one outside the range is rewritten. 300
  // points are 4800 units, so they become 4095 machine units.
  if (units >= 0 && units <= kLargestAmount) return;
  line_height_.set(std::clamp(units, 0, kLargestAmount), StyleKind::MachineUnits);
  // The limited amount is never negative, so a relative value keeps only the plus sign, the one
  // sign the stored code 4 can express.
  if (value.isRelative()) {
    line_height_.setRelativeMinus(false);
    line_height_.setRelativePlus(true);
  }
}

void ParagraphFormat::setJustification(int code) {
  if (code < 0 || code >= kJustificationCodes) return;
  word_ = static_cast<uint16_t>((word_ & ~0x7u) | static_cast<unsigned>(code));
}

void ParagraphFormat::setFillMode(int code) {
  if (code < 0 || code >= kFillModeCodes) return;
  // Fill mode 2 sets 0x10, so the default word 4 becomes 0x14 with the justification bits
  // untouched.
  word_ = static_cast<uint16_t>((word_ & ~0x18u) | (static_cast<unsigned>(code) << 3));
}

uint16_t ParagraphFormat::line_height_word(const StyleValue& value) {
  switch (value.kind()) {
    case StyleKind::Enumeration:
      // An enumeration value outside 0 to 2 is stored as 0, since codes from 3 up have other
      // meanings.
      return with_code(value.enumValue() >= 0 && value.enumValue() <= 2 ? value.enumValue() : 0, 0);
    case StyleKind::Percent:
      return with_code(kPercentCode, to_internal_units(value.number(), StyleKind::Percent, true));
    case StyleKind::Pixels:
    case StyleKind::Points:
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
    case StyleKind::PositionCount:
      return with_code(value.isRelative() ? kRelativeCode : kAbsoluteCode,
                       to_internal_units(value.number(), value.kind(), true));
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      break;
  }
  return with_code(kAdoptCurrentCode, 0);
}

StyleValue ParagraphFormat::line_height_of_word(uint16_t word) {
  StyleValue value = StyleValue::withProperty(StyleProperty::LineHeight);
  uint16_t code = word >> 12;
  uint16_t amount = word & 0x0FFF;
  // Only the low twelve bits count as the amount, also for the high words: 0x80C0 reads as 192
  // machine units, and 0x4010 as "+" 16 units, which is one point.
  if (word >= kFirstOtherWord || code == kRelativeCode || code == kAbsoluteCode) {
    value.set(amount, StyleKind::MachineUnits);
    if (code == kRelativeCode) value.setRelativePlus(true);
  } else if (code == kPercentCode) {
    value.set(amount, StyleKind::Percent);
  } else if (code == kAdoptCurrentCode) {
    value.setAdoptCurrent();
  } else {
    // Only codes 0, 1 and 2 get this far, so the code is itself the enumeration value.
    value.setEnum(code);
  }
  return value;
}

void ParagraphFormat::applyProperties(const PropertyList& list) {
  for (const StyleValue& value : list) {
    StyleProperty property = value.property();
    // Line height is taken before the kind check because it may be a measure, while the other two
    // must be enumerations. The setters run in list order, so the last of several values for one
    // property wins.
    if (property == StyleProperty::LineHeight) setLineHeight(value);
    if (value.kind() != StyleKind::Enumeration) continue;
    if (property == StyleProperty::Justification) setJustification(value.enumValue());
    if (property == StyleProperty::FillMode) setFillMode(value.enumValue());
  }
}

void ParagraphFormat::appendProperties(PropertyList& list) const {
  list.append(line_height_);
  list.append(StyleValue::withEnum(justification(), StyleProperty::Justification));
  list.append(StyleValue::withEnum(fillMode(), StyleProperty::FillMode));
}

void ParagraphFormat::writeText(ObjectStream& stream) const {
  line_height_.writeText(stream);
  StyleValue::withEnum(justification(), StyleProperty::Justification).writeText(stream);
  StyleValue::withEnum(fillMode(), StyleProperty::FillMode).writeText(stream);
}

void ParagraphFormat::write(ObjectStream& stream) const {
  stream.put(line_height_word(line_height_)).put(word_);
}

void ParagraphFormat::read(ObjectStream& stream) {
  // With too few bytes left the format keeps what it had; neither field is half read.
  if (!stored_bytes_left(stream, kStoredSize)) return;
  uint16_t line_height = 0, word = 0;
  stream.get(&line_height).get(&word);
  line_height_ = line_height_of_word(line_height);
  word_ = word;
  // The accessors read word_, so it is assigned first and repaired in place. A stored 0x1F has
  // justification 7 and fill mode 3 and ends as 0x04.
  if (justification() >= kJustificationCodes) word_ = static_cast<uint16_t>((word_ & ~0x7u) | 4u);
  if (fillMode() >= kFillModeCodes) word_ = static_cast<uint16_t>(word_ & ~0x18u);
}
