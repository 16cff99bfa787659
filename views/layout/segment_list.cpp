#include "views/layout/segment_list.h"

#include <algorithm>
#include <cassert>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "document/tree/visible_positions.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/replaced_box.h"
#include "styles/style_kinds.h"
#include "styles/style_record.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_format_value.h"
#include "views/layout/index_anchors.h"

// A page has a segment per paragraph: three words each, no padding.
static_assert(sizeof(LayoutSegment) == 3 * sizeof(void*), "a segment's fields must pack into three words");

namespace {

bool is_typing(const DocNode* n) { return n && n->nodeKind() == NodeKind::Typing; }

ReplacedBox* replaced_of(const DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  return value && value->isReplacedBox() ? static_cast<ReplacedBox*>(value) : nullptr;
}

int32_t positions(const DocNode* a, uint32_t aOffset, const DocNode* b, uint32_t bOffset) {
  return static_cast<int32_t>(std::max<int64_t>(comparePositions(a, aOffset, b, bOffset), 0));
}

bool shows_content(const DocNode* node) {
  ContentShownTest test = content_shown_test();
  return !test || test(node);
}

// What comes first in a node from an offset on, as the count meets it: a
// typing run's pair of marks and invisible children hold no position and
// are passed over.  Either a visible child, or text (at `at`), or the end.
struct Following {
  DocNode* child = nullptr;
  bool text = false;
  uint32_t at = 0;
};

Following following(DocNode* node, uint32_t at) {
  for (;;) {
    DocNode* c = node->childAtOrAfter(at);
    if (c && c->index() == at) {
      if (is_typing(c) && is_typing(c->next())) {
        at = c->next()->index() + 1;
        continue;
      }
      if (!c->isVisible()) {
        at = c->index() + 1;
        continue;
      }
      return Following{c, false, at};
    }
    return Following{nullptr, node->hasText() && at < node->length(), at};
  }
}

// Whether a row group of one grid (table_groups.h) stands next to the
// part on that side.
bool grouped_sibling(const DocNode* part, bool after) {
  auto grouped = [](const DocNode* n) {
    auto* value = static_cast<TableBodyValue*>(TableFormatValue::ofKind(n, 2));
    return value && value->group() != TableBodyValue::Group::None;
  };
  if (!grouped(part)) return false;
  const DocNode* n = after ? part->nextVisibleSibling() : part->previousVisibleSibling();
  return n && grouped(n);
}

bool is_blank_at(const DocNode* node, uint32_t at) {
  const char c = static_cast<const TextNode*>(node)->text().at(at);
  return c == '\r' || c == '\n' || c == ' ';
}

}  // namespace

SegmentList::SegmentList(DocNode* root, DisplayOptions* options) : root_(root), options_(options) {}

SegmentList::~SegmentList() { clear(); }

void SegmentList::clear() {
  forgetFinger();
  while (first_) {
    LayoutSegment* next = first_->next;
    delete first_;
    first_ = next;
  }
  last_ = nullptr;
  total_ = 0;
}

int32_t SegmentList::count() const {
  int32_t n = 0;
  for (LayoutSegment* s = first_; s; s = s->next) ++n;
  return n;
}

std::vector<int32_t> SegmentList::lengths() const {
  std::vector<int32_t> out;
  for (LayoutSegment* s = first_; s; s = s->next) out.push_back(s->length);
  return out;
}

LayoutSegment* SegmentList::segmentAt(int32_t index, int32_t& start, bool keepFinger) const {
  LayoutSegment* s = first_;
  start = 0;
  if (finger_ && (index >= fingerStart_ || fingerStart_ - index < index)) {
    s = finger_;
    start = fingerStart_;
    while (start > index && s->previous) {
      s = s->previous;
      start -= s->length;
    }
  }
  for (; s; s = s->next) {
    if (index < start + s->length || !s->next) {
      if (keepFinger) return s;
      finger_ = s;
      fingerStart_ = start;
      return s;
    }
    start += s->length;
  }
  start = 0;
  return nullptr;
}

