// RulerRecord: the indents of a block style and the RefID of its tab
// stops (in the tab-list store).
//
// Four values, left-, right-, first- and last-indent, each a length
// (absolute, or relative "+" or "-" to the enclosing edge) or adopt-current
// (the default); the tab-list RefID is 0xFFFF when there is none.
//
// Stored form: four 16-bit indent words, then the 16-bit tab-list RefID.
// An indent word: 0 adopt-current; absolute 0x4000 + internal units
// (horizontal), limited to 0..16128; relative 0x8000 + units + 8064, the
// units limited to -8064..8064.  Reading: below 0x4000 adopt-current,
// 0x8000-0xBFFF relative (the low 14 bits minus 8064), anything else
// absolute (the low 14 bits); amounts come back in pixels.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"
#include "styles/style_value.h"

class PropertyList;

class RulerRecord : public PersistentObject {
 public:
  static constexpr uint16_t kNoTabList = 0xFFFF;
  static constexpr int kIndents = 4;  // left, right, first, last
  static constexpr uint32_t kStoredSize = 10;

  RulerRecord();
  RulerRecord(const RulerRecord&) = default;
  RulerRecord& operator=(const RulerRecord&) = default;
  ObjectBase* clone() override;

  // Indent i: 0 left, 1 right, 2 first, 3 last.
  const StyleValue& indent(int i) const { return indents_[i]; }
  void setIndent(int i, const StyleValue& value);
  uint16_t tabListId() const { return tab_list_; }
  void setTabListId(uint16_t id) { tab_list_ = id; }

  // Takes the four indents (the tab list is made by the display options).
  void applyProperties(const PropertyList& list);
  void appendProperties(PropertyList& list) const;

  // The text form (the indents) in text mode, else the stored form.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  static uint16_t indent_word(const StyleValue& value);
  static StyleValue indent_of_word(uint16_t word, StyleProperty property);

 private:
  StyleValue indents_[kIndents];
  uint16_t tab_list_ = kNoTabList;
};
