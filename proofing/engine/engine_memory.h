// The engine's allocation layer: every block the engine holds comes from
// prox_alloc, so that a failure becomes the last system failure byte ('1',
// or '2' for a bulk block) instead of an exception, and so that tests can
// count what is live and fail the nth allocation (fault_switches.h).
//
// Bulk blocks (cache buffers, word-store blocks, the large tables of the
// data files) are announced by prox_mark_bulk just before the request; the
// flag is one-shot: the next allocation or read consumes it.
#pragma once

#include <cstddef>

using ProxAllocHook = void (*)(std::size_t size);

// A zero-filled block (size 0 gives 1 byte); null, and the system failure
// byte '1' (or '2' for a bulk request), when memory is short.  Clears the
// bulk flag.
void* prox_alloc(std::size_t size);
// Null is accepted.
void prox_free(void* block);

// The next allocation or read is a bulk one.
void prox_mark_bulk();
// Answers the bulk flag and clears it.
bool prox_take_bulk();

// Hooks called with the size before ordinary and bulk allocations.
void prox_set_alloc_hook(ProxAllocHook hook);
void prox_set_cache_alloc_hook(ProxAllocHook hook);

// The number of blocks allocated and not yet freed.  For tests.
long prox_live_blocks();
