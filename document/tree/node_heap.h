// NodeHeap: the storage of document nodes.
//
// A page's tree holds hundreds of thousands of nodes, made one by one while
// it is built and freed one by one as it is edited.  Every node class
// allocates through DocNode's operator new and delete, which come to the
// program's node heap: a node of up to kLargest bytes is cut from large
// blocks without a header of its own (its size comes back with the sized
// delete), a freed one goes on the free list of its size and is handed out
// again first.  Larger nodes go to the global heap.  In a build with
// AddressSanitizer every node goes to the global heap, so that leaks, uses
// after free and overruns of nodes are still caught.
//
// Invariants: a slot of a size class is kGrain-aligned and holds at least
// the class's bytes; blocks are given back only by releaseBlocks (the
// program's heap never does: its nodes reuse them, and they stay reachable
// from it).  The document model is single-threaded.
#pragma once

#include <cstddef>

class NodeHeap {
 public:
  static constexpr std::size_t kGrain = alignof(void*);
  static constexpr std::size_t kLargest = 256;
  // Blocks are mapped apart from the general heap, aligned to their size:
  // where the system offers huge pages a block is one (a large tree then
  // costs a few page faults and TLB entries instead of thousands).
  static constexpr std::size_t kBlockSize = 2 * 1024 * 1024;

  // Storage for `size` bytes (never null: exhaustion throws std::bad_alloc).
  void* allocate(std::size_t size);
  void release(void* block, std::size_t size);
  // Gives every block back; nothing may live in them any more.
  void releaseBlocks();

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  void startBlock();

  FreeSlot* free_[kLargest / kGrain + 1] = {};
  char* next_ = nullptr;  // the unused rest of the newest block
  char* end_ = nullptr;
  void* blocks_ = nullptr;  // the newest block; each starts with a link to the one before
};

// The program's node heap, as DocNode's operator new and delete use it.
void* node_heap_allocate(std::size_t size);
void node_heap_release(void* block, std::size_t size);
