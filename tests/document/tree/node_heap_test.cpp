#include "document/tree/node_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Slots are aligned, do not overlap, and come back for their own size
// first; sizes past kLargest and a null release are handled.
TEST(NodeHeapTest, SlotsAreDistinctAlignedAndReused) {
  NodeHeap heap;
  std::vector<std::pair<char*, std::size_t>> taken;
  // More than one block's worth, in sizes of several classes.
  for (int i = 0; i < 30000; ++i) {
    std::size_t size = 24 + static_cast<std::size_t>(i % 5) * 24;
    auto* p = static_cast<char*>(heap.allocate(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % NodeHeap::kGrain, 0u);
    std::memset(p, i & 0xff, size);
    taken.push_back({p, size});
  }
  for (std::size_t i = 0; i < taken.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(taken[i].first[taken[i].second - 1]), i & 0xff) << i;
  std::set<char*> distinct;
  for (auto& t : taken) distinct.insert(t.first);
  EXPECT_EQ(distinct.size(), taken.size());

  heap.release(taken[10].first, taken[10].second);
  heap.release(taken[11].first, taken[11].second);
  EXPECT_EQ(heap.allocate(taken[11].second), taken[11].first);
  EXPECT_NE(heap.allocate(taken[11].second), taken[10].first);  // another class
  EXPECT_EQ(heap.allocate(taken[10].second), taken[10].first);

  void* large = heap.allocate(NodeHeap::kLargest + 1);
  std::memset(large, 0, NodeHeap::kLargest + 1);
  heap.release(large, NodeHeap::kLargest + 1);
  heap.release(nullptr, 64);
  heap.releaseBlocks();
  EXPECT_NE(heap.allocate(40), nullptr);
  heap.releaseBlocks();
}

}  // namespace
