// SpacingRecord: six bytes of spacing settings a block style may refer to
// (by RefID, in the spacing store).  Only files bring them; the format
// state copies their fields.
//
//   byte 0   bits 0-1 a mode (0-3), bit 2 a flag
//   byte 1   a value (0-7)
//   16-bit   an amount 0..16384; bit 15 marks a percentage
//   16-bit   a second amount
// Defaults: mode 1, flag set, value 0, amount 50 percent, second amount 0.
// The bytes are kept as stored, so a record reads and writes back
// unchanged.
#pragma once

#include <cstdint>

class ObjectStream;

struct SpacingRecord {
  static constexpr uint16_t kPercentBit = 0x8000;
  static constexpr uint32_t kStoredSize = 6;

  uint8_t bits = 0x05;  // mode 1, flag set
  uint8_t value = 0;
  uint16_t amount = kPercentBit | 50;
  uint16_t second_amount = 0;

  int mode() const { return bits & 0x3; }
  bool flag() const { return (bits & 0x4) != 0; }
  bool amountIsPercent() const { return (amount & kPercentBit) != 0; }
  uint16_t amountNumber() const { return amount & 0x7FFF; }

  void write(ObjectStream& stream) const;
  void read(ObjectStream& stream);
  // The stored bytes and back.
  void store(unsigned char* at) const;
  static SpacingRecord load(const unsigned char* at);

  bool operator==(const SpacingRecord&) const = default;
};
