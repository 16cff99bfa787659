/*
 * Resolves a node by pushing its ancestors from the root down, each record computed from the one
 * before it. position_ marks where the next push lands, and filled_ bounds the records that may
 * still be reused. Stepping back moves position_ alone, so later pushes can find unchanged
 * records.
 */
#include "styles/format_stack.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "document/tree/doc_node.h"
#include "styles/format_value.h"

FormatStack::FormatStack(DisplayOptions& options) : options_(options), records_(kInitialCapacity) {
  for (FormatState& record : records_) record.initRoot(options_);
  initRootRecord();
}

FormatStack::~FormatStack() = default;

void FormatStack::initRootRecord() {
  FormatState& root = records_[0];
  root.initRoot(options_);
  auto list = std::make_unique<TabStopList>();
  for (int i = 1; i <= kRootStops; ++i) {
    TabStop stop;
    stop.relative = false;
    // With a left edge of 10 the stops run 46, 82 and so on to 442.
    stop.position = static_cast<int16_t>(std::clamp(root.leftEdge() + i * kRootStopSpacing, 0, 0x7FFF));
    list->appendStop(stop);
  }
  root.setOwnTabList(std::move(list));
}

void FormatStack::grow() {
  uint32_t old = capacity();
  records_.resize(std::max(old + 1, position_ + 1));
  for (uint32_t i = old; i < records_.size(); ++i) records_[i].initRoot(options_);
}

FormatState* FormatStack::push(const DocNode* node) {
  assert(node && "a record is pushed for a node; rebuild(nullptr) empties the stack");
  // Growing moves the records, so the reference is taken afterwards; tab lists live on the heap
  // and keep their addresses.
  if (position_ >= capacity()) grow();
  FormatState& record = records_[position_];
  if (record.node() != node || FormatValue::styleOfNode(node, options_) != record.style()) {
    for (uint32_t i = position_; i < filled_; ++i) records_[i].clear();
    record.computeFor(records_[position_ - 1], options_, node);
    ++computed_;
    filled_ = position_ + 1;
  }
  ++position_;
  return &records_[position_ - 1];
}

FormatState* FormatStack::rebuild(const DocNode* node) {
  // Nothing is cleared here: going from a node to its sibling under unchanged ancestors recomputes
  // one record.
  position_ = 1;
  if (!node) return nullptr;
  chain_.clear();
  for (const DocNode* n = node; n; n = n->parent()) chain_.push_back(n);
  FormatState* record = nullptr;
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) record = push(*it);
  return record;
}

FormatState* FormatStack::pop() {
  if (position_ > 1) --position_;
  return current();
}

void FormatStack::reset() {
  // Records sharing the root's tab list have to be forgotten, since the root setup below frees
  // that list.
  for (uint32_t i = 1; i < filled_ && i < capacity(); ++i) records_[i].clear();
  filled_ = 1;
  position_ = 1;
  initRootRecord();
}
