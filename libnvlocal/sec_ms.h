// SecMs: a time as seconds and milliseconds, carried by input events.
//
// Invariant: milliseconds stay below 1000 (every store normalises).
#pragma once

#include <cstdint>

class SecMs {
 public:
  SecMs() = default;
  SecMs(int32_t seconds, uint32_t milliseconds) { set(seconds, milliseconds); }

  void set(int32_t seconds, uint32_t milliseconds);
  void normalize();
  void get(int32_t* seconds, uint32_t* milliseconds) const;
  int32_t seconds() const { return seconds_; }
  uint32_t milliseconds() const { return milliseconds_; }

  // This minus `other`, borrowing a second when needed.
  SecMs difference(const SecMs& other) const;
  SecMs sum(const SecMs& other) const;
  // Whether seconds * 1000 + milliseconds is below `limit` (unsigned).
  bool lessThanMs(uint32_t limit) const;

 private:
  int32_t seconds_ = 0;
  uint32_t milliseconds_ = 0;
};
