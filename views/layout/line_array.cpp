/*
 * Stores lines in a block of owning slots, of which the first count_ are in use. Append and
 * prepend both go through insert, which grows the block when it is full; lines move between slots
 * without being copied, so pointers to them stay valid until the line is destroyed. finishBox and
 * totalHeight need a line in every counted slot.
 */
#include "views/layout/line_array.h"

#include <algorithm>
#include <cassert>
#include <utility>

LineArray::~LineArray() = default;

LayoutLine* LineArray::get(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void LineArray::grow() {
  auto bigger = std::make_unique<std::unique_ptr<LayoutLine>[]>(static_cast<size_t>(capacity_ + kGrowth));
  for (int32_t i = 0; i < count_; ++i) bigger[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i)]);
  items_ = std::move(bigger);
  capacity_ += kGrowth;
}

int32_t LineArray::append(LayoutLine* line) {
  insert(count_, line);
  return count_ - 1;
}

void LineArray::prepend(LayoutLine* line) { insert(0, line); }

void LineArray::insert(int32_t index, LayoutLine* line) {
  assert(index >= 0 && index <= count_);
  if (count_ == capacity_) grow();
  // Runs from the end downwards so that no line is overwritten before it has moved up.
  for (int32_t i = count_; i > index; --i) items_[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i - 1)]);
  items_[static_cast<size_t>(index)].reset(line);
  ++count_;
}

void LineArray::set(int32_t index, LayoutLine* line) {
  assert(index >= 0 && index < count_);
  items_[static_cast<size_t>(index)].reset(line);
}

int32_t LineArray::remove(int32_t first, int32_t n) {
  int32_t from = std::clamp(first, 0, count_);
  int32_t to = std::clamp(first + std::max(n, 0), from, count_);
  int32_t removed = to - from;
  for (int32_t i = from; i < count_; ++i) {
    if (i + removed < count_)
      items_[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i + removed)]);
    else
      items_[static_cast<size_t>(i)].reset();
  }
  count_ -= removed;
  return removed;
}

void LineArray::shrink() {
  if (capacity_ == count_) return;
  // An empty array gives up its block altogether; the next insert finds capacity equal to count
  // and grows again.
  auto exact = count_ ? std::make_unique<std::unique_ptr<LayoutLine>[]>(static_cast<size_t>(count_)) : nullptr;
  for (int32_t i = 0; i < count_; ++i) exact[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i)]);
  items_ = std::move(exact);
  capacity_ = count_;
}

void LineArray::adjustCount(int32_t count) {
  // Never allocates, so the count cannot pass the capacity. Raising it adds slots without lines,
  // which set must fill before totalHeight or finishBox runs.
  assert(count >= 0 && count <= capacity_);
  for (int32_t i = count; i < count_; ++i) items_[static_cast<size_t>(i)].reset();
  count_ = count;
}

int32_t LineArray::totalHeight() const {
  int32_t sum = 0;
  for (int32_t i = 0; i < count_; ++i) sum += items_[static_cast<size_t>(i)]->height;
  return sum;
}

void LineArray::clear() {
  items_.reset();
  count_ = capacity_ = 0;
}

void LineArray::finishBox(Justification justification) {
  if (justification == Justification::kRight || justification == Justification::kBoth)
    for (int32_t i = 0; i < count_; ++i) items_[static_cast<size_t>(i)]->trimTrailingBlanks();
  if (count_ > 0) items_[static_cast<size_t>(count_ - 1)]->flags |= LayoutLine::kLastLine;
}
