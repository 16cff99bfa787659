/*
 * Holds the four indents of a block style as tagged style values and turns them into 16-bit words
 * and back. Property lists fill and drain the same array that the stored form is made from, so
 * each element must keep the property of its index. Writing goes through indent_word and reading
 * through indent_of_word, which must agree on the word ranges. The tab-list RefID travels only in
 * the binary form.
 */
#include "styles/ruler_record.h"

#include <algorithm>
#include <new>

#include "libnvlocal/object_stream.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"
#include "styles/style_text_writer.h"

namespace {

constexpr uint16_t kAbsoluteBase = 0x4000;
constexpr uint16_t kRelativeBase = 0x8000;
constexpr uint16_t kRelativeEnd = 0xBFFF;
// 16128 is 0x3F00, so absolute words end at 0x7F00 and relative ones at 0xBF00; neither range runs
// into the next.
constexpr int32_t kLargestAbsolute = 16128;
constexpr int32_t kRelativeOffset = 8064;

// Relies on the four indent properties following one another in the enumeration in the order left,
// right, first, last.
StyleProperty indent_property(int i) { return static_cast<StyleProperty>(static_cast<int>(StyleProperty::LeftIndent) + i); }

}  // namespace

RulerRecord::RulerRecord() {
  for (int i = 0; i < kIndents; ++i) {
    indents_[i] = StyleValue::withProperty(indent_property(i));
    indents_[i].setAdoptCurrent();
  }
}

ObjectBase* RulerRecord::clone() { return new (std::nothrow) RulerRecord(*this); }

void RulerRecord::setIndent(int i, const StyleValue& value) {
  indents_[i] = value;
  // The assignment also copied the property of the given value, so the tag of this index is put
  // back.
  indents_[i].setProperty(indent_property(i));
}

void RulerRecord::applyProperties(const PropertyList& list) {
  for (const StyleValue& value : list) {
    // Any other property gives an index outside 0..3 and is passed over; of duplicates the last
    // one wins.
    int i = static_cast<int>(value.property()) - static_cast<int>(StyleProperty::LeftIndent);
    if (i >= 0 && i < kIndents) setIndent(i, value);
  }
}

void RulerRecord::appendProperties(PropertyList& list) const {
  for (const StyleValue& indent : indents_) list.append(indent);
}

// A value without a measure becomes 0, which reads back as adopt-current, while an absolute zero
// is 0x4000 and stays distinct. Relative units of -100 give 0x8000 - 100 + 8064 = 0x9F1C.
uint16_t RulerRecord::indent_word(const StyleValue& value) {
  if (!is_measure_kind(value.kind())) return 0;
  int32_t units = to_internal_units(value.number(), value.kind(), false);
  if (value.isRelative())
    return static_cast<uint16_t>(kRelativeBase + std::clamp(units, -kRelativeOffset, kRelativeOffset) +
                                 kRelativeOffset);
  return static_cast<uint16_t>(kAbsoluteBase + std::clamp(units, 0, kLargestAbsolute));
}

StyleValue RulerRecord::indent_of_word(uint16_t word, StyleProperty property) {
  StyleValue value = StyleValue::withProperty(property);
  if (word < kAbsoluteBase) {
    value.setAdoptCurrent();
    return value;
  }
  // Both bases have their low 14 bits clear, so one mask serves both: 0x9F1C leaves 7964, and less
  // 8064 that is -100.
  int32_t units = word & 0x3FFF;
  bool relative = word >= kRelativeBase && word <= kRelativeEnd;
  if (relative) units -= kRelativeOffset;
  value.set(from_internal_units(units, StyleKind::Pixels, false), StyleKind::Pixels);
  if (relative) {
    // The sign picks the direction, so a relative zero comes back as plus.
    if (units < 0)
      value.setRelativeMinus(true);
    else
      value.setRelativePlus(true);
  }
  return value;
}

ObjectStream& RulerRecord::write(ObjectStream& stream) {
  if (style_text_mode()) {
    for (const StyleValue& indent : indents_) indent.writeText(stream);
    return stream;
  }
  for (const StyleValue& indent : indents_) stream.put(indent_word(indent));
  return stream.put(tab_list_);
}

ObjectStream& RulerRecord::read(ObjectStream& stream) {
  // All ten bytes must be there before the first indent is overwritten.
  if (!stored_bytes_left(stream, kStoredSize)) return stream;
  for (int i = 0; i < kIndents; ++i) {
    uint16_t word = 0;
    stream.get(&word);
    indents_[i] = indent_of_word(word, indent_property(i));
  }
  return stream.get(&tab_list_);
}

uint32_t RulerRecord::streamSize(ObjectStream&) { return kStoredSize; }
