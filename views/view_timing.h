// Timing notes for the benchmarks.  With the environment variable
// QVAPP4_PAINT_TIMES set (to anything but "0"), the editing canvas writes a
// line to standard error when a key message reaches it and when one of its
// paints ends, each with the wall-clock time in seconds:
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
// A key message (WM_KEYDOWN or WM_CHAR) reached the editing canvas.
void keyArrived();
// A paint of the editing canvas ended; `laidOut` tells whether it showed a
// laid-out page.
void paintEnded(bool laidOut);

}  // namespace view_timing
