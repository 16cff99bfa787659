/*
 * Lays out a stretch of the document as a list of boxes, one for each segment taken in, and grows
 * or trims that window at either end. Both ends are held twice, as a position index and as a node
 * with an offset, and the two must name the same place. Edits bring the anchors, the segment list
 * and the window start up to date; most then drop the boxes, and extendDown() or extendUp() lays
 * them out again from the start. A single typed character tries to change just its own box. Code
 * that works in drawn heights runs arrange() first, as a table's boxes may be drawn out of
 * document order.
 */
#include "views/layout/structured_layout.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/node_kinds.h"
#include "libnvlocal/persistent_object.h"
#include "libnvlocal/catch_frame.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/table_format_value.h"
#include "views/layout/element_range_box.h"
#include "views/layout/fill_walker.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_context.h"
#include "views/layout/table_cells.h"

namespace {

// The first visible child at or after an offset, when it starts exactly
// there apart from invisible children.
DocNode* table_part_at(const DocPosition& at) {
  // Invisible children are stepped over only while their indexes follow on without a gap. From
  // offset 3, with invisible children at 3 and 4 and a table part at 5, `expected` reaches 5 and
  // the part is returned. Were the part at 6, something else would lie between and the answer
  // would be null.
  DocNode* child = at.node ? at.node->childAtOrAfter(at.offset) : nullptr;
  uint32_t expected = at.offset;
  while (child && !child->isVisible() && child->index() == expected) {
    child = child->next();
    ++expected;
  }
  return child && child->index() == expected && child->nodeKind() == NodeKind::TablePart ? child : nullptr;
}

}  // namespace

// The window begins empty, with both ends at the root's start. `inCell_` later decides how paint()
// draws the boxes and whether invalidateFrom() keeps within the cell's area.
StructuredLayout::StructuredLayout(LayoutContext* context, DocNode* root)
    : LayoutEngine(context->view), context_(context), root_(root), segments_(root, context->options) {
  start_ = end_ = DocPosition{root, 0};
  inCell_ = TableFormatValue::ofKind(root, 7) != nullptr;
}

StructuredLayout::~StructuredLayout() = default;

// Counts forward from the known place nearest before the one asked for. With the window start at
// index 900 and an anchor at 1200, a place 25 positions past the anchor comes out as 1225 after a
// walk of 25 instead of 325. The result is clamped to the segment list's total, so the list must
// already include newly inserted content when its far end is asked for.
int32_t StructuredLayout::indexOf(const DocNode* node, int32_t offset) const {
  if (!node) return 0;
  const uint32_t at = static_cast<uint32_t>(std::max(offset, 0));
  if (node == root_ && at == 0) return 0;
  // Counting costs the positions walked over: the place is counted from the
  // nearer of the window's start (when it lies before the place) and the
  // last anchor before it.  The start's index stays exact for every place
  // after it until a change before it is taken in.
  const DocNode* from = nullptr;
  uint32_t fromOffset = 0;
  int64_t base = 0;
  // The comparison here gives the order of two places, while the unqualified comparePositions()
  // below gives the count between them. A start equal to the place is usable, with a walk of zero.
  if (start_.node && DocNode::comparePositions(start_.node, start_.offset, node, at) <= 0) {
    from = start_.node;
    fromOffset = start_.offset;
    base = startIndex_;
  }
  if (const IndexAnchors::Anchor* anchor = anchors_.before(node, at); anchor && (!from || anchor->index > base)) {
    from = anchor->node->parent();
    fromOffset = anchor->node->index();
    base = anchor->index;
  }
  if (!from) from = root_;
  const int64_t n = base + comparePositions(from, fromOffset, node, at);
  // Tallies the long walks that had no better base than index 0.
  if (base == 0 && n > IndexAnchors::kSpacing) ++rootWalks_;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, segments_.total()));
}

// Unlike indexOf(), this does not clamp to the segment list's total, so it can measure content the
// list has not taken in yet. Places in the wrong order give 0.
int32_t StructuredLayout::positionsBetween(const DocNode* a, uint32_t aOffset, const DocNode* b, uint32_t bOffset) {
  return static_cast<int32_t>(std::clamp<int64_t>(comparePositions(a, aOffset, b, bOffset), 0, INT32_MAX));
}

DocPosition StructuredLayout::placeOf(int32_t index) const {
  if (index <= 0) return DocPosition{root_, 0};
  // Walked forward from a place below the index, so that the walk stops at
  // the first place of that index, as a walk from the root would.
  const IndexAnchors::Anchor* anchor = anchors_.belowIndex(index);
  if (!anchor) {
    if (index > IndexAnchors::kSpacing) ++rootWalks_;
    return advance(DocPosition{root_, 0}, index);
  }
  return advance(DocPosition{anchor->node->parent(), anchor->node->index()}, index - anchor->index);
}

// A negative count walks back. A count of zero returns the place exactly as given, without moving
// it to another place of the same index.
DocPosition StructuredLayout::advance(DocPosition from, int32_t n) const {
  if (n != 0) move_position(from, n);
  return from;
}

// Collapses the window onto its start: the end takes both the index and the place of the start, so
// that extendDown() can lay out again from there.
void StructuredLayout::deleteBoxes() {
  boxes_.clear();
  totalHeight_ = 0;
  endIndex_ = startIndex_;
  end_ = start_;
}

// The anchors are emptied first because the build offers fresh ones as it goes. The old start is
// kept as an index, not as a node, and is cut to the new total: a start of 900 in a document now
// 700 long becomes 700, which moveToIndex() takes to the last segment.
void StructuredLayout::rebuild() {
  ++rebuilds_;
  anchors_.clear();
  segments_.build(&anchors_);
  const int32_t keep = std::min(startIndex_, segments_.total());
  resync_ = false;
  moveToIndex(keep);
}