int32_t SegmentList::startOf(const LayoutSegment* segment) const {
  int32_t start = 0;
  for (LayoutSegment* s = first_; s && s != segment; s = s->next) start += s->length;
  return start;
}

void SegmentList::append(int32_t length, uint16_t flags) {
  auto* s = new LayoutSegment;
  s->length = length;
  s->flags = flags;
  // Before the finger its first index moves on; after it (at the end)
  // nothing moves; elsewhere the finger is not known to stay.
  if (finger_ && before_ == finger_)
    fingerStart_ += length;
  else if (before_)
    forgetFinger();
  LayoutSegment* next = before_;
  LayoutSegment* previous = next ? next->previous : last_;
  s->previous = previous;
  s->next = next;
  (previous ? previous->next : first_) = s;
  (next ? next->previous : last_) = s;
  total_ += length;
}

void SegmentList::remove(LayoutSegment* segment) {
  if (finger_ && segment->next == finger_)
    fingerStart_ -= segment->length;
  else if (finger_)
    forgetFinger();
  (segment->previous ? segment->previous->next : first_) = segment->next;
  (segment->next ? segment->next->previous : last_) = segment->previous;
  total_ -= segment->length;
  delete segment;
}

void SegmentList::grow(int32_t index, int32_t count) {
  int32_t start = 0;
  LayoutSegment* s = segmentAt(index, start);
  if (!s) {
    append(count, 0);
    return;
  }
  s->length += count;
  total_ += count;
}

void SegmentList::shrink(int32_t index, int32_t count) {
  int32_t start = 0;
  LayoutSegment* s = segmentAt(index, start);
  if (!s) return;
  count = std::min(count, s->length);
  s->length -= count;
  total_ -= count;
  if (s->length == 0) remove(s);
}

uint8_t SegmentList::levelFlags(const DocNode* node, uint8_t parent) const {
  uint8_t flags = 0;
  if (!node->isVisible() || (parent & level_flag::kHidden)) flags |= level_flag::kHidden;
  StyleRecord* style = options_ ? FormatValue::styleOfNode(node, *options_) : nullptr;
  if (style) {
    if (style->breakBefore()) flags |= level_flag::kBreakBefore;
    if (style->breakAfter()) flags |= level_flag::kBreakAfter;
    int fill = style->fillMode();
    if (fill == fill_mode_code::kFill || (fill == fill_mode_code::kAdoptCurrent && (parent & level_flag::kFilled)))
      flags |= level_flag::kFilled;
  }
  if (ReplacedBox* replaced = replaced_of(node)) {
    flags |= level_flag::kReplaced;
    if (replaced->block()) flags |= level_flag::kReplacedBlock | level_flag::kBreakBefore | level_flag::kBreakAfter;
  }
  return flags;
}

bool SegmentList::counts() const { return contentShown_.back() && !(levels_.back() & level_flag::kHidden); }

void SegmentList::close() {
  if (pending_ <= 0) return;
  append(pending_, 0);
  pending_ = 0;
}

void SegmentList::build(IndexAnchors* anchors) {
  clear();
  // Only a build counts from the root: an update's counts are not indexes.
  struct Seeding {
    IndexAnchors*& slot;
    ~Seeding() { slot = nullptr; }
  } seeding{anchors_};
  anchors_ = anchors;
  pending_ = 0;
  breakPending_ = tableMet_ = replacedClosed_ = false;
  levels_.assign(1, root_ ? levelFlags(root_, 0) & ~level_flag::kHidden : 0);
  contentShown_.assign(1, root_ ? shows_content(root_) : true);
  if (root_) countContent(root_, 0, root_->length());
  uint16_t flags = 0;
  if ((levels_.back() & level_flag::kReplacedBlock) && (levels_.back() & level_flag::kBreakAfter))
    flags |= segment_flag::kEndsWithReplacedBlock;
  if (pending_ > 0) append(pending_, flags);
  pending_ = 0;
  levels_.clear();
  contentShown_.clear();
}

