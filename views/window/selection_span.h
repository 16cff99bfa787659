// SelectionSpan: the two places a person selected between when a drag went
// from one element's text into another's.
//
// A location lies in one node, so the window's selection then covers the
// whole nodes between the two places: the children of their nearest
// common ancestor from the one holding the first place to the one holding
// the last.  The span keeps the places themselves, in document order, so
// that the window shows, and Delete takes, only what lies between them.
//
// Invariant: the span holds only while the window's selection is the
// covering range it was made with (any other selection ends it) and both
// places lie in that range, the first before the last.  Its places are
// live locations of the document, kept right by every edit; they collapse
// at a gap, never travel with moved content.
#pragma once

#include <cstdint>
#include <vector>

class DocLocation;
class DocNode;

// Two places in document order: the start and the end of the span.
struct SpanEnds {
  DocNode* startNode = nullptr;
  uint32_t startOffset = 0;
  DocNode* endNode = nullptr;
  uint32_t endOffset = 0;
  bool empty() const { return !startNode || !endNode; }
};

// A range within one node.
struct SpanPiece {
  DocNode* node;
  uint32_t start;
  uint32_t end;
};

// The document order of two places: negative when a comes first, 0 for the
// same place, positive when b does.  Both lie in one tree.
int compare_positions(const DocNode* a, uint32_t aOffset, const DocNode* b, uint32_t bOffset);

// The ends of a drag from (anchor, anchorOffset) to (hit, hitOffset) whose
// selection became `covering`: empty when the covering range lies in the
// node of both places (an ordinary range) or does not hold them both.
SpanEnds span_ends_for(const DocLocation& covering, DocNode* anchor, uint32_t anchorOffset, DocNode* hit,
                       uint32_t hitOffset);

// What lies between the ends, under `top` (the covering range's node), as
// ranges of one node each, in document order: the rest of the first
// place's node and of each ancestor up to `top`, the whole nodes between,
// and the start of each node down to the last place.  Empty ranges are
// left out.
std::vector<SpanPiece> span_pieces(DocNode* top, const SpanEnds& ends);

class SelectionSpan {
 public:
  SelectionSpan() = default;
  ~SelectionSpan();
  SelectionSpan(const SelectionSpan&) = delete;
  SelectionSpan& operator=(const SelectionSpan&) = delete;

  // The span of `ends` over the covering range (the window's selection).
  void set(const DocLocation& covering, const SpanEnds& ends);
  void clear();
  // The ends, while `selection` is the covering range and holds them.
  bool current(const DocLocation& selection, SpanEnds* ends) const;

 private:
  DocLocation* start_ = nullptr;
  DocLocation* end_ = nullptr;
  DocNode* coverNode_ = nullptr;
  uint32_t coverStart_ = 0;
  uint32_t coverEnd_ = 0;
};