// A window starts at a segment's first position, so the index is rounded down. With segments of 40
// and 60 positions, index 70 starts the window at 40. The boxes are deleted last, since the
// window's end is copied from the settled start.
void StructuredLayout::moveToIndex(int32_t index) {
  int32_t first = 0;
  segments_.segmentAt(std::clamp(index, 0, segments_.total()), first);
  startIndex_ = first;
  start_ = placeOf(first);
  resync_ = false;
  startOutsideDrawnTables();
  deleteBoxes();
}

// Moves the start back to the segment that holds the table's beginning when it falls inside such a
// table, and leaves it alone if it is already there. The boxes and the window's end still belong
// to the old start afterwards, so callers delete the boxes next.
void StructuredLayout::startOutsideDrawnTables() {
  DocNode* table = drawn_table_around(root_, start_);
  if (!table || !table->parent()) return;
  int32_t first = 0;
  segments_.segmentAt(indexOf(table->parent(), static_cast<int32_t>(table->index())), first);
  if (first >= startIndex_) return;
  startIndex_ = first;
  start_ = placeOf(first);
}

void StructuredLayout::moveToLocation(DocNode* node, int32_t offset) { moveToIndex(indexOf(node, offset)); }

// Brings the start back to a segment boundary after an edit; without a pending edit it costs
// nothing. If a merge made the segment at index 120 begin at 100, `start_` is walked back 20
// positions. The look-up keeps the list's finger where the edits are, so a run of edits far from
// the window stays cheap.
void StructuredLayout::resync() {
  if (!resync_) return;
  resync_ = false;
  int32_t first = 0;
  segments_.segmentAt(std::clamp(startIndex_, 0, segments_.total()), first, true);
  if (first < startIndex_) start_ = advance(start_, first - startIndex_);
  startIndex_ = first;
  startOutsideDrawnTables();
  deleteBoxes();
}

void StructuredLayout::restart(int32_t pixels) {
  deleteBoxes();
  extendDown(pixels);
}

// Decides whether a segment is laid out as table rows or as lines: the row to start with, or null
// for lines.
DocNode* StructuredLayout::firstRowAt(const DocPosition& at, int32_t length) const {
  DocNode* part = table_part_at(at);
  // Rows are laid out as a table box; the table's positions around its
  // rows are filled like any other segment.
  DocNode* firstRow = part && TableFormatValue::ofKind(part, 6) ? part : nullptr;
  // A row group of a grid starts its first rows' segment (table_groups.h).
  if (auto* body = part ? TableFormatValue::ofKind(part, 2) : nullptr) {
    DocNode* rows = body->rowsGroup(part);
    DocNode* row = rows ? rows->firstVisibleChild() : nullptr;
    const DocPosition end = advance(at, length);
    // A first row at or past the segment's end belongs to a later segment. The answer then stays
    // null and this segment is filled as lines.
    if (row && comparePositions(rows, row->index(), end.node, end.offset) > 0) firstRow = row;
  }
  return firstRow;
}

// Tells a box that has floats, its own or carried in, whether text follows it directly. A box at
// index 100 of length 40 looks up 140: the segment there must start exactly at 140 and must not
// begin with table rows. At the document's end the answer is no. The look-up leaves the finger in
// place.
void StructuredLayout::settleFlow(LineListBox& box, int32_t first) const {
  if (box.floats().empty() && box.carriedIn().empty()) return;
  int32_t start = 0;
  const int32_t next = first + box.length;
  LayoutSegment* segment = next < segments_.total() ? segments_.segmentAt(next, start, true) : nullptr;
  const bool text = segment && start == next &&
                    !firstRowAt(advance(DocPosition{box.node, static_cast<uint32_t>(box.offset)}, box.length),
                                segment->length);
  box.setFlowsOn(text);
}

// `at` and `first` must name the same place, once as a node and once as an index. The caller owns
// the box. A null result means the layout failed and the failure is held; `table` then says
// nothing of use.
std::unique_ptr<LayoutBox> StructuredLayout::buildBox(LayoutSegment* segment, const DocPosition& at, int32_t first,
                                                      int32_t length, bool& table,
                                                      const std::vector<LineFloat>& carried) {
  std::unique_ptr<LayoutBox> box;
  table = false;
  DocNode* firstRow = firstRowAt(at, length);
  catch_frame(
      [&] {
        if (firstRow) {
          // A group of rows: the rows that start before the segment's end.
          DocPosition end = advance(at, length);
          DocNode* lastRow = firstRow;
          for (DocNode* r = firstRow->nextVisibleSibling(); r; r = r->nextVisibleSibling()) {
            // A count of zero or less means the row starts at or after the segment's end. If the
            // segment covers two rows, the third starts exactly at the end, the count is 0 and the
            // second row stays the last.
            if (comparePositions(r->parent(), r->index(), end.node, end.offset) <= 0) break;
            lastRow = r;
          }
          box = build_table_rows_box(context_, firstRow, lastRow);
          table = true;
        } else {
          auto lines = std::make_unique<LineListBox>(context_);
          lines->setCarriedIn(carried);
          FillWalker walker(context_);
          walker.run(lines.get(), at.node, static_cast<int32_t>(at.offset), length);
          settleFlow(*lines, first);
          box = std::move(lines);
        }
        box->node = at.node;
        box->offset = static_cast<int32_t>(at.offset);
        box->length = length;
        // typed() compares this pointer with the segment it finds, to tell whether the box still
        // stands for the segment that was edited.
        box->setSegment(segment);
      },
      [&] {
        // A half-built box is dropped, so the callers see null and stop extending, not a box whose
        // height and content disagree with its length.
        box.reset();
        hold_failure();
      });
  return box;
}

