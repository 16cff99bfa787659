/*
 * Keeps the margins as values with their own units and the line counts as bare 16-bit numbers, and
 * converts both on the way to and from a stream. The write side chooses text or binary by the
 * style text mode, while read handles the binary form alone. Binary margins pass through internal
 * units, so 600 pixels at 96 pixels per inch are stored as 7200 and come back as 6.25 inches.
 */
#include "styles/global_style_record.h"

#include <algorithm>
#include <new>
#include <utility>

#include "libnvlocal/object_stream.h"
#include "styles/lengths.h"
#include "styles/stored_form.h"
#include "styles/style_text_writer.h"

namespace {

// A margin that is not a measure is stored as 0, and so is a negative one. Without the clamp the
// cast would wrap: 70000 units would become 4464.
uint16_t margin_units(const StyleValue& value) {
  if (!is_measure_kind(value.kind())) return 0;
  return static_cast<uint16_t>(std::clamp(to_internal_units(value.number(), value.kind(), false), 0, 0xFFFF));
}

// The old count is handed back in machine units because to_internal_units does not scale that
// kind; a 2 returned as pixels would be multiplied by the units per pixel on the next exchange.
void exchange_count(uint16_t& count, StyleValue& value) {
  uint16_t old = count;
  int32_t units = is_measure_kind(value.kind()) ? to_internal_units(value.number(), value.kind(), true) : 0;
  count = static_cast<uint16_t>(std::clamp(units, 0, 0xFFFF));
  value.set(old, StyleKind::MachineUnits);
}

StyleValue count_value(uint16_t count, StyleProperty property) {
  return StyleValue::withMeasure(count, StyleKind::Pixels, property);
}

}  // namespace

GlobalStyleRecord::GlobalStyleRecord()
    : left_(StyleValue::withMeasure(10, StyleKind::Pixels, StyleProperty::LeftMargin)),
      right_(StyleValue::withMeasure(600, StyleKind::Pixels, StyleProperty::RightMargin)) {}

// Answers null instead of throwing when the object's memory cannot be had, so a caller has to test
// the result.
ObjectBase* GlobalStyleRecord::clone() { return new (std::nothrow) GlobalStyleRecord(*this); }

void GlobalStyleRecord::exchangeProperty(StyleValue& value) {
  // Read once before the swaps, which replace the whole of value, so that the later tests still
  // compare the property that was asked for.
  StyleProperty property = value.property();
  if (property == StyleProperty::LeftMargin) std::swap(left_, value);
  if (property == StyleProperty::RightMargin) std::swap(right_, value);
  if (property == StyleProperty::WidowLines) exchange_count(widow_lines_, value);
  if (property == StyleProperty::OrphanLines) exchange_count(orphan_lines_, value);
}

ObjectStream& GlobalStyleRecord::write(ObjectStream& stream) {
  if (style_text_mode()) {
    left_.writeText(stream);
    right_.writeText(stream);
    count_value(widow_lines_, StyleProperty::WidowLines).writeText(stream);
    count_value(orphan_lines_, StyleProperty::OrphanLines).writeText(stream);
    return stream;
  }
  return stream.put(margin_units(left_)).put(margin_units(right_)).put(widow_lines_).put(orphan_lines_);
}

ObjectStream& GlobalStyleRecord::read(ObjectStream& stream) {
  // When the check fails the record keeps the values it had.
  if (!stored_bytes_left(stream, kStoredSize)) return stream;
  uint16_t left = 0, right = 0;
  stream.get(&left).get(&right).get(&widow_lines_).get(&orphan_lines_);
  left_ = StyleValue::withMeasure(from_internal_units(left, StyleKind::Inches, false), StyleKind::Inches,
                                  StyleProperty::LeftMargin);
  right_ = StyleValue::withMeasure(from_internal_units(right, StyleKind::Inches, false), StyleKind::Inches,
                                   StyleProperty::RightMargin);
  return stream;
}

uint32_t GlobalStyleRecord::streamSize(ObjectStream&) { return kStoredSize; }
