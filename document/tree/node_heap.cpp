/*
 * Hands out node storage by size class: first from that class's free list, then from the rest of
 * the newest block, then from a fresh block. No size is recorded, so release must be given the
 * size that was allocated, or the slot lands on the wrong list.
 */
#include "document/tree/node_heap.h"

#include <sys/mman.h>

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Never destroyed: nodes may be freed while the program ends.
constinit NodeHeap program_heap;

// Rounds up to whole grains: with 8-byte pointers, 20 bytes take 3 slots, or 24 bytes.
std::size_t slots_of(std::size_t size) { return (size + NodeHeap::kGrain - 1) / NodeHeap::kGrain; }

}  // namespace

void* NodeHeap::allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  std::size_t slots = slots_of(size);
  if (FreeSlot* slot = free_[slots]) {
    free_[slots] = slot->next;
    return slot;
  }
  std::size_t bytes = slots * kGrain;
  // Both pointers start null, so the first request starts a block too. A tail too short for the
  // request is abandoned.
  if (static_cast<std::size_t>(end_ - next_) < bytes) startBlock();
  void* block = next_;
  next_ += bytes;
  return block;
}

void NodeHeap::release(void* block, std::size_t size) {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  std::size_t slots = slots_of(size);
  auto* slot = static_cast<FreeSlot*>(block);
  // The link overwrites the start of the freed node, so its contents are gone at once.
  slot->next = free_[slots];
  free_[slots] = slot;
}

void NodeHeap::startBlock() {
  char* block = static_cast<char*>(::operator new(kBlockSize, std::align_val_t{kBlockSize}));
#ifdef MADV_HUGEPAGE
  ::madvise(block, kBlockSize, MADV_HUGEPAGE);  // only advice: without huge pages the block works the same
#endif
  *reinterpret_cast<void**>(block) = blocks_;
  blocks_ = block;
  // The first grain holds the link to the previous block.
  next_ = block + kGrain;
  end_ = block + kBlockSize;
}

void NodeHeap::releaseBlocks() {
  while (blocks_) {
    void* block = blocks_;
    // The link lies inside the block, so it is read before the block is freed.
    blocks_ = *static_cast<void**>(block);
    ::operator delete(block, std::align_val_t{kBlockSize});
  }
  for (FreeSlot*& list : free_) list = nullptr;
  next_ = end_ = nullptr;
}

void* node_heap_allocate(std::size_t size) {
  return kSanitized ? ::operator new(size) : program_heap.allocate(size);
}

void node_heap_release(void* block, std::size_t size) {
  if (kSanitized)
    ::operator delete(block);
  else
    program_heap.release(block, size);
}