// Such a box cannot be laid out again alone, as its lines depend on floats shared with its
// neighbours or theirs on its own. The cast holds because table rows and other boxes without text
// are turned away first.
bool StructuredLayout::sharesFloats(const BoxEntry& entry) {
  if (entry.table || !entry.box->isTextBox()) return false;
  const auto* box = static_cast<const LineListBox*>(entry.box.get());
  return !box->floats().empty() || !box->carriedIn().empty();
}

// Passes floats down from the top of the window after extendUp() has put `fresh` boxes in front,
// which were built with none carried in. Boxes whose carried floats differ are refilled. The
// change in height is added to the window's total and also returned, so callers must not add it to
// the total again.
int32_t StructuredLayout::carryFloatsDown(size_t fresh) {
  int32_t change = 0;
  int32_t first = startIndex_;
  const LineListBox* above = nullptr;
  size_t n = 0;
  for (auto it = boxes_.begin(); it != boxes_.end(); first += it->length, ++it, ++n) {
    // Floats do not pass through a table, so the next text box starts with none. Past the fresh
    // boxes nothing below can have changed either, and the walk ends.
    if (it->table || !it->box->isTextBox()) {
      above = nullptr;
      if (n >= fresh) break;
      continue;
    }
    auto* box = static_cast<LineListBox*>(it->box.get());
    std::vector<LineFloat> carried = above ? above->carriedOut() : std::vector<LineFloat>{};
    if (carried == box->carriedIn()) {
      // An older box that already has the right floats was laid out with them, and so were those
      // below it. A fresh box proves nothing about the next one, so the walk goes on there.
      if (n >= fresh) break;
    } else {
      const int32_t before = box->totalHeight();
      box->setCarriedIn(std::move(carried));
      catch_frame(
          [&] {
            box->refill(box->length);
            settleFlow(*box, first);
          },
          [] { hold_failure(); });
      change += box->totalHeight() - before;
    }
    // Set after the refill, because what this box carries out depends on its new lines.
    above = box;
  }
  totalHeight_ += change;
  return change;
}

BoxEntry StructuredLayout::entryFor(std::unique_ptr<LayoutBox> box, const DocPosition& at, int32_t length,
                                    bool table) const {
  // Read before the box is moved into the entry, which leaves `box` null.
  const DocNode* firstRow = table ? static_cast<ElementRangeBox*>(box.get())->firstRow() : nullptr;
  BoxEntry entry;
  entry.box = std::move(box);
  entry.length = length;
  entry.table = table;
  entry.place = drawn_place(root_, at, advance(at, length), firstRow);
  return entry;
}

// Adds whole boxes, so the height returned may pass the one asked for: with boxes 60 high, a
// request for 100 adds two and returns 120. It may also fall short, at the document's end or when
// a box fails to build. Pending edits are settled first, as the loop relies on the window's end
// lying on a segment boundary.
int32_t StructuredLayout::extendDown(int32_t pixels) {
  resync();
  int32_t added = 0;
  // A table drawn out of order is laid out to its end.
  auto tableGoesOn = [&] {
    return !boxes_.empty() && boxes_.back().place.table && !boxes_.back().place.closes;
  };
  while ((added < pixels || tableGoesOn()) && endIndex_ < segments_.total()) {
    int32_t first = 0;
    LayoutSegment* segment = segments_.segmentAt(endIndex_, first);
    // A position on a boundary belongs to the later segment, so the one found should start exactly
    // at the window's end. If it starts earlier, laying it out would show positions twice.
    if (!segment || first != endIndex_) break;
    bool table = false;
    // The text of a segment flows beside the floats of the box above.
    const BoxEntry* above = boxes_.empty() ? nullptr : &boxes_.back();
    const std::vector<LineFloat> carried =
        above && !above->table && above->box->isTextBox()
            ? static_cast<const LineListBox*>(above->box.get())->carriedOut()
            : std::vector<LineFloat>{};
    std::unique_ptr<LayoutBox> box = buildBox(segment, end_, endIndex_, segment->length, table, carried);
    if (!box) break;
    // The height is taken before the box moves into its entry. From here the list, the index, the
    // place and the total height have to advance together.
    const int32_t h = box->totalHeight();
    boxes_.push_back(entryFor(std::move(box), end_, segment->length, table));
    endIndex_ += segment->length;
    end_ = advance(end_, segment->length);
    totalHeight_ += h;
    added += h;
  }
  return added;
}

// Lays out segments above the window, nearest first. The floats from above are not known yet at
// that point, so the boxes are built without any and corrected at the end. The height returned
// therefore includes what older boxes further down gained or lost by the correction.
int32_t StructuredLayout::extendUp(int32_t pixels) {
  resync();
  int32_t added = 0;
  // A table drawn out of order is laid out from its start.
  auto tableGoesOn = [&] {
    return !boxes_.empty() && boxes_.front().place.table && !boxes_.front().place.opens;
  };
  size_t fresh = 0;
  while ((added < pixels || tableGoesOn()) && startIndex_ > 0) {
    int32_t first = 0;
    // The position just before the start lies in the segment that ends there, while the start's
    // own index would find the first segment already laid out.
    LayoutSegment* segment = segments_.segmentAt(startIndex_ - 1, first);
    if (!segment) break;
    DocPosition at = advance(start_, first - startIndex_);
    bool table = false;
    std::unique_ptr<LayoutBox> box = buildBox(segment, at, first, segment->length, table, {});
    if (!box) break;
    const int32_t h = box->totalHeight();
    boxes_.push_front(entryFor(std::move(box), at, segment->length, table));
    startIndex_ = first;
    start_ = at;
    totalHeight_ += h;
    added += h;
    ++fresh;
  }
  // The boxes below take the floats of those built above them.
  if (fresh > 0) added += carryFloatsDown(fresh);
  return added;
}

