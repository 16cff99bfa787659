// Timing notes for the benchmarks.  With the environment variable
// QVAPP4_PAINT_TIMES set (to anything but "0"), the program writes a line to
// standard error when the event loop takes a key message and when a paint
// of the editing canvas ends, each with the wall-clock time in seconds:
//
//   qvapp4 timing: first-paint SECONDS   (the first paint of a laid-out page)
//   qvapp4 timing: key SECONDS
//   qvapp4 timing: paint SECONDS
//
// so that a script can time the program from its start to its first
// painted page, and each key from its message to the end of its repaint.
// Without the variable nothing is written and nothing is measured.
#pragma once

#include <cstdint>

namespace view_timing {

bool enabled();
// The event loop took a WM_KEYDOWN (whatever window or key map then
// handles it).
void keyArrived();
// A paint of the editing canvas ended; `laidOut` tells whether it showed a
// laid-out page.
void paintEnded(bool laidOut);

}  // namespace view_timing
