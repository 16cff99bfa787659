/*
 * Hands out zeroed blocks and counts those still held; a one-shot flag, shared with the file
 * layer, decides which hook is called and which failure code is recorded.
 */
#include "proofing/engine/engine_memory.h"

#include <cstdlib>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/fault_switches.h"

namespace {

bool bulk_flag = false;
ProxAllocHook alloc_hook = nullptr;
ProxAllocHook cache_alloc_hook = nullptr;
long live_blocks = 0;

}  // namespace

void* prox_alloc(std::size_t size) {
  bool bulk = prox_take_bulk();
  ProxAllocHook hook = bulk ? cache_alloc_hook : alloc_hook;
  // The hook runs before the fault switch is asked, so it also sees requests that then fail.
  if (hook) hook(size);
  // A request for 0 bytes asks for 1, so that null can only mean failure.
  void* block = prox_fault_now(ProxFault::allocation) ? nullptr : std::calloc(size ? size : 1, 1);
  if (!block) {
    prox_set_system_failure(bulk ? kProxBulkAllocFailed : kProxAllocFailed);
    return nullptr;
  }
  ++live_blocks;
  return block;
}

void prox_free(void* block) {
  if (!block) return;
  --live_blocks;
  std::free(block);
}

void prox_mark_bulk() { bulk_flag = true; }

bool prox_take_bulk() {
  bool bulk = bulk_flag;
  bulk_flag = false;
  return bulk;
}

void prox_set_alloc_hook(ProxAllocHook hook) { alloc_hook = hook; }

void prox_set_cache_alloc_hook(ProxAllocHook hook) { cache_alloc_hook = hook; }

long prox_live_blocks() { return live_blocks; }