// The number of boxes that must leave the window together from the top: the front box, the rest of
// its table if it has one, and the boxes after them with floats carried in. A text box whose float
// reaches into the next two gives 3.
size_t StructuredLayout::runAtFront() const {
  if (boxes_.empty()) return 0;
  DocNode* table = boxes_.front().place.table;
  size_t n = 1;
  for (auto it = std::next(boxes_.begin()); table && it != boxes_.end() && it->place.table == table; ++it) ++n;
  // The boxes a float reaches into go with its own: a window starting
  // beside the float would lay them out without it.
  for (auto it = std::next(boxes_.begin(), static_cast<std::ptrdiff_t>(n)); it != boxes_.end(); ++it, ++n) {
    if (it->table || !it->box->isTextBox() || static_cast<const LineListBox*>(it->box.get())->carriedIn().empty())
      break;
  }
  return n;
}

// Only a table's boxes are held together here. Floats reach downwards, so taking a box off the
// bottom leaves the boxes that own the floats above it in place.
size_t StructuredLayout::runAtBack() const {
  if (boxes_.empty()) return 0;
  DocNode* table = boxes_.back().place.table;
  size_t n = 1;
  for (auto it = std::next(boxes_.rbegin()); table && it != boxes_.rend() && it->place.table == table; ++it) ++n;
  return n;
}

// Drops whole runs while the height removed stays below `pixels`, so it never removes the full
// amount. With runs of 60 and 40 and a request for 100, the first goes, the second would reach 100
// and stays, and 60 is returned.
int32_t StructuredLayout::dropTop(int32_t pixels) {
  int32_t removed = 0;
  while (boxes_.size() > 0) {
    const size_t run = runAtFront();
    int32_t h = 0;
    auto it = boxes_.begin();
    for (size_t i = 0; i < run; ++i, ++it) h += it->box->totalHeight();
    if (removed + h >= pixels) break;
    for (size_t i = 0; i < run; ++i) {
      // The length and the height are read before the pop destroys the box. Index and place then
      // move on by the same length.
      const int32_t length = boxes_.front().length;
      totalHeight_ -= boxes_.front().box->totalHeight();
      boxes_.pop_front();
      startIndex_ += length;
      start_ = advance(start_, length);
    }
    removed += h;
  }
  return removed;
}

// The counterpart of dropTop() with the same limit; the end walks back by the length of each box
// taken off.
int32_t StructuredLayout::dropBottom(int32_t pixels) {
  int32_t removed = 0;
  while (boxes_.size() > 0) {
    const size_t run = runAtBack();
    int32_t h = 0;
    auto it = boxes_.rbegin();
    for (size_t i = 0; i < run; ++i, ++it) h += it->box->totalHeight();
    if (removed + h >= pixels) break;
    for (size_t i = 0; i < run; ++i) {
      const int32_t length = boxes_.back().length;
      totalHeight_ -= boxes_.back().box->totalHeight();
      boxes_.pop_back();
      endIndex_ -= length;
      end_ = advance(end_, -length);
    }
    removed += h;
  }
  return removed;
}

// Works out how far each box is drawn from its place in document order. Take a whole table at top
// 0 with boxes 20, 10 and 50 high and ranks 0, 2 and 1. The first stays. The third stands at 30
// and is drawn at 20, a shift of -10. The second stands at 20 and is drawn at 70, a shift of 50.
// The heights sum the same in either order, so what follows the table does not move.
void StructuredLayout::arrange() {
  int32_t top = 0;
  for (auto it = boxes_.begin(); it != boxes_.end();) {
    it->shift = 0;
    if (!it->place.table) {
      top += it->box->totalHeight();
      ++it;
      continue;
    }
    auto end = it;
    while (end != boxes_.end() && end->place.table == it->place.table) ++end;
    // Only a table laid out whole can be drawn in its order; a part of
    // one stands where the markup has it.
    const bool whole = it->place.opens && std::prev(end)->place.closes;
    int32_t drawnTop = top;
    for (int8_t rank = 0; whole && rank < kDrawnRanks; ++rank) {
      int32_t at = top;
      for (auto r = it; r != end; ++r) {
        const int32_t h = r->box->totalHeight();
        if (r->place.rank == rank) {
          r->shift = drawnTop - at;
          drawnTop += h;
        }
        at += h;
      }
    }
    for (; it != end; ++it) {
      // The ranking loop was skipped, so shifts left from a time when the table was whole are
      // cleared here.
      if (!whole) it->shift = 0;
      top += it->box->totalHeight();
    }
  }
}

// `top` is where the box is drawn, `first` its index in document order. A boundary belongs to the
// later box, except at the window's end: with boxes over 0 to 40 and 40 to 100, index 40 finds the
// second and so does 100. An index outside the window gives the end of the list.
std::list<BoxEntry>::iterator StructuredLayout::entryAt(int32_t index, int32_t& top, int32_t& first, bool) {
  arrange();
  top = 0;
  first = startIndex_;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    const bool last = std::next(it) == boxes_.end();
    if (index >= first && (index < first + it->length || (last && index == first + it->length))) {
      top += it->shift;
      return it;
    }
    top += it->box->totalHeight();
    first += it->length;
  }
  return boxes_.end();
}

std::list<BoxEntry>::iterator StructuredLayout::entryAtY(int32_t y, int32_t& top, int32_t& first) {
  arrange();
  // The box drawn there; one drawn elsewhere than its place in document
  // order may be met before it.
  top = 0;
  first = startIndex_;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    const int32_t h = it->box->totalHeight();
    if (y >= top + it->shift && y < top + it->shift + h) {
      top += it->shift;
      return it;
    }
    top += h;
    first += it->length;
  }
  // No box is drawn at that height, so the boxes are tried in document order. A y above the window
  // finds the first box; one at or below the total height finds none.
  top = 0;
  first = startIndex_;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    const int32_t h = it->box->totalHeight();
    if (y < top + h) {
      top += it->shift;
      return it;
    }
    top += h;
    first += it->length;
  }
  return boxes_.end();
}