void SegmentList::countPositions(int32_t n) {
  if (n <= 0) return;
  if (breakPending_) {
    close();
    breakPending_ = false;
  }
  pending_ += n;
}

void SegmentList::countText(const DocNode* node, uint32_t from, uint32_t to) {
  if (!node->hasText() || to <= from || !counts()) return;
  int32_t n = static_cast<int32_t>(to - from);
  if (breakPending_) {
    char c = static_cast<const TextNode*>(node)->text().at(from);
    if (c == '\r' || c == '\n' || c == ' ') {
      ++pending_;
      --n;
    }
    close();
    breakPending_ = false;
  }
  pending_ += n;
}

void SegmentList::countContent(DocNode* node, uint32_t from, uint32_t to) {
  if (levels_.back() & (level_flag::kHidden | level_flag::kReplaced)) return;
  uint32_t point = from;
  DocNode* child = node->childAtOrAfter(from);
  while (child && child->index() < to) {
    countText(node, point, child->index());
    if (is_typing(child) && is_typing(child->next())) {
      point = child->next()->index() + 1;
      child = child->next()->next();
      continue;
    }
    if (child->isMarkupNode())
      enter(child);
    else if (child->isVisible() && counts())
      countPositions(1);
    point = child->index() + 1;
    child = child->next();
  }
  countText(node, point, std::max(point, to));
}

void SegmentList::enter(DocNode* node) {
  // Everything before the node is counted: the total and what is pending.
  if (anchors_) anchors_->offer(node, total_ + pending_);
  if (node->nodeKind() == NodeKind::TablePart && node->isVisible() && counts()) {
    countTable(node);
    return;
  }
  const uint8_t parent = levels_.back();
  const bool parentCounts = counts();
  uint8_t flags = levelFlags(node, parent);
  if (flags & level_flag::kHidden) return;
  if ((flags & level_flag::kBreakBefore) && pending_ > 0) {
    // The parent's own break already closed the segment before its start
    // tag when nothing visible comes between the two starts.
    bool joined = false;
    if ((parent & level_flag::kBreakBefore) && !(flags & level_flag::kReplaced)) {
      uint32_t earlier = 0;
      bool visible = false;
      // The first visible sibling settles it: a parent holds thousands.
      for (DocNode* s = node->previous(); s && !visible; s = s->previous()) {
        ++earlier;
        visible = s->isVisible();
      }
      bool text = node->parent()->hasText() && node->index() > earlier;
      joined = !visible && !text;
    }
    if (!joined) close();
    breakPending_ = false;
  }
  if (parentCounts) countPositions(1);
  levels_.push_back(flags);
  contentShown_.push_back(parentCounts && shows_content(node));
  countContent(node, 0, node->length());
  levels_.pop_back();
  contentShown_.pop_back();
  if (parentCounts) pending_ += 1;
  if (flags & level_flag::kBreakAfter) {
    if (flags & level_flag::kReplaced) {
      if (pending_ > 0) {
        append(pending_, (flags & level_flag::kReplacedBlock) ? segment_flag::kEndsWithReplacedBlock : 0);
        pending_ = 0;
      }
      replacedClosed_ = true;
      breakPending_ = false;
    } else {
      breakPending_ = true;
    }
  }
}

