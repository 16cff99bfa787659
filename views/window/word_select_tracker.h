// WordSelectTracker: a double click selects the word under the pointer and
// a drag extends by whole words both ways, the word first clicked staying
// selected.  Words end at the characters the application's word-break
// table marks and at the places of child nodes; hits in a tag snap to
// nothing.
#pragma once

#include "views/window/selection_tracker.h"

class WordSelectTracker : public SelectionTracker {
 public:
  WordSelectTracker(ViewWindow* view, RulesCheckedView* window, int16_t clicks = 2);

  void startAt(const CanvasHit& hit, const win::POINT& point) override;
  void extendTo(const CanvasHit& hit, const win::POINT& point) override;

  // The word around the offset in the node's text: [start, end).
  static void wordAround(const DocNode* node, uint32_t offset, const uint8_t* breaks, uint32_t* start,
                         uint32_t* end);

 private:
  const uint8_t* breaks_;
  DocNode* wordNode_ = nullptr;
  uint32_t wordStart_ = 0;
  uint32_t wordEnd_ = 0;
};