int32_t StructuredLayout::indexAtY(int32_t y) {
  if (y < 0) return startIndex_;
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAtY(y, top, first);
  if (it == boxes_.end()) return endIndex_;
  return first + it->box->indexAtY(y - top);
}

// The box answers relative to its own first position: index 230 in a box that starts at 200 and is
// drawn at 150 gives 150 plus the box's y for 30. Outside the window the answer is false and `y`
// is the nearer edge.
bool StructuredLayout::yOfIndex(int32_t index, int32_t& y) {
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAt(index, top, first, true);
  if (it == boxes_.end()) {
    y = index < startIndex_ ? 0 : totalHeight_;
    return false;
  }
  y = top + it->box->yOfIndex(index - first);
  return true;
}

// Also gives the laid-out height, whether or not the index is inside the window.
bool StructuredLayout::yOfLaidOutIndex(int32_t index, int32_t& y, int32_t& height) {
  height = totalHeight_;
  if (index > endIndex_ || index < startIndex_) {
    y = index < startIndex_ ? 0 : totalHeight_;
    return false;
  }
  return yOfIndex(index, y);
}

void StructuredLayout::scrollSteps(int32_t& lineStep, int32_t& pageStep) {
  const int32_t viewHeight = context_->view ? context_->view->height() : 0;
  lineStep = viewHeight / 2;
  pageStep = lineStep;
  const int32_t remaining = segments_.total() - endIndex_;
  if (remaining < 2000) {
    const int32_t e = indexAtY(std::max(totalHeight_ - viewHeight, 0));
    // Over the last 2000 positions the page step slides from half the view's height towards the
    // number of positions in the last viewful. With a view 600 high, 500 positions remaining and
    // 900 in that viewful, it is 0.75 * (900 - 300) + 300 = 750. The divisor is a double, as
    // whole-number division would give 0.
    pageStep = static_cast<int32_t>((1.0 - remaining / 2000.0) * (endIndex_ - e - lineStep) + lineStep);
  }
}

void StructuredLayout::paint(int32_t originX, int32_t originY, const win::RECT& update) {
  arrange();
  int32_t placed = originY;
  for (BoxEntry& entry : boxes_) {
    const int32_t h = entry.box->totalHeight();
    const int32_t top = placed + entry.shift;
    placed += h;
    // Table rows draw their frame lines just outside their box: a box
    // whose lines reach the area is painted too, or the pixel row above
    // its first row keeps what was there before (a scrolled-in strip
    // ending at a run of rows, a window ending just above one).
    const int32_t reach = entry.table ? static_cast<ElementRangeBox*>(entry.box.get())->frameReach() : 0;
    // With a reach of 1, a table box at top 100 is painted for an area ending at 100, since 99 is
    // less than 100.
    if (top - reach < update.bottom && top + h + reach > update.top) {
      if (inCell_)
        entry.box->paintContent(originX, top + entry.box->topMargin, update);
      else
        entry.box->paintMargins(originX, top, update);
    }
  }
}

// The box answers relative to its top, so the drawn top is added. For a place outside the window
// the root's format supplies the position, one line height below the window's nearer edge: 16 for
// a place above it when no format is at hand.
void StructuredLayout::caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height) {
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAt(indexOf(node, offset), top, first, bias);
  if (it != boxes_.end()) {
    it->box->caretBox(node, offset, bias, x, y, height);
    y += top;
    return;
  }
  const FormatState* format = context_->formats ? context_->formats->rebuild(root_) : nullptr;
  x = format ? format->leftEdge() : 0;
  height = format ? format->lineHeight() : 16;
  y = (indexOf(node, offset) < startIndex_ ? 0 : totalHeight_) + height;
}

void StructuredLayout::lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowStart) {
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAt(indexOf(node, offset), top, first, bias);
  if (it != boxes_.end()) {
    it->box->lineTop(node, offset, bias, x, y);
    y += top;
  } else {
    int32_t height = 0;
    caretBox(node, offset, bias, x, y, height);
  }
  // A top of 0 is the document's start only if nothing lies above the window.
  atWindowStart = y == 0 && startIndex_ == 0;
}

void StructuredLayout::lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y,
                                  bool& atWindowEnd) {
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAt(indexOf(node, offset), top, first, bias);
  if (it != boxes_.end()) {
    it->box->lineBottom(node, offset, bias, x, y);
    y += top;
  } else {
    int32_t height = 0;
    caretBox(node, offset, bias, x, y, height);
  }
  atWindowEnd = y == totalHeight_ && endIndex_ == segments_.total();
}

// Above the window, or with no boxes, the window's start is returned; below it, the window's end.
// In both cases the hit keeps its default value.
LayoutHit StructuredLayout::hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) {
  LayoutHit hit;
  if (y < 0 || boxes_.empty()) {
    node = start_.node;
    offset = static_cast<int32_t>(start_.offset);
    atLineStart = true;
    return hit;
  }
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAtY(y, top, first);
  if (it == boxes_.end()) {
    node = end_.node;
    offset = static_cast<int32_t>(end_.offset);
    atLineStart = false;
    return hit;
  }
  it->box->hitTest(x, y - top, node, offset, atLineStart, hit);
  return hit;
}

// Answers -1, 0 or 1 for before, inside or after. On an edge the bias decides which side the place
// belongs to. For a window over 100 to 300 in a document of 500, index 100 without bias is before
// it and with bias inside; index 300 with bias is after it and without bias inside.
int StructuredLayout::compareWithWindow(DocNode* node, int32_t offset, bool bias) {
  const int32_t index = indexOf(node, offset);
  if (index < startIndex_) return -1;
  if (index > endIndex_) return 1;
  if (boxes_.empty()) return index <= startIndex_ ? -1 : 1;
  if (index == startIndex_ && !bias && startIndex_ > 0) return -1;
  if (index == endIndex_ && bias && endIndex_ < segments_.total()) return 1;
  return 0;
}

