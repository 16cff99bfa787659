/*
 * Writes wall-clock notes to standard error for benchmark scripts, behind one environment check
 * that is made on first use and then remembered.
 */
#include "views/window/view_timing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double wall_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void note(const char* what) { std::fprintf(stderr, "qvapp4 timing: %s %.6f\n", what, wall_seconds()); }

}  // namespace

namespace view_timing {

bool enabled() {
  static const bool on = [] {
    const char* value = std::getenv("QVAPP4_PAINT_TIMES");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return on;
}

void keyArrived() {
  if (enabled()) note("key");
}

void paintEnded(bool laidOut) {
  if (!enabled()) return;
  static bool first = true;
  // A paint without a layout leaves first set and is noted as a plain paint, so paint lines can
  // precede first-paint.
  if (first && laidOut) {
    first = false;
    note("first-paint");
    return;
  }
  note("paint");
}

}  // namespace view_timing
