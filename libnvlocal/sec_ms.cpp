/*
 * Arithmetic on second and millisecond pairs; the constructor and set both end in normalize, so
 * difference needs to borrow one second at most.
 */
#include "libnvlocal/sec_ms.h"

void SecMs::set(int32_t seconds, uint32_t milliseconds) {
  seconds_ = seconds;
  milliseconds_ = milliseconds;
  normalize();
}

void SecMs::normalize() {
  if (milliseconds_ < 1000) return;
  seconds_ += static_cast<int32_t>(milliseconds_ / 1000);
  milliseconds_ %= 1000;
}

void SecMs::get(int32_t* seconds, uint32_t* milliseconds) const {
  *seconds = seconds_;
  *milliseconds = milliseconds_;
}

SecMs SecMs::difference(const SecMs& other) const {
  int32_t seconds = seconds_ - other.seconds_;
  uint32_t milliseconds = milliseconds_;
  // 5 s 200 ms minus 3 s 700 ms: 2 becomes 1, and 1200 - 700 leaves 500.
  if (milliseconds < other.milliseconds_) {
    seconds -= 1;
    milliseconds += 1000;
  }
  return SecMs(seconds, milliseconds - other.milliseconds_);
}

SecMs SecMs::sum(const SecMs& other) const {
  return SecMs(seconds_ + other.seconds_, milliseconds_ + other.milliseconds_);
}

bool SecMs::lessThanMs(uint32_t limit) const {
  // Negative seconds wrap to a huge total: -1 s gives 4294966296.
  uint32_t total = static_cast<uint32_t>(seconds_) * 1000u + milliseconds_;
  return total < limit;
}
