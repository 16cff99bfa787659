/*
 * Keeps byte blocks in a handle table, so that a block is reached through its handle and a stale
 * one finds nothing.
 */
#include "platform/qt/global_memory.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/qt/handle_table.h"

namespace win {
namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

HandleTable<Block, HGLOBAL>& blocks() {
  static HandleTable<Block, HGLOBAL> table;
  return table;
}

}  // namespace

HGLOBAL global_alloc(UINT /*flags*/, std::size_t size) {
  auto block = std::make_unique<Block>();
  // One byte more so that a zero-sized block still has an address.
  if (size >= block->bytes.max_size()) return HGLOBAL();
  // The test above keeps size + 1 within max_size, so reserve fails only for lack of memory; the
  // assign below then fits without allocating.
  try {
    block->bytes.reserve(size + 1);
  } catch (const std::bad_alloc&) {
    return HGLOBAL();
  }
  block->bytes.assign(size, 0);
  return blocks().add(std::move(block));
}

void* global_lock(HGLOBAL handle) {
  Block* block = blocks().get(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

bool global_unlock(HGLOBAL handle) {
  Block* block = blocks().get(handle);
  if (!block) return false;
  // The count stops at 0, so one unlock too many answers false.
  if (block->locks > 0) --block->locks;
  return block->locks > 0;
}

std::size_t global_size(HGLOBAL handle) {
  Block* block = blocks().get(handle);
  return block ? block->bytes.size() : 0;
}

// The lock count is not consulted: a locked block goes too, and its pointer with it.
HGLOBAL global_free(HGLOBAL handle) { return blocks().remove(handle) ? HGLOBAL() : handle; }

}  // namespace win