// Must run while the range is still in the tree, because its positions are counted here.
void StructuredLayout::rangeRemoving(const DocLocation& range) {
  DocNode* node = range.node();
  const int32_t a = indexOf(node, static_cast<int32_t>(range.start()));
  const int32_t b = indexOf(node, static_cast<int32_t>(range.end()));
  anchors_.replaced(node, range.start(), range.end(), a, std::max(a, b), a - std::max(a, b));
  if (b > a && !segments_.insideReplaced(node)) {
    if (segments_.insideTablePart(node)) {
      // Whole rows removed together may span several row groups, each a
      // segment of its own: every one the range covers goes.
      segments_.removePositions(a, b);
    } else {
      segments_.removePositions(a, b);
      // An empty range asks only whether the two sides now join. The content after the join is
      // found at the range's end, as the range has not left the tree.
      segments_.insertRange(node, range.start(), range.start(), a, range.end());
    }
  }
  // A start inside the range falls back to where the range began; one after it moves up. Removing
  // 100 to 130 takes a start of 110 to 100 and a start of 200 to 170. The offset changes only if
  // the start lies in the same node.
  if (startIndex_ > a && startIndex_ < b) {
    startIndex_ = a;
    start_ = DocPosition{node, range.start()};
  } else if (startIndex_ >= b && b > a) {
    startIndex_ -= b - a;
    if (start_.node == node && start_.offset >= range.end()) start_.offset -= range.end() - range.start();
  }
  deleteBoxes();
  // Settling the start waits for the next resync(): the segment list is already without the range,
  // but the tree still holds it, so walks over the two would disagree.
  resync_ = true;
}

// Must run once the range is in the tree. Its index is taken before the start moves, since
// indexOf() may count from the start.
void StructuredLayout::rangeInserted(const DocLocation& range) {
  DocNode* node = range.node();
  const int32_t a = indexOf(node, static_cast<int32_t>(range.start()));
  anchors_.replaced(node, range.start(), range.end(), a, a, positionsBetween(node, range.start(), node, range.end()));
  if (start_.node == node && start_.offset > range.start()) start_.offset += range.end() - range.start();
  if (segments_.insideReplaced(node)) {
    resync_ = true;
    resync();
    return;
  }
  // Counted over the range itself: an index past the list's present total
  // would be clamped to it.
  const int32_t n = positionsBetween(node, range.start(), node, range.end());
  // An insertion exactly at the window's start becomes part of the window. With 30 positions put
  // in, a start of 200 moves to 230 for an insertion at 150 and stays at 200 for one at 200.
  if (startIndex_ > a) startIndex_ += n;
  if (segments_.insideTablePart(node)) {
    // The list has to hold the new positions before the table is divided again, because
    // redivideTable() measures it with indexOf(), which clamps to the total.
    segments_.grow(a, n);
    if (node->nodeKind() == NodeKind::TablePart && !static_cast<TablePartNode*>(node)->isCell()) redivideTable(node);
  } else {
    segments_.insertRange(node, range.start(), range.end(), a, range.end());
  }
  resync_ = true;
  resync();
}

void StructuredLayout::redivideTable(DocNode* part) {
  // Rows or cells put in (a deletion undone, rows pasted) regroup the rows
  // they join: the outermost table is divided again as a fresh count has it.
  DocNode* table = part;
  // Climbs to the root and keeps the last table part met, so a nested table leads to the outermost
  // one. The root itself is left out: a layout whose root is a cell does not touch the table
  // around it.
  for (DocNode* n = part; n && n != root_; n = n->parent())
    if (n->nodeKind() == NodeKind::TablePart) table = n;
  DocNode* parent = table->parent();
  if (!parent) return;
  const uint32_t at = table->index();
  const int32_t from = indexOf(parent, static_cast<int32_t>(at));
  const int32_t to = indexOf(parent, static_cast<int32_t>(at + 1));
  // The same positions are taken out and put back, so the total and the indexes after the table
  // stay as they were; only the division changes.
  segments_.removePositions(from, to);
  segments_.insertRange(parent, at, at + 1, from, at + 1);
}

// The window's ends hold plain node pointers and must leave the old node before anything is
// counted from them.
void StructuredLayout::nodeReplaced(DocNode* newNode, DocNode* oldNode) {
  if (start_.node == oldNode) start_.node = newNode;
  if (end_.node == oldNode) end_.node = newNode;
  formatChanged(newNode, nullptr);
}

// Without a previous value that differs from the present one there is nothing to count under, so
// the change is handled as one of style.
void StructuredLayout::formatChanged(DocNode* node, FormatValue* previous) {
  DocNode* parent = node->parent();
  if (!previous || previous == FormatValue::of(node) || !parent || segments_.insideReplaced(parent)) {
    styleChanged(node, nullptr);
    return;
  }
  // A value may hide or show the node's content, so the node's range is
  // taken out as it was counted, under the previous value put back for
  // the count, and counted again under the current one.  The places before
  // the node keep their indexes: only the node's own content is counted.
  const uint32_t at = node->index();
  const int32_t a = indexOf(parent, static_cast<int32_t>(at));
  int32_t b = a;
  PersistentObject* current = node->setFormatValue(previous);
  // The previous value is on the node only for this count. A failure is caught so that the current
  // value is put back in either case; `b` then stays equal to `a`, as if the node had counted
  // nothing before.
  catch_frame([&] { b = a + positionsBetween(parent, at, parent, at + 1); }, [] { hold_failure(); });
  node->setFormatValue(current);
  const int32_t now = a + positionsBetween(parent, at, parent, at + 1);
  // A hidden node at index 100 that now shows 40 positions has `a` and `b` at 100 and `now` at
  // 140, so the places after it move by 40.
  anchors_.replaced(parent, at, at + 1, a, b, now - b);
  if (segments_.insideTablePart(node)) {
    // Grown before it is shrunk, since a segment that becomes empty on the way would be removed
    // from the list.
    segments_.grow(a, now - a);
    segments_.shrink(a, b - a);
  } else {
    segments_.removePositions(a, b);
    segments_.insertRange(parent, at, at + 1, a, at + 1);
  }
  if (startIndex_ > a && startIndex_ < b) {
    startIndex_ = a;
    start_ = DocPosition{parent, at};
  } else if (startIndex_ >= b && b > a) {
    // A start after the node keeps its place in the tree and only its index moves: when a node
    // over 100 to 160 comes to cover 100 to 120, a start of 200 becomes 160.
    startIndex_ += now - b;
  }
  resync_ = true;
  resync();
}

