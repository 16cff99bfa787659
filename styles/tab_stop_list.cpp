/*
 * Packs tab stops into the 8-byte elements of the base array, unpacks them again, and converts the
 * list to and from blank-separated text. Text comes in through addFromText, which cuts out items,
 * has parse_item turn them into stops and passes these to insertStop, which picks the index for
 * insertStopAt to write. A relative stop has no place of its own until the stops before it are
 * added up, so element order carries meaning.
 */
#include "styles/tab_stop_list.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "libnvlocal/le_word.h"
#include "styles/lengths.h"
#include "styles/stored_form.h"
#include "styles/style_value.h"

namespace {

constexpr uint16_t kGrowthCount = 4;

bool is_blank(char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// A right-aligned, flagged, absolute stop with '.' (0x2E) at 720 (0x2D0) packs to 0x02D02E05;
// stop() takes the same fields apart, so the two must change together.
uint32_t first_word(const TabStop& stop) {
  uint32_t word = static_cast<uint32_t>(stop.alignment) & 0x3u;
  if (stop.flag) word |= 0x4u;
  if (stop.relative) word |= 0x8u;
  word |= static_cast<uint32_t>(stop.character) << 8;
  word |= static_cast<uint32_t>(static_cast<uint16_t>(stop.position)) << 16;
  return word;
}

}  // namespace

TabStopList::TabStopList() : FixedArray(kStopSize, 0) {}

uint16_t TabStopList::growthStep() { return kGrowthCount; }

ObjectBase* TabStopList::clone() { return new (std::nothrow) TabStopList(*this); }

ObjectStream& TabStopList::read(ObjectStream& stream) {
  if (!stored_bytes_left(stream, 4)) return stream;
  return FixedArray::read(stream);
}

TabStop TabStopList::stop(uint16_t i) const {
  TabStop stop;
  const unsigned char* at = this->at(i);
  if (!at) return stop;
  uint32_t word = load_le32(at);
  stop.alignment = static_cast<TabAlignment>(word & 0x3u);
  stop.flag = (word & 0x4u) != 0;
  stop.relative = (word & 0x8u) != 0;
  stop.character = static_cast<uint8_t>(word >> 8);
  stop.position = static_cast<int16_t>(word >> 16);
  stop.second_character = at[4];
  return stop;
}

void TabStopList::setStop(uint16_t i, const TabStop& stop) {
  unsigned char* at = this->at(i);
  if (!at) return;
  store_le32(at, first_word(stop));
  store_le32(at + 4, stop.second_character);
}

uint16_t TabStopList::appendStop(const TabStop& stop) { return insertStopAt(stop, count()); }

uint16_t TabStopList::insertStopAt(const TabStop& stop, uint16_t i) {
  unsigned char element[kStopSize];
  store_le32(element, first_word(stop));
  store_le32(element + 4, stop.second_character);
  return insertAt(element, i);
}

int32_t TabStopList::accumulatedPosition(uint16_t i) const {
  int32_t position = 0;
  // An absolute stop restarts the sum: 500, +200, 400 accumulate to 500, 700, 400. An index past
  // the end gives the last stop's place, and an empty list gives 0.
  for (uint16_t j = 0; j <= i && j < count(); ++j) {
    TabStop s = stop(j);
    position = s.relative ? position + s.position : s.position;
  }
  return position;
}

uint16_t TabStopList::insertStop(const TabStop& added) {
  if (added.relative) return appendStop(added);
  int32_t position = 0;
  for (uint16_t j = 0; j < count(); ++j) {
    TabStop s = stop(j);
    position = s.relative ? position + s.position : s.position;
    // The test uses >=, so a stop at an occupied place goes in front of the one there. With 100
    // and +200 stored, the places are 100 and 300, and 250 goes in at index 1.
    if (position >= added.position) return insertStopAt(added, j);
  }
  return appendStop(added);
}

bool TabStopList::parse_item(const std::string& item, TabStop& stop) {
  // The reset makes the item absolute until a plus is read, and keeps the caller's old fields out
  // of the result.
  stop = TabStop{};
  stop.relative = false;
  size_t measure = 0;
  if (!item.empty()) {
    switch (item[0]) {
      case '<':
        measure = 1;
        break;
      case '>':
        stop.alignment = TabAlignment::Right;
        measure = 1;
        break;
      case '|':
        stop.alignment = TabAlignment::Bar;
        measure = 1;
        break;
      case 'c':
        if (item.size() < 2) return false;
        stop.alignment = TabAlignment::Character;
        stop.character = static_cast<uint8_t>(item[1]);
        measure = 2;
        break;
    }
  }
  StyleValue value;
  if (value.parse(item.c_str() + measure, StyleValue::kAllowPlus) != StyleValue::ParseResult::Accepted)
    return false;
  stop.relative = (value.flags() & StyleValue::kRelativePlus) != 0;
  int32_t units = to_internal_units(value.number(), value.kind(), false);
  // The position field has 16 bits, so 40000 units are held at 32767; a plain cast would wrap to
  // -25536.
  stop.position = static_cast<int16_t>(std::clamp<int32_t>(units, INT16_MIN, INT16_MAX));
  return true;
}

void TabStopList::addFromText(const char* text) {
  const char* p = text ? text : "";
  for (;;) {
    while (is_blank(*p)) ++p;
    if (!*p) return;
    const char* start = p;
    while (*p && !is_blank(*p)) ++p;
    TabStop stop;
    // Each item is placed among those already there, so "300 100" ends as 100, then 300.
    if (parse_item(std::string(start, p), stop)) insertStop(stop);
  }
}

std::string TabStopList::text() const {
  std::string text;
  for (uint16_t i = 0; i < count(); ++i) {
    TabStop s = stop(i);
    if (i > 0) text += ' ';
    switch (s.alignment) {
      case TabAlignment::Left:
        break;
      case TabAlignment::Right:
        text += '>';
        break;
      case TabAlignment::Bar:
        text += '|';
        break;
      case TabAlignment::Character:
        text += 'c';
        text += static_cast<char>(s.character);
        break;
    }
    // The plus follows the alignment mark because parse_item strips the mark before it reads the
    // measure.
    if (s.relative) text += '+';
    text += std::to_string(to_device_pixels(s.position, StyleKind::MachineUnits, false));
  }
  return text;
}
