// The one Qt application of the program.  `start` makes it (Fusion style,
// the fixed classic colours, the pinned fonts) before any window exists;
// `stop` ends it.  Without a display, QT_QPA_PLATFORM=offscreen runs all of
// the layer headless.
#pragma once

namespace win {

// Makes the application once; later calls do nothing.  argc and argv must
// outlive the application, as Qt keeps them.
void start(int& argc, char** argv);
void stop();
// Whether `start` has made the application.
bool started();

}  // namespace win