// Here the number of positions is taken to be the same and only the breaks may differ, so the
// range is divided again and no index moves. In a table part or a replaced element the list is
// left alone, but the boxes are still dropped to show the new style.
void StructuredLayout::styleChanged(DocNode* node, StyleRecord*) {
  DocNode* parent = node->parent();
  if (parent && !segments_.insideTablePart(node) && !segments_.insideReplaced(parent)) {
    // The node's range counted again under its current style.
    const int32_t a = indexOf(parent, static_cast<int32_t>(node->index()));
    // Restyles come in document order over whole stretches: the next one
    // counts from here.
    anchors_.add(node, a);
    const int32_t b = a + positionsBetween(parent, node->index(), parent, node->index() + 1);
    segments_.removePositions(a, b);
    segments_.insertRange(parent, node->index(), node->index() + 1, a, node->index() + 1);
  }
  resync_ = true;
  resync();
}

void StructuredLayout::refreshText() {
  for (BoxEntry& entry : boxes_) entry.box->resetLines();
  const int32_t h = totalHeight_;
  deleteBoxes();
  // The height was saved because deleting the boxes sets it to zero. At least 1 is asked for, as a
  // request for 0 would lay out nothing.
  extendDown(std::max(h, 1));
}

// Marks for repainting all from a window height down. In a cell covering 100 to 180, a change at
// 150 marks 150 to 180, and one below 180 marks nothing.
void StructuredLayout::invalidateFrom(int32_t y) {
  if (!context_->view) return;
  win::RECT r{0, documentTop_ + y, INT16_MAX, INT16_MAX};
  // A cell's content stays inside the cell while its rows keep their
  // heights; the table box repaints itself when they change.
  if (inCell_ && cellArea_.left < cellArea_.right && cellArea_.top < cellArea_.bottom)
    r = win::RECT{cellArea_.left, std::max(r.top, cellArea_.top), cellArea_.right, cellArea_.bottom};
  if (r.top >= r.bottom) return;
  context_->view->invalidateDocRect(&r);
}

// Runs after the tree has changed. Answers false when one box took the edit in and kept its
// height, true when its height changed or the window was laid out again.
bool StructuredLayout::typed(DocNode* node, int32_t offset, bool inserted) {
  const uint32_t at = static_cast<uint32_t>(offset);
  // Counted before the window start follows the edit: a start after the
  // place is then not taken for a place before it.
  const int32_t index = indexOf(node, offset);
  // The character is a position only where the node's text counts (not in
  // a hidden element, nor in content its format hides).
  position_state_build(node);
  constexpr uint8_t kCounted = position_state_bit::kVisible | position_state_bit::kCounts;
  const int32_t change = (position_state_top() & kCounted) == kCounted ? (inserted ? 1 : -1) : 0;
  // The old end is given in the indexes from before the edit. Deleting a counted character at
  // index 50 has a change of -1 and an old end of 51; an insertion has an old end equal to its
  // index.
  anchors_.replaced(node, at, inserted ? at + 1 : at, index, inserted ? index : index - change, change);
  // A place before the window start moves the start along.
  if (start_.node == node && start_.offset > at) start_.offset = inserted ? start_.offset + 1 : start_.offset - 1;
  // The offset above moves with the tree even for a character that does not count. The index moves
  // by `change`, which is then 0.
  if (index < startIndex_) startIndex_ += change;
  const bool plain = !segments_.insideTablePart(node) && !segments_.insideReplaced(node);
  if (inserted) {
    if (plain)
      segments_.insertRange(node, at, at + 1, index, at + 1);
    else if (change != 0)
      segments_.grow(index, change);
  } else {
    if (change != 0) segments_.shrink(index, -change);
    // Called for the merge check alone: with a break gone, the two segments it kept apart may have
    // to become one.
    if (plain) segments_.insertRange(node, at, at, index, at);
  }
  int32_t first = 0;
  // Looked up after the list has changed, because the edit may have split, joined or removed the
  // segment.
  LayoutSegment* segment = segments_.segmentAt(index, first);
  arrange();
  int32_t placed = 0;
  int32_t entryFirst = startIndex_;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    // The short way needs the box to differ from its segment by just this character. A box of 40
    // whose segment is now 41 qualifies. If a typed break split it into 15 and 26, the lengths do
    // not match and the window is laid out again below.
    if (entryFirst == first && it->box->segment() == segment && !sharesFloats(*it) &&
        it->length + (inserted ? 1 : -1) == (segment ? segment->length : 0)) {
      // Where the box is drawn: what is drawn below it moves with it.
      const int32_t top = placed + it->shift;
      const int32_t before = it->box->totalHeight();
      if (inserted)
        it->box->afterCharInserted(node, offset, index - entryFirst, documentTop_ + top);
      else
        it->box->afterCharDeleted(node, offset, index - entryFirst, documentTop_ + top);
      it->length = segment->length;
      it->box->length = segment->length;
      const int32_t change = inserted ? 1 : -1;
      // Later boxes starting in the same node start one offset on (or back).
      for (auto later = std::next(it); later != boxes_.end(); ++later) {
        if (inserted)
          later->box->shiftAfterInsert(node, offset, 1);
        else
          later->box->shiftAfterDelete(node, offset, 1);
      }
      endIndex_ += change;
      if (end_.node == node && static_cast<int32_t>(end_.offset) >= offset)
        end_.offset = static_cast<uint32_t>(static_cast<int32_t>(end_.offset) + change);
      const int32_t after = it->box->totalHeight();
      if (after == before) return false;
      totalHeight_ += after - before;
      // What was drawn below the box has moved. With the box at 100 growing from 40 to 55, the
      // repaint starts at 140.
      invalidateFrom(top + std::min(before, after));
      return true;
    }
    placed += it->box->totalHeight();
    entryFirst += it->length;
  }
  const int32_t height = totalHeight_;
  deleteBoxes();
  extendDown(std::max(height, 1));
  invalidateFrom(0);
  return true;
}

