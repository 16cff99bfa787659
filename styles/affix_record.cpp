/*
 * Moves a style's prefix and suffix, each a text with its style id, between the record, property
 * lists and streams. Writing has two forms, chosen by style_text_mode, while reading and the size
 * calculation deal with the stored form only. The stored form goes through one pair of helpers,
 * run for the prefix first and the suffix second, and both directions must keep that order.
 */
#include "styles/affix_record.h"

#include <new>

#include "libnvlocal/object_stream.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"
#include "styles/style_text_writer.h"

namespace {

void write_text_part(ObjectStream& stream, const std::string& text, uint16_t style) {
  auto length = static_cast<uint32_t>(text.size());
  stream.put(length);
  if (length > 0) stream.putArray(text.c_str(), length + 1);
  stream.put(style);
}

// A stream that ends before a length or a style id raises nothing here: the field not reached
// keeps the value it had before the call.
void read_text_part(ObjectStream& stream, std::string& text, uint16_t& style) {
  if (!stored_bytes_left(stream, 4)) return;
  uint32_t length = 0;
  stream.get(&length);
  text = length > 0 ? read_stored_text(stream, length) : std::string();
  if (!stored_bytes_left(stream, 2)) return;
  stream.get(&style);
}

}  // namespace

ObjectBase* AffixRecord::clone() { return new (std::nothrow) AffixRecord(*this); }

// Values are applied in list order, so the last Prefix or Suffix string wins.
void AffixRecord::applyProperties(const PropertyList& list) {
  for (const StyleValue& value : list) {
    if (value.kind() != StyleKind::String) continue;
    if (value.property() == StyleProperty::Prefix) setPrefix(value.text().c_str());
    if (value.property() == StyleProperty::Suffix) setSuffix(value.text().c_str());
  }
}

void AffixRecord::appendProperties(PropertyList& list) const {
  list.append(StyleValue::withString(prefix_.c_str(), StyleProperty::Prefix));
  list.append(StyleValue::withString(suffix_.c_str(), StyleProperty::Suffix));
}

ObjectStream& AffixRecord::write(ObjectStream& stream) {
  if (style_text_mode()) {
    StyleValue::withString(prefix_.c_str(), StyleProperty::Prefix).writeText(stream);
    StyleValue::withString(suffix_.c_str(), StyleProperty::Suffix).writeText(stream);
    return stream;
  }
  write_text_part(stream, prefix_, prefix_style_);
  write_text_part(stream, suffix_, suffix_style_);
  return stream;
}

ObjectStream& AffixRecord::read(ObjectStream& stream) {
  read_text_part(stream, prefix_, prefix_style_);
  read_text_part(stream, suffix_, suffix_style_);
  return stream;
}

// Must agree with write_text_part: a prefix "ab" takes 4 + 3 + 2 = 9 bytes and an absent suffix 4
// + 2 = 6, together 15.
uint32_t AffixRecord::streamSize(ObjectStream&) {
  auto part = [](const std::string& text) {
    return 4 + (text.empty() ? 0 : static_cast<uint32_t>(text.size()) + 1) + 2;
  };
  return part(prefix_) + part(suffix_);
}
