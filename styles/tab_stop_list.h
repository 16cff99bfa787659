// TabStopList: the tab stops of a ruler, 8 bytes each.
//
// A stop is two little-endian 32-bit words, kept in memory as stored:
//   word 0  bits 0-1 alignment (0 left, 1 right, 2 bar, 3 on a character),
//           bit 2 a flag (set by default), bit 3 relative (the position
//           counts from the previous stop), bits 8-15 the alignment
//           character, bits 16-31 the position (signed, internal units)
//   word 1  bits 0-7 a second character ('.' by default), the rest 0
// A new stop is left aligned, flagged, relative, at 0, with '.' for both
// characters.
//
// The text form (the "tabs" property): stops separated by blanks, each an
// optional alignment mark ("<" left, ">" right, "|" bar, "c" and the
// character), an optional "+" for a relative stop and a measure (a bare
// number is pixels).  Positions are written in device pixels of the
// current resolution; the text is never cut, however many stops there are.
//
// Stored form: the FixedArray form (a 32-bit byte length and the stops).
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/fixed_array.h"

enum class TabAlignment : uint8_t { Left = 0, Right = 1, Bar = 2, Character = 3 };

struct TabStop {
  TabAlignment alignment = TabAlignment::Left;
  bool flag = true;
  bool relative = true;
  uint8_t character = '.';
  int16_t position = 0;  // internal units
  uint8_t second_character = '.';

  bool operator==(const TabStop&) const = default;
};

class TabStopList : public FixedArray {
 public:
  static constexpr uint16_t kStopSize = 8;

  TabStopList();
  TabStopList(const TabStopList& other) = default;
  ObjectBase* clone() override;
  uint16_t growthStep() override;
  // The FixedArray form, refused when even its length is missing.
  ObjectStream& read(ObjectStream& stream) override;

  uint16_t count() const { return elementCount(); }
  // Stop i (a default stop when i is not below the count).
  TabStop stop(uint16_t i) const;
  void setStop(uint16_t i, const TabStop& stop);
  // Appends; the stop's index, 0xFFFF (after the out-of-memory failure)
  // when the list cannot grow.
  uint16_t appendStop(const TabStop& stop);
  // A relative stop goes at the end; an absolute one before the first stop
  // whose accumulated position (relative stops add to the one before) is
  // at or beyond its own, else at the end.
  uint16_t insertStop(const TabStop& added);
  // Where stop i lies counted from the start, in internal units.
  int32_t accumulatedPosition(uint16_t i) const;

  // Inserts the stops of a tab text; items whose measure cannot be read
  // are skipped.
  void addFromText(const char* text);
  std::string text() const;

  // One item of a tab text; false when it makes no stop.
  static bool parse_item(const std::string& item, TabStop& stop);

 private:
  uint16_t insertStopAt(const TabStop& stop, uint16_t i);
};
