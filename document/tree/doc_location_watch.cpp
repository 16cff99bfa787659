// The watcher updates of DocLocation: how a watching location follows an
// edit made through another location, so that it keeps pointing at the
// same content.  Each runs before the tree changes.
#include "document/tree/doc_location.h"

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"

namespace {
// The positions a node's content covers: its text, or up to just past
// its last child.  What joining and unwrapping shift by.
uint32_t position_span(const DocNode* node) {
  if (node->hasText()) return node->length();
  DocNode* last = node->lastChild();
  return last ? last->index() + 1 : 0;
}
uint32_t add(uint32_t value, int64_t delta) { return static_cast<uint32_t>(value + delta); }
}  // namespace

void DocLocation::onInsert(const DocLocation& editing, uint32_t n) {
  if (node_ != editing.node_) return;
  uint32_t a = editing.activePosition();
  if (a >= end_) return;
  end_ += n;
  if (start_ >= a) start_ += n;
}

void DocLocation::onDelete(uint32_t first, uint32_t n) {
  if (first >= end_) return;
  uint32_t last = first + n;
  if (start_ < last) {
    if (start_ > first) start_ = first;
    end_ = end_ <= last ? first : end_ - n;
  } else {
    start_ -= n;
    end_ -= n;
  }
}

// The range [b, c) becomes one placeholder: the wrapper's.
void DocLocation::onRangeExtracted(const DocLocation& editing, DocNode* wrapper) {
  uint32_t b = editing.start_, c = editing.end_;
  if (node_ != editing.node_ || b >= end_) return;
  int64_t k = static_cast<int64_t>(c) - b;
  if (start_ >= c) {
    start_ = add(start_, -(k - 1));
    end_ = add(end_, -(k - 1));
  } else if (start_ >= b && end_ <= c) {
    relocate(wrapper, start_ - b, end_ - b);
  } else if (start_ >= b) {
    if (active_end_)
      setRange(b, add(end_, -(k - 1)));
    else
      relocate(wrapper, start_ - b, static_cast<uint32_t>(k));
  } else if (end_ < c) {
    if (active_end_)
      relocate(wrapper, 0, end_ - b);
    else
      end_ = b;
  } else {
    end_ = add(end_, -(k - 1));
  }
}

void DocLocation::onRangeMoved(const DocLocation& editing, DocNode* target) {
  uint32_t b = editing.start_, c = editing.end_;
  if (isInside(editing)) {
    if (!hasMarkFlag()) {
      relocate(editing.node_, b, b);
      return;
    }
    attachToRoot(rootOf(target));
    if (node_ == editing.node_) relocate(target, start_ - b, end_ - b);
    return;
  }
  if (overlaps(editing)) {
    onDelete(b, c - b);
  } else if (node_ == editing.node_ && start_ >= c) {
    start_ -= c - b;
    end_ -= c - b;
  }
}

void DocLocation::onJoin(const DocLocation& editing, DocNode* previous) {
  DocNode* joined = editing.node_;
  if (node_ == joined) {
    uint32_t base = position_span(previous);
    relocate(previous, start_ + base, end_ + base);
    return;
  }
  // The joined node's placeholder leaves a text-bearing parent.
  DocNode* parent = joined->parent();
  if (parent && node_ == parent && parent->hasText()) onDelete(joined->index(), 1);
}

void DocLocation::onUnwrap(DocNode* unwrapped) {
  DocNode* parent = unwrapped->parent();
  uint32_t i = unwrapped->index();
  if (node_ == unwrapped) {
    if (parent) relocate(parent, start_ + i, end_ + i);
    return;
  }
  if (!parent || node_ != parent) return;
  int64_t d = static_cast<int64_t>(position_span(unwrapped)) - 1;
  if (i < end_) end_ = add(end_, d);
  if (i < start_) start_ = add(start_, d);
}

void DocLocation::onSplit(const DocLocation& editing, DocNode* new_node) {
  DocNode* split = editing.node_;
  if (node_ == split) {
    uint32_t a = editing.activePosition();
    if (start_ < a && a < end_) {
      if (active_end_)
        end_ = a;
      else
        start_ = a;
    }
    if (start_ >= a) relocate(new_node, start_ - a, end_ - a);
    return;
  }
  // The new node follows the split one: later positions of the parent
  // move up by one.
  DocNode* parent = split->parent();
  if (!parent || node_ != parent) return;
  uint32_t i = split->index();
  if (end_ > i) ++end_;
  if (start_ > i) ++start_;
}

void DocLocation::onReplace(const DocLocation& editing, DocNode* other) {
  if (node_ == editing.node_) node_ = other;
}

void DocLocation::onSwap(const DocLocation& editing, DocNode* other) {
  if (node_ == editing.node_)
    node_ = other;
  else if (node_ == other)
    node_ = editing.node_;
}
