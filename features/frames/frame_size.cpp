/*
 * Turns the items of a size list into values, converts those to pixels and back to text, and does
 * arithmetic on them. parse() fills in a provisional total, so the pixels of a percent or relative
 * size mean something once a layout has set the real one. The sums go through pixels() and
 * therefore depend on that total as well. Conversions from double to int pass through truncate(),
 * which keeps the cast defined.
 */
#include "features/frames/frame_size.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Truncation toward zero that stays defined for any double.
int truncate(double v) {
  // NaN fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Pixels back into a value of a percent or relative size.
double per_total(double pixels, int32_t total) { return total != 0 ? pixels / total : 0.0; }

}  // namespace

int frame_size_number(const char* text) {
  constexpr int kMost = 100000000;
  int n = 0;
  // The cap is tested before multiplying, so the largest result is 99999999 * 10 + 9, which fits
  // an int.
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) n = n >= kMost ? kMost : n * 10 + (*p - '0');
  return n;
}

FrameSize FrameSize::parse(const char* item) {
  int number = frame_size_number(item);
  if (number == 0) number = 1;
  FrameSize size{static_cast<double>(number), kPixels, kParsedTotal};
  // Stopping at the comma lets the caller point into the middle of a whole list: "20%,*" gives 0.2
  // as kPercent. A number without a sign is pixels.
  for (const char* p = item; p && *p && *p != ','; ++p) {
    if (*p == '%') return {number / 100.0, kPercent, kParsedTotal};
    if (*p == '*') return {static_cast<double>(number), kRelative, kParsedTotal};
  }
  return size;
}

int FrameSize::pixels() const {
  switch (static_cast<Kind>(kind)) {
    case kPixels:
      return truncate(value);
    case kPercent:
    case kRelative:
      return truncate(static_cast<double>(total) * value);
  }
  return truncate(value);
}

std::string FrameSize::text() const {
  char buffer[64];
  switch (static_cast<Kind>(kind)) {
    case kPixels:
      std::snprintf(buffer, sizeof buffer, "%d", truncate(value));
      return buffer;
    case kPercent:
      std::snprintf(buffer, sizeof buffer, "%.0lf%%", std::isfinite(value) ? value * 100 : 0.0);
      return buffer;
    case kRelative:
      // A single share needs no number, since parse() reads a bare "*" as 1.
      if (value <= 1) return "*";
      std::snprintf(buffer, sizeof buffer, "%d*", truncate(value));
      return buffer;
  }
  return "";
}

FrameSize FrameSize::withPixels(int amount) const {
  FrameSize out = *this;
  switch (static_cast<Kind>(kind)) {
    case kPixels:
      out.value = amount > total ? total : amount;
      break;
    case kPercent:
      out.value = per_total(amount, total);
      break;
    case kRelative:
      // The number of shares stays and the size of one changes. Truncation can lose pixels: 3* set
      // to 50 gets total 16 and so holds 48.
      out.total = value != 0 ? truncate(amount / value) : 0;
      break;
  }
  return out;
}

FrameSize FrameSize::operator+(const FrameSize& other) const {
  // Added as doubles, since two large int sizes could overflow. 30% of 100 plus 20 pixels gives 50
  // / 100 = 0.5.
  const double sum = static_cast<double>(pixels()) + other.pixels();
  FrameSize out = *this;
  out.value = kind == kPixels ? std::fmin(sum, static_cast<double>(total)) : per_total(sum, total);
  return out;
}

FrameSize FrameSize::operator-(const FrameSize& other) const {
  const double difference = static_cast<double>(pixels()) - other.pixels();
  FrameSize out = *this;
  out.value = kind == kPixels ? std::fmin(difference, static_cast<double>(total)) : per_total(difference, total);
  return out;
}

FrameSize FrameSize::operator*(double factor) const {
  FrameSize out = *this;
  if (kind == kRelative)
    out.total = truncate(total * factor);
  else
    out.value = value * factor;
  return out;
}

// Dividing by 0 gives a factor of 0 rather than infinity.
FrameSize FrameSize::operator/(double divisor) const { return *this * (divisor != 0 ? 1.0 / divisor : 0.0); }
