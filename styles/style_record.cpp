/*
 * Holds the inline part of a style and moves it between property lists, the binary form and the
 * text form. The public stream functions only choose a form and hand over to protected virtual
 * ones, which a derived record overrides to add its own fields. The boolean properties pass
 * through one table, whose order fixes both their bits and their place in lists and text.
 */
#include "styles/style_record.h"

#include <iterator>
#include <new>

#include "libnvlocal/object_stream.h"
#include "styles/affix_record.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"
#include "styles/style_store.h"
#include "styles/style_text_writer.h"

namespace {

// The boolean properties in the order of their bits.
constexpr StyleProperty kBooleanProperties[] = {StyleProperty::PageBreak, StyleProperty::Keep,
                                                StyleProperty::Tabbed, StyleProperty::Spaced,
                                                StyleProperty::RevisionBars};

StyleValue boolean_value(StyleProperty property, bool on) {
  StyleValue value = StyleValue::withProperty(property);
  value.setBoolean(on);
  return value;
}

// The static value outlives the call, so the separation getters can return a reference to it.
const StyleValue& zero_space() {
  static const StyleValue zero = StyleValue::withMeasure(0, StyleKind::Pixels, StyleProperty::None);
  return zero;
}

}  // namespace

// The affix id is left out here, so its member initialiser sets it to kNone and the copy does not
// point at the original's affix record.
StyleRecord::StyleRecord(const StyleRecord& other)
    : PersistentObject(other), font_(other.font_), booleans_(other.booleans_), reserved_(other.reserved_) {}

// Gives null when the allocation fails, so the result has to be tested.
ObjectBase* StyleRecord::clone() { return new (std::nothrow) StyleRecord(*this); }

void StyleRecord::setBoolean(uint16_t bit, bool on) {
  booleans_ = static_cast<uint16_t>(on ? booleans_ | bit : booleans_ & ~bit);
}

const ParagraphFormat& StyleRecord::paragraph() const {
  static const ParagraphFormat shared;
  return shared;
}

const StyleValue& StyleRecord::topSeparation() const { return zero_space(); }
const StyleValue& StyleRecord::bottomSeparation() const { return zero_space(); }

void StyleRecord::applyProperties(const PropertyList& list) {
  font_.applyProperties(list);
  for (const StyleValue& value : list) {
    if (value.kind() != StyleKind::Boolean) continue;
    // The table index is the bit number: Tabbed at index 2 sets 1 << 2 = 0x04, which is kTabbed.
    // Reordering the table would break the match with the class constants and with stored words.
    for (size_t i = 0; i < std::size(kBooleanProperties); ++i)
      if (value.property() == kBooleanProperties[i]) setBoolean(static_cast<uint16_t>(1u << i), value.boolean());
  }
}

void StyleRecord::toPropertyList(PropertyList& list, const StyleRecordLinks& links) const {
  font_.appendProperties(list);
  for (size_t i = 0; i < std::size(kBooleanProperties); ++i)
    list.append(boolean_value(kBooleanProperties[i], hasBoolean(static_cast<uint16_t>(1u << i))));
  // kind() is virtual, so a block record that calls this base version still lists itself as 1.
  list.append(StyleValue::withEnum(kind(), StyleProperty::FormatType));
  const AffixRecord* affixes = links.affixes ? links.affixes->lookup(affix_) : nullptr;
  if (affixes) affixes->appendProperties(list);
}

ObjectStream& StyleRecord::write(ObjectStream& stream) {
  if (style_text_mode())
    writeText(stream);
  else
    writeBinary(stream);
  return stream;
}

// Reads the binary form whatever the text mode is; that mode only affects writing.
ObjectStream& StyleRecord::read(ObjectStream& stream) {
  readBinary(stream);
  return stream;
}

uint32_t StyleRecord::streamSize(ObjectStream&) { return binarySize(); }

void StyleRecord::writeText(ObjectStream& stream) const {
  font_.writeText(stream);
  for (size_t i = 0; i < std::size(kBooleanProperties); ++i)
    boolean_value(kBooleanProperties[i], hasBoolean(static_cast<uint16_t>(1u << i))).writeText(stream);
}

void StyleRecord::writeBinary(ObjectStream& stream) const {
  font_.write(stream);
  stream.put(booleans_).put(affix_).put(reserved_);
}

void StyleRecord::readBinary(ObjectStream& stream) {
  font_.read(stream);
  // The 6 bytes are the three 16-bit fields below, in the order writeBinary puts them; binarySize
  // adds the same 6. When the check answers false, the fields keep their values.
  if (!stored_bytes_left(stream, 6)) return;
  stream.get(&booleans_).get(&affix_).get(&reserved_);
  // writeBinary stores the whole word, so this bit may come in from the stream: a stored 0x25 ends
  // up as 0x05.
  setOwnBackground(false);
}

uint32_t StyleRecord::binarySize() const { return font_.streamSize() + 6; }
