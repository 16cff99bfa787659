// SegmentList: the whole document divided into segments, paragraph-like
// stretches of positions that start and end at line breaks.  The
// structured layout builds one box per segment of its laid-out window.
//
// Segments are counted as comparePositions counts positions.  A segment
// closes before an element whose style breaks before it and at the first
// text after an element whose style breaks after it (a line end or space
// right there still belongs to the segment that ends).  A graphical table
// is counted by groups of rows: a row together with the rows its cells
// span into is one segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/tree/node_heap.h"
#include "libnvlocal/script_obj.h"

class DisplayOptions;
class DocNode;
class IndexAnchors;

struct LayoutSegment {
  // A page has a segment per paragraph: they come from the node heap.
  static void* operator new(std::size_t size) { return node_heap_allocate(size); }
  static void operator delete(void* block, std::size_t size) { node_heap_release(block, size); }

  // The flags beside the length, so that the two share one word: a
  // segment is three words.
  int32_t length = 0;
  // segment_flag bits.
  uint16_t flags = 0;
  LayoutSegment* previous = nullptr;
  LayoutSegment* next = nullptr;
};

namespace segment_flag {
// The segment ends with a replaced element that stands on its own lines.
constexpr uint16_t kEndsWithReplacedBlock = 0x0001;
}  // namespace segment_flag

namespace level_flag {
constexpr uint8_t kBreakBefore = 0x01;
constexpr uint8_t kBreakAfter = 0x02;
constexpr uint8_t kHidden = 0x04;
constexpr uint8_t kFilled = 0x08;
constexpr uint8_t kReplaced = 0x10;
constexpr uint8_t kReplacedBlock = 0x20;
}  // namespace level_flag

class SegmentList : public ObjectBase {
 public:
  SegmentList(DocNode* root, DisplayOptions* options);
  ~SegmentList() override;
  SegmentList(const SegmentList&) = delete;
  SegmentList& operator=(const SegmentList&) = delete;

  // Divides the whole tree below the root again, offering the anchors the
  // place before every node it enters with that place's index.
  void build(IndexAnchors* anchors = nullptr);
  void clear();

  LayoutSegment* first() const { return first_; }
  int32_t total() const { return total_; }
  int32_t count() const;
  // The segment holding the index (a position on a boundary belongs to
  // the later segment; the end of the document to the last one) and its
  // first index.  Null for an empty list.  The walk starts from the last
  // segment found, or from the list's start when that is nearer, so that
  // looking near the last place costs little however long the list is.
  // `keepFinger`: the look-up leaves the last place as it was (the window
  // start's look-up, between the edits of a run far from it).
  LayoutSegment* segmentAt(int32_t index, int32_t& start, bool keepFinger = false) const;
  // The first index of a segment.
  int32_t startOf(const LayoutSegment* segment) const;

  // One position typed or deleted at an index: the holding segment grows
  // or shrinks; a segment left empty is removed.
  void grow(int32_t index, int32_t count);
  void shrink(int32_t index, int32_t count);

  // A range of a node inserted at an index (empty: only the merge check
  // at the index).  `lookAt` is the node's offset whose content follows
  // the join (the range's end, or for a removal the removed range's end).
  void insertRange(DocNode* node, uint32_t from, uint32_t to, int32_t index, uint32_t lookAt);
  // The positions [from, to) removed: the segments wholly inside go, the
  // ends shrink.
  void removePositions(int32_t from, int32_t to);
  // Whether the node lies in a graphical-table part or a replaced element
  // below the root.
  bool insideTablePart(const DocNode* node) const;
  bool insideReplaced(const DocNode* node) const;

  // The lengths in order, for checks and dumps.
  std::vector<int32_t> lengths() const;

  // The level flags of a node below a parent level.
  uint8_t levelFlags(const DocNode* node, uint8_t parent) const;

 private:
  void append(int32_t length, uint16_t flags);
  void remove(LayoutSegment* segment);
  void close();
  void countContent(DocNode* node, uint32_t from, uint32_t to);
  void countText(const DocNode* node, uint32_t from, uint32_t to);
  void countPositions(int32_t n);
  void enter(DocNode* node);
  void countTable(DocNode* part);
  bool counts() const;

  void forgetFinger() const { finger_ = nullptr; }

  DocNode* root_;
  DisplayOptions* options_;
  // The last segment segmentAt found and its first index, kept exact
  // through every change of the list or forgotten.
  mutable LayoutSegment* finger_ = nullptr;
  mutable int32_t fingerStart_ = 0;
  LayoutSegment* first_ = nullptr;
  LayoutSegment* last_ = nullptr;
  // New segments go before this one (null: at the end).
  LayoutSegment* before_ = nullptr;
  int32_t total_ = 0;
  // While building.
  IndexAnchors* anchors_ = nullptr;
  int32_t pending_ = 0;
  std::vector<uint8_t> levels_;
  std::vector<bool> contentShown_;
  bool breakPending_ = false;
  bool tableMet_ = false;
  bool replacedClosed_ = false;
};
