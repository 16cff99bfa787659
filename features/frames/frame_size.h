// The size of one frame or frameset inside its parent, as a FRAMESET's
// ROWS or COLS item gives it: a value in one of three kinds and the pixel
// amount one unit of the value stands for.
//
// Invariants: the pixel size of pixels is the value truncated; of percent
// and relative it is total x value truncated.  `total` is what the last
// layout made it (the parent's extent for percent, one share for
// relative); a size just read from text carries kParsedTotal until then.
// Arithmetic keeps the kind of the left operand and works in pixels, so
// sizes of different kinds can be added and compared.
#pragma once

#include <cstdint>
#include <string>

struct FrameSize {
  enum Kind : int32_t { kPixels = 0, kPercent = 1, kRelative = 2 };
  static constexpr int32_t kParsedTotal = 30500;

  double value = 1.0;
  int32_t kind = kPercent;
  int32_t total = 100;

  static FrameSize percent(double fraction, int32_t total = 100) { return {fraction, kPercent, total}; }
  // One item of a size list: its leading number (0 counting as 1), the kind
  // by the first "%" or "*" before the next ",".
  static FrameSize parse(const char* item);

  int pixels() const;
  std::string text() const;

  // The same kind holding `amount` pixels: pixels capped at the total,
  // percent amount / total, relative a new total of amount / value.
  FrameSize withPixels(int amount) const;

  FrameSize operator+(const FrameSize& other) const;
  FrameSize operator-(const FrameSize& other) const;
  FrameSize operator*(double factor) const;
  FrameSize operator/(double divisor) const;

  bool operator<(const FrameSize& o) const { return pixels() < o.pixels(); }
  bool operator>(const FrameSize& o) const { return pixels() > o.pixels(); }
  bool operator<=(const FrameSize& o) const { return pixels() <= o.pixels(); }
  bool operator>=(const FrameSize& o) const { return pixels() >= o.pixels(); }
  bool operator==(const FrameSize& o) const { return pixels() == o.pixels(); }
};

// The leading decimal number of a size text ("20%" gives 20), 0 when there
// is none; large numbers saturate.
int frame_size_number(const char* text);
