/*
 * Extends the inline record with spacing, paragraph format, two record ids and two break flags.
 * Its overrides for lists and streams run the StyleRecord version first and then handle the added
 * parts, so the inline part comes first in both written forms.
 */
#include "styles/style_record_ex.h"

#include <new>

#include "libnvlocal/object_stream.h"
#include "styles/property_list.h"
#include "styles/ruler_record.h"
#include "styles/stored_form.h"
#include "styles/style_store.h"
#include "styles/tab_stop_list.h"

// Overridden so that cloning through a base pointer copies the block fields too.
ObjectBase* StyleRecordEx::clone() { return new (std::nothrow) StyleRecordEx(*this); }

void StyleRecordEx::applyProperties(const PropertyList& list) {
  StyleRecord::applyProperties(list);
  separation_.applyProperties(list);
  paragraph_.applyProperties(list);
  for (const StyleValue& value : list) {
    // A break value of another kind is passed over, a break the list does not name keeps its
    // setting, and the last of several wins.
    if (value.kind() != StyleKind::Boolean) continue;
    if (value.property() == StyleProperty::BreakBefore) break_before_ = value.boolean();
    if (value.property() == StyleProperty::BreakAfter) break_after_ = value.boolean();
  }
}

void StyleRecordEx::toPropertyList(PropertyList& list, const StyleRecordLinks& links) const {
  StyleRecord::toPropertyList(list, links);
  static const RulerRecord default_ruler;
  // Without a live ruler the default one supplies the indents, but tabs are looked up only through
  // a live ruler.
  const RulerRecord* ruler = links.rulers ? links.rulers->lookup(ruler_) : nullptr;
  (ruler ? ruler : &default_ruler)->appendProperties(list);
  const TabStopList* tabs = ruler && links.tab_lists ? links.tab_lists->lookup(ruler->tabListId()) : nullptr;
  if (tabs) list.append(StyleValue::withString(tabs->text().c_str(), StyleProperty::Tabs));
  separation_.appendProperties(list);
  paragraph_.appendProperties(list);
}

void StyleRecordEx::writeText(ObjectStream& stream) const {
  StyleRecord::writeText(stream);
  separation_.writeText(stream);
  paragraph_.writeText(stream);
  // One false value serves both breaks in turn. A break that is on is the default and is left
  // unwritten.
  StyleValue off = StyleValue::withProperty(StyleProperty::BreakBefore);
  off.setBoolean(false);
  if (!break_before_) off.writeText(stream);
  off.setProperty(StyleProperty::BreakAfter);
  if (!break_after_) off.writeText(stream);
}

void StyleRecordEx::writeBinary(ObjectStream& stream) const {
  StyleRecord::writeBinary(stream);
  separation_.write(stream);
  paragraph_.write(stream);
  stream.put(spacing_).put(ruler_);
}

void StyleRecordEx::readBinary(ObjectStream& stream) {
  StyleRecord::readBinary(stream);
  separation_.read(stream);
  paragraph_.read(stream);
  // The two 16-bit ids take 4 bytes; if the check answers false, both stay as they were.
  if (!stored_bytes_left(stream, 4)) return;
  stream.get(&spacing_).get(&ruler_);
}

// Must add up to what writeBinary puts, part by part.
uint32_t StyleRecordEx::binarySize() const {
  return StyleRecord::binarySize() + SeparationRecord::kStoredSize + ParagraphFormat::kStoredSize + 4;
}