void SegmentList::countTable(DocNode* part) {
  close();
  breakPending_ = false;
  tableMet_ = true;
  DocNode* parent = part->parent();
  const uint32_t at = part->index();
  DocNode* rows = nullptr;
  if (auto* body = TableFormatValue::ofKind(part, 2))
    rows = body->rowsGroup(part);
  else if (TableFormatValue::ofKind(part, 5))
    rows = part;
  DocNode* row = rows ? rows->firstVisibleChild() : nullptr;
  if (!row) {
    pending_ = positions(parent, at, parent, at + 1);
    close();
    return;
  }
  // The row groups of one grid meet with nothing between them: a group's
  // positions before its rows join its first rows, those after its rows
  // its last rows, where another group is on that side.
  const bool joinedBefore = grouped_sibling(part, false), joinedAfter = grouped_sibling(part, true);
  pending_ = positions(parent, at, rows, row->index());
  if (!joinedBefore) close();
  while (row) {
    // A group: the row and the rows its cells span into.
    DocNode* last = row;
    int32_t span = 1;
    for (DocNode* r = row; r; r = r->nextVisibleSibling()) {
      for (DocNode* cell = r->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
        auto* value = static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(cell, 7));
        if (value) span = std::max<int32_t>(span, value->rowSpan());
      }
      last = r;
      if (span <= 1) break;
      --span;
    }
    pending_ += positions(rows, row->index(), rows, last->index() + 1);
    row = last->nextVisibleSibling();
    if (row || !joinedAfter) close();
  }
  DocNode* lastRow = rows->lastVisibleChild();
  pending_ += positions(rows, lastRow->index() + 1, parent, at + 1);
  close();
}

bool SegmentList::insideTablePart(const DocNode* node) const {
  for (const DocNode* n = node; n && n != root_; n = n->parent())
    if (n->nodeKind() == NodeKind::TablePart) return true;
  return false;
}

bool SegmentList::insideReplaced(const DocNode* node) const {
  for (const DocNode* n = node; n && n != root_; n = n->parent())
    if (replaced_of(n)) return true;
  return false;
}

void SegmentList::removePositions(int32_t from, int32_t to) {
  if (from >= to) return;
  // The walk starts at the segment holding `from`, found from the finger:
  // a removal near the last place costs little however long the list is.
  int32_t start = 0;
  LayoutSegment* s = segmentAt(from, start);
  // The segment before the first one touched keeps its first index: the
  // finger stays there, so that a run of changes in document order (the
  // restyles of a page put back by an undo) finds each place from the last.
  LayoutSegment* keep = s ? s->previous : nullptr;
  const int32_t keepStart = keep ? start - keep->length : 0;
  forgetFinger();
  for (; s && from < to;) {
    LayoutSegment* next = s->next;
    const int32_t end = start + s->length;
    const int32_t cut = std::max(0, std::min(end, to) - std::max(start, from));
    if (cut > 0) {
      s->length -= cut;
      total_ -= cut;
      if (s->length == 0) remove(s);
    }
    start = end - 0;
    if (end >= to) break;
    s = next;
  }
  if (keep) {
    finger_ = keep;
    fingerStart_ = keepStart;
  }
}

