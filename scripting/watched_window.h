// Document windows as script objects keep them across calls.
#pragma once

#include <cstdint>

class DocView;

// Whether `window` is one of the open document windows.  The address is
// only compared, never followed.
bool document_window_open(const DocView* window);

// A document window kept across script calls.  It may close meanwhile,
// and a window opened later may take its address: the serial it had when
// it was kept says whether the open window there is still the same one.
class WatchedWindow {
 public:
  WatchedWindow() = default;
  explicit WatchedWindow(DocView* window) { keep(window); }

  void keep(DocView* window);
  // The window while it is open; null once it closed.
  DocView* live() const;

 private:
  DocView* window_ = nullptr;
  uint64_t serial_ = 0;
};
