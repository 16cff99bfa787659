// StructuredLayout: the layout of documents with rules (the WYSIWYG and
// tags-on views).  It divides the whole document once into segments (see
// SegmentList), keeps the division current through every edit and builds
// boxes only for the segments of its laid-out window: an ElementRangeBox
// for a segment of graphical-table rows, a LineListBox filled by the fill
// walker for every other one.  Each table cell lays out its content with
// a nested StructuredLayout on the cell node.
//
// Indexes are positions counted from the root's first position; every y
// is relative to the top of the laid-out window.  `rebuild` is the only
// operation that reads the whole document.  The index of a place is counted
// from the nearest place before it whose index is known, the window's start
// or one of the anchors the segment build leaves (IndexAnchors), so a
// look-up costs the positions near the place, not those before it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "document/tree/visible_positions.h"
#include "views/layout/index_anchors.h"
#include "views/layout/layout_engine.h"
#include "views/layout/segment_list.h"
#include "views/layout/table_groups.h"

class LayoutBox;
class LineListBox;
struct LayoutContext;
struct LineFloat;

struct BoxEntry {
  std::unique_ptr<LayoutBox> box;
  int32_t length = 0;
  // The box is an ElementRangeBox.
  bool table = false;
  // Its place in a table drawn in another order than its markup's, and
  // how far below (above, negative) its place in document order it is
  // drawn for that (see table_groups.h).
  DrawnPlace place;
  int32_t shift = 0;
};

class StructuredLayout : public LayoutEngine {
 public:
  StructuredLayout(LayoutContext* context, DocNode* root);
  ~StructuredLayout() override;