void SegmentList::insertRange(DocNode* node, uint32_t from, uint32_t to, int32_t index, uint32_t lookAt) {
  // Split the holding segment at the index: its left part becomes the
  // open segment, new segments go before its right part.
  int32_t start = 0;
  LayoutSegment* held = segmentAt(index, start);
  int32_t left = held ? std::min(index - start, held->length) : 0;
  // A block that ends right before the join, or one line end or space
  // after it, closed the segment before.
  bool closedBefore = false;
  {
    DocNode* c = node->childBefore(from);
    while (c && !c->isVisible()) c = c->previous();
    const uint32_t after = c ? c->index() + 1 : 0;
    if (c && c->isMarkupNode() && from >= after && from - after <= 1 && (!c->next() || c->next()->index() >= from)) {
      const uint8_t flags = levelFlags(c, 0);
      bool blank = false;
      if (from - after == 1) {
        char ch = node->hasText() ? static_cast<const TextNode*>(node)->text().at(after) : 'x';
        blank = ch == '\r' || ch == '\n' || ch == ' ';
      }
      closedBefore = (flags & level_flag::kBreakAfter) && !(flags & level_flag::kReplaced) && blank;
    }
  }
  // A join at the very end of the list (a cell's own layout ends with its
  // text) after a block's break: the last segment stays closed and what
  // comes starts one of its own, as a fresh division has it.
  if (held && closedBefore && left > 0 && left == held->length && !held->next) {
    held = nullptr;
    left = 0;
  }
  LayoutSegment* right = nullptr;
  if (held) {
    held->length -= left;
    total_ -= left;
    right = held;
  }
  if (held && left == 0 && held->previous && !closedBefore &&
      !(held->previous->flags & segment_flag::kEndsWithReplacedBlock)) {
    // At a boundary the segment before is the open one: the merge check
    // decides whether the two stay apart.
    left = held->previous->length;
    remove(held->previous);
  }
  pending_ = left;
  before_ = right;
  breakPending_ = tableMet_ = replacedClosed_ = false;
  // The level stack from the root down to the node.
  std::vector<const DocNode*> chain;
  for (const DocNode* n = node; n; n = n->parent()) chain.push_back(n);
  levels_.clear();
  contentShown_.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const DocNode* n = *it;
    if (n == root_ || levels_.empty()) {
      levels_.push_back(levelFlags(n, 0) & ~level_flag::kHidden);
      contentShown_.push_back(shows_content(n));
    } else {
      levels_.push_back(levelFlags(n, levels_.back()));
      contentShown_.push_back(contentShown_.back() && !(levels_[levels_.size() - 2] & level_flag::kHidden) &&
                              shows_content(n));
    }
  }
  // A block right before the join leaves its break pending.
  for (DocNode* c = node->childBefore(from); c; c = c->previous()) {
    if (!c->isVisible() || is_typing(c)) continue;
    const bool textBetween = node->hasText() && from > c->index() + 1 &&
                             (!c->next() || c->next()->index() > c->index() + 1);
    if (!textBetween && c->isMarkupNode() && (levelFlags(c, levels_.back()) & level_flag::kBreakAfter) &&
        !(levelFlags(c, levels_.back()) & level_flag::kReplaced))
      breakPending_ = true;
    break;
  }
  if (from < to) countContent(node, from, to);
  // What follows the join in the node.
  const Following after = following(node, lookAt);
  // A right part of one line end or space is the text a block's break
  // kept in the segment before it.
  const bool blankTail =
      right && right->length == 1 && right->next && after.text && is_blank_at(node, after.at);
  // The merge check with the right part.
  bool apart = false;
  if (right && right->length > 0 && pending_ > 0) {
    DocNode* next = after.child;
    const bool textFirst = after.text;
    if (breakPending_) {
      // The break closes the segment at the next text or start; the
      // node's own end tag still belongs to it.
      apart = textFirst || next;
      if (textFirst && counts() && is_blank_at(node, after.at)) {
        ++pending_;
        --right->length;
        --total_;
      }
    } else if (!textFirst) {
      const uint8_t flags = next && next->isMarkupNode() ? levelFlags(next, levels_.back()) : 0;
      if (flags & level_flag::kBreakBefore) {
        // The parent's own break already closed the segment when nothing
        // visible precedes the join in the parent.
        bool joined = false;
        if ((levels_.back() & level_flag::kBreakBefore) && !(flags & level_flag::kReplaced)) {
          uint32_t earlier = 0;
          bool visible = false;
          for (DocNode* c = node->firstChild(); c && c->index() < to && !visible; c = c->next()) {
            ++earlier;
            if (c->isVisible()) visible = true;
          }
          joined = !visible && !(node->hasText() && to > earlier);
        }
        apart = !joined;
      }
    }
  }
  if (apart || !right)
    close();
  else {
    right->length += pending_;
    total_ += pending_;
    pending_ = 0;
  }
  if (right && right->length == 0) {
    remove(right);
  } else if (blankTail && right->next && counts()) {
    // No longer the first text after the block: it joins the text that
    // follows unless a block or table starts there.
    DocNode* next = following(node, after.at + 1).child;
    const bool blockNext = next && next->isMarkupNode() &&
                           (next->nodeKind() == NodeKind::TablePart || (levelFlags(next, levels_.back()) & level_flag::kBreakBefore));
    if (!blockNext && !breakPending_) {
      right->next->length += right->length;
      right->length = 0;
      remove(right);
    }
  }
  before_ = nullptr;
  levels_.clear();
  contentShown_.clear();
}
