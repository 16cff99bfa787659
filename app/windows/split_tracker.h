// SplitTracker: drags the splitter between a document frame's structure
// pane and its main view (from the split box or the split bar).
//
// The bar, two 2-pixel focus rectangles side by side over the frame's
// height plus one pixel above and below, is drawn on the desktop DC so that
// drawing it again erases it.  It follows the cursor at the offset the
// press had from the splitter, kept between the frame's left edge and 4
// pixels short of its right edge; at the release the frame moves its
// splitter there.
#pragma once

#include "views/window/capture_tracker.h"

class DocumentFrame;

class SplitTracker : public CaptureTracker {
 public:
  explicit SplitTracker(DocumentFrame* frame);

  void track(int phase, const win::POINT& point) override;

  // Screen coordinates, valid from phase 0 on.
  int barX() const { return barX_; }
  int leftBound() const { return left_; }
  int rightBound() const { return right_; }

 private:
  void drawBar(int x) const;
  int boundedX(const win::POINT& point) const;

  DocumentFrame* frame_;
  win::HWND window_;
  int top_ = 0;
  int bottom_ = 0;
  int left_ = 0;
  int right_ = 0;
  int offset_ = 0;
  int barX_ = 0;
  bool drawn_ = false;
};

// Runs a splitter drag for the document frame of that frame window
// (the split box's and split bar's presses).
void start_split_drag(win::HWND frameWindow);