void StructuredLayout::refillAt(int32_t index) {
  int32_t top = 0;
  int32_t first = 0;
  auto it = entryAt(index, top, first, true);
  if (it == boxes_.end()) return;
  // A table's rows, or lines whose floats reach into other boxes: the
  // whole window.
  if (it->table || sharesFloats(*it)) {
    const int32_t height = totalHeight_;
    deleteBoxes();
    extendDown(std::max(height, 1));
    invalidateFrom(0);
    return;
  }
  // Entries that are not table rows hold line boxes, as buildBox() makes no other kind, so the
  // cast holds.
  auto* box = static_cast<LineListBox*>(it->box.get());
  const int32_t before = box->totalHeight();
  catch_frame([&] { box->refill(box->length); }, [] { hold_failure(); });
  const int32_t after = box->totalHeight();
  totalHeight_ += after - before;
  invalidateFrom(top);
}

// The two marks take up offsets in the node but no index changes here. The offsets are moved
// first, since indexOf() may count from the window's start.
void StructuredLayout::typingRunOpened(DocNode* node, int32_t offset) {
  shiftAfterInsert(node, offset, 2);
  refillAt(indexOf(node, offset));
}

void StructuredLayout::typingRunClosed(DocNode* node, int32_t marks, const DocLocation&) {
  shiftAfterDelete(node, marks, 2);
  refillAt(indexOf(node, marks));
}

bool StructuredLayout::charInserted(DocNode* node, int32_t offset, int) { return typed(node, offset, true); }

bool StructuredLayout::charDeleted(DocNode* node, int32_t offset, int) { return typed(node, offset, false); }

// A place exactly at the offset stays in front of what was put in; only later ones move.
void StructuredLayout::shiftAfterInsert(DocNode* node, int32_t offset, int32_t count) {
  for (DocPosition* end : {&start_, &end_})
    if (end->node == node && static_cast<int32_t>(end->offset) > offset) end->offset += static_cast<uint32_t>(count);
  for (BoxEntry& entry : boxes_) entry.box->shiftAfterInsert(node, offset, count);
}

// A place inside the removed stretch lands on its beginning: with 2 taken out at offset 10, a
// place at 11 becomes 10 and not 9.
void StructuredLayout::shiftAfterDelete(DocNode* node, int32_t offset, int32_t count) {
  for (DocPosition* end : {&start_, &end_})
    if (end->node == node && static_cast<int32_t>(end->offset) > offset)
      end->offset = static_cast<uint32_t>(std::max(offset, static_cast<int32_t>(end->offset) - count));
  for (BoxEntry& entry : boxes_) entry.box->shiftAfterDelete(node, offset, count);
}

std::vector<win::RECT> StructuredLayout::leftFloats() {
  arrange();
  std::vector<win::RECT> rects;
  int32_t placed = 0;
  for (BoxEntry& entry : boxes_) {
    const int32_t top = placed + entry.shift + entry.box->topMargin;
    placed += entry.box->totalHeight();
    if (!entry.box->isTextBox()) continue;
    const auto* box = static_cast<LineListBox*>(entry.box.get());
    for (const LineFloat& f : box->floats())
      if (!f.right) rects.push_back(win::RECT{f.x, top + f.top, f.x + f.width, top + f.top + f.height});
    // A float whose own box is above the window: as the first box has it.
    const int32_t boxTop = top - box->topMargin;
    // Only the front box is asked for carried floats. Further down, the box that owns the float is
    // in the window and has listed it. Carried floats are measured from the box's top, own floats
    // from below its top margin.
    if (&entry == &boxes_.front())
      for (const LineFloat& f : box->carriedIn())
        if (!f.right) rects.push_back(win::RECT{f.x, boxTop + f.top, f.x + f.width, boxTop + f.bottom()});
  }
  return rects;
}

// Rounds to a grid that starts at the view's origin, with result plus remainder equal to the
// value. With origin 5 and step 10, 37 gives 35 and a remainder of 2. Division cuts towards zero,
// so a negative sum leaves a negative remainder. A step of zero or less returns the value
// unchanged and avoids dividing by zero.
int32_t StructuredLayout::snapY(int32_t value, int32_t step, int32_t& remainder) {
  const int32_t origin = context_->view ? context_->view->originY() : 0;
  if (step <= 0) {
    remainder = 0;
    return value;
  }
  remainder = (value + origin) % step;
  return step * ((value + origin) / step) - origin;
}

// The same rounding as snapY(), along the horizontal origin.
int32_t StructuredLayout::snapX(int32_t value, int32_t step, int32_t& remainder) {
  const int32_t origin = context_->view ? context_->view->originX() : 0;
  if (step <= 0) {
    remainder = 0;
    return value;
  }
  remainder = (value + origin) % step;
  return step * ((value + origin) / step) - origin;
}
