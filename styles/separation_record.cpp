/*
 * Keeps the space above and below a block style and converts it to amounts, stored words and text.
 * Both the format state's amounts and the stored words come from amount_of, so the two treat kinds
 * alike. The setters keep each value tagged with its own property, which appendProperties relies
 * on when it hands the values out.
 */
#include "styles/separation_record.h"

#include <algorithm>

#include "libnvlocal/object_stream.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"

SeparationRecord::SeparationRecord()
    : top_(StyleValue::withMeasure(0, StyleKind::Pixels, StyleProperty::TopSpace)),
      bottom_(StyleValue::withMeasure(0, StyleKind::Pixels, StyleProperty::BottomSpace)) {}

void SeparationRecord::setTop(const StyleValue& value) {
  top_ = value;
  // The given value may carry another property; without the new tag the list would get it under
  // the wrong name.
  top_.setProperty(StyleProperty::TopSpace);
}

void SeparationRecord::setBottom(const StyleValue& value) {
  bottom_ = value;
  bottom_.setProperty(StyleProperty::BottomSpace);
}

SpaceAmount SeparationRecord::amount_of(const StyleValue& value) {
  // Adopt-current ends here as zero units, so after a write and a read it is 0 pixels and no
  // longer adopt-current.
  if (!is_measure_kind(value.kind())) return SpaceAmount{};
  bool percent = value.kind() == StyleKind::Percent;
  return SpaceAmount{to_internal_units(value.number(), value.kind(), true), percent};
}

uint16_t SeparationRecord::stored_word(const StyleValue& value) {
  SpaceAmount amount = amount_of(value);
  // The limit of 16384 (0x4000) keeps bit 15 free for the percentage mark, and negative amounts
  // become 0. An amount of 50 with the percent flag gives 0x8032.
  auto units = static_cast<uint16_t>(std::clamp(amount.units, 0, kLargest));
  return amount.percent ? static_cast<uint16_t>(units | kPercentBit) : units;
}

StyleValue SeparationRecord::value_of_word(uint16_t word, StyleProperty property) {
  // 0x8032 has bit 15 set and leaves 0x32, so it reads as 50 percent; a word without the bit is
  // taken as vertical units and comes back in pixels, whatever unit was written.
  if (word & kPercentBit) return StyleValue::withMeasure(word & 0x7FFF, StyleKind::Percent, property);
  return StyleValue::withMeasure(from_internal_units(word, StyleKind::Pixels, true), StyleKind::Pixels,
                                 property);
}

void SeparationRecord::applyProperties(const PropertyList& list) {
  // Entries are taken in list order, so a later duplicate replaces an earlier one.
  for (const StyleValue& value : list) {
    if (value.property() == StyleProperty::TopSpace) setTop(value);
    if (value.property() == StyleProperty::BottomSpace) setBottom(value);
  }
}

void SeparationRecord::appendProperties(PropertyList& list) const {
  list.append(top_);
  list.append(bottom_);
}

void SeparationRecord::writeText(ObjectStream& stream) const {
  top_.writeText(stream);
  bottom_.writeText(stream);
}

void SeparationRecord::write(ObjectStream& stream) const {
  stream.put(stored_word(top_)).put(stored_word(bottom_));
}

void SeparationRecord::read(ObjectStream& stream) {
  if (!stored_bytes_left(stream, kStoredSize)) return;
  // The order, top then bottom, must match write, as nothing in the words tells them apart.
  uint16_t top = 0, bottom = 0;
  stream.get(&top).get(&bottom);
  top_ = value_of_word(top, StyleProperty::TopSpace);
  bottom_ = value_of_word(bottom, StyleProperty::BottomSpace);
}
