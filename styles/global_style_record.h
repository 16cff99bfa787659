// GlobalStyleRecord: the global properties of a style sheet (its
// ".GLOBAL" entry): the page margins and the widow and orphan line counts.
//
// Margins are values (left 10 pixels and right 600 pixels by default);
// the counts are 16-bit numbers (2 each by default).
//
// Stored form: the left and right margins in internal units (horizontal,
// limited to 0..65535), then widow-lines and orphan-lines, 16 bits each.
// Reading gives the margins back in inches.  Text form: left-margin,
// right-margin, widow-lines, orphan-lines, the counts as plain numbers.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"
#include "styles/style_value.h"

class GlobalStyleRecord : public PersistentObject {
 public:
  static constexpr uint32_t kStoredSize = 8;

  GlobalStyleRecord();
  GlobalStyleRecord(const GlobalStyleRecord&) = default;
  GlobalStyleRecord& operator=(const GlobalStyleRecord&) = default;
  ObjectBase* clone() override;

  const StyleValue& leftMargin() const { return left_; }
  const StyleValue& rightMargin() const { return right_; }
  uint16_t widowLines() const { return widow_lines_; }
  uint16_t orphanLines() const { return orphan_lines_; }

  // The exchange that setting a global property makes (so that doing it
  // again undoes it): a margin value trades places with the stored one; a
  // line count stores the value's internal units (vertical, limited to
  // 0..65535) and the value becomes the old count in machine units.  Other
  // properties change nothing.
  void exchangeProperty(StyleValue& value);

  // The text form in text mode, else the stored form.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  uint16_t widow_lines_ = 2;
  uint16_t orphan_lines_ = 2;
  StyleValue left_;
  StyleValue right_;
};
