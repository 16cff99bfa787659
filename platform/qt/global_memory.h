// Global memory blocks: plain blocks owned by the layer and named by
// handles, as the clipboard and the drop handles pass them.  Every flag is
// accepted; GMEM_ZEROINIT clears the block (new blocks are cleared anyway,
// so no caller ever reads stale bytes).
#pragma once

#include <cstddef>

#include "platform/qt/win_types.h"

namespace win {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;

// None when the size is too large to allocate.
HGLOBAL global_alloc(UINT flags, std::size_t size);
// The block's bytes (null for a stale handle); the lock count only counts.
void* global_lock(HGLOBAL block);
// Answers whether the block is still locked.
bool global_unlock(HGLOBAL block);
// 0 for a stale handle.
std::size_t global_size(HGLOBAL block);
// Answers none on success, the handle itself when it named nothing.
HGLOBAL global_free(HGLOBAL block);

}  // namespace win