  void rebuild() override;
  void moveToIndex(int32_t index) override;
  void moveToLocation(DocNode* node, int32_t offset) override;
  int32_t indexAtY(int32_t y) override;
  bool yOfIndex(int32_t index, int32_t& y) override;
  void scrollSteps(int32_t& lineStep, int32_t& pageStep) override;
  int32_t extent() override { return segments_.total(); }
  bool yOfLaidOutIndex(int32_t index, int32_t& y, int32_t& height) override;
  void rangeRemoving(const DocLocation& range) override;
  void rangeInserted(const DocLocation& range) override;
  void nodeReplaced(DocNode* newNode, DocNode* oldNode) override;
  void formatChanged(DocNode* node, FormatValue* previous) override;
  void styleChanged(DocNode* node, StyleRecord* previous) override;
  int32_t extendDown(int32_t pixels) override;
  int32_t extendUp(int32_t pixels) override;
  int32_t dropTop(int32_t pixels) override;
  int32_t dropBottom(int32_t pixels) override;
  void restart(int32_t pixels) override;
  int32_t height() override { return totalHeight_; }
  void paint(int32_t originX, int32_t originY, const win::RECT& update) override;
  void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height) override;
  void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowStart) override;
  void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowEnd) override;
  LayoutHit hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) override;
  int compareWithWindow(DocNode* node, int32_t offset, bool bias) override;
  void typingStarted() override {}
  void refreshText() override;
  bool charInserted(DocNode* node, int32_t offset, int character) override;
  bool charDeleted(DocNode* node, int32_t offset, int character) override;
  void shiftAfterInsert(DocNode* node, int32_t offset, int32_t count) override;
  void shiftAfterDelete(DocNode* node, int32_t offset, int32_t count) override;
  // A typing run's marks hold no position: only the window's places and
  // the boxes' first places after them in their node move.  The text is
  // filled in runs cut at the marks, so the box holding them is filled
  // again as they come and go (a word may break otherwise).
  void typingRunOpened(DocNode* node, int32_t offset) override;
  void typingRunClosed(DocNode* node, int32_t marks, const DocLocation& typed) override;
  int32_t snapY(int32_t value, int32_t step, int32_t& remainder) override;
  int32_t snapX(int32_t value, int32_t step, int32_t& remainder) override;
  std::vector<win::RECT> leftFloats() override;

  // ---- the laid-out window ----
  const std::list<BoxEntry>& boxes() const { return boxes_; }
  int32_t startIndex() const { return startIndex_; }
  int32_t endIndex() const { return endIndex_; }
  DocPosition start() const { return start_; }
  DocPosition end() const { return end_; }
  bool resyncPending() const { return resync_; }
  SegmentList& segments() { return segments_; }
  DocNode* root() const { return root_; }
  // Where the window's top lies in the pane's document coordinates (a
  // cell's layout: its content's top), for the areas edits invalidate.
  void setDocumentTop(int32_t y) { documentTop_ = y; }
  // A cell's layout: the cell's rectangle in the pane's document
  // coordinates where it was last painted, for repainting it in place.
  void setCellArea(const win::RECT& area) { cellArea_ = area; }
  const win::RECT& cellArea() const { return cellArea_; }
  // The index of a position counted from the root's first position.
  int32_t indexOf(const DocNode* node, int32_t offset) const;
  IndexAnchors& anchors() { return anchors_; }
  // Look-ups that walked from the document's start further than the
  // anchors' spacing: no anchor or window start nearer the place was known,
  // so the walk cost the place's distance from the start (tests).
  int64_t rootWalks() const { return rootWalks_; }
  // Divisions of the whole document (`rebuild`) since the layout was made.
  int64_t rebuilds() const { return rebuilds_; }

 private:
  // The first place whose index is `index`, walked from the nearest anchor
  // below it.
  DocPosition placeOf(int32_t index) const;
  // The positions between two places, the first not after the second.
  static int32_t positionsBetween(const DocNode* a, uint32_t aOffset, const DocNode* b, uint32_t bOffset);
  void deleteBoxes();
  void resync();
  // The entry of a box built at a place, with its place in a table drawn
  // out of order.
  BoxEntry entryFor(std::unique_ptr<LayoutBox> box, const DocPosition& at, int32_t length, bool table) const;
  // Each entry's shift: the boxes of every table drawn out of order, when
  // all of them are laid out, stacked in their drawing order in the space
  // the table takes.
  void arrange();
  // A window start inside a table drawn out of order moves to the table's
  // start: such a table is laid out whole or not at all.
  void startOutsideDrawnTables();
  // How many entries from the front (the back) go together: a table drawn
  // out of order goes as a whole.
  size_t runAtFront() const;
  size_t runAtBack() const;
  // A box for the segment at a place (its first index `first`), beside
  // the floats carried into it from the box above; null when building it
  // failed.
  std::unique_ptr<LayoutBox> buildBox(LayoutSegment* segment, const DocPosition& at, int32_t first, int32_t length,
                                      bool& table, const std::vector<LineFloat>& carried);
  // The first row of the rows a segment at a place is laid out as; null
  // for a segment filled as lines.
  DocNode* firstRowAt(const DocPosition& at, int32_t length) const;
  // A box with floats is only as tall as its lines when the segment after
  // it is filled as lines, which flow on beside them.
  void settleFlow(LineListBox& box, int32_t first) const;
  // The floats each text box carries into the next one, from the front:
  // the `fresh` boxes just built above the window were filled without
  // those of the boxes above them, and whichever box after them gets
  // other floats is filled again.  Answers the change of height.
  int32_t carryFloatsDown(size_t fresh);
  // A box whose floats reach into or come from other boxes: an edit in it
  // lays the window out again.
  static bool sharesFloats(const BoxEntry& entry);
  DocPosition advance(DocPosition from, int32_t n) const;
  // The entry holding an index (boundaries to the later box) and its top
  // and first index; end() when none.
  std::list<BoxEntry>::iterator entryAt(int32_t index, int32_t& top, int32_t& first, bool bias);
  std::list<BoxEntry>::iterator entryAtY(int32_t y, int32_t& top, int32_t& first);
  bool typed(DocNode* node, int32_t offset, bool inserted);
  // Divides the outermost table holding a table part again.
  void redivideTable(DocNode* part);
  // Fills the box holding the index again (a table box: the whole window).
  void refillAt(int32_t index);
  void invalidateFrom(int32_t y);

  LayoutContext* context_;
  DocNode* root_;
  SegmentList segments_;
  IndexAnchors anchors_;
  mutable int64_t rootWalks_ = 0;
  int64_t rebuilds_ = 0;
  std::list<BoxEntry> boxes_;
  int32_t startIndex_ = 0;
  DocPosition start_{nullptr, 0};
  int32_t endIndex_ = 0;
  DocPosition end_{nullptr, 0};
  int32_t totalHeight_ = 0;
  bool resync_ = false;
  int32_t documentTop_ = 0;
  win::RECT cellArea_{0, 0, 0, 0};
  // The root is a table cell: the cell paints its background under the
  // boxes, so their margins are not filled.
  bool inCell_ = false;
};
