// Name spaces: small pools of length-prefixed names, each followed by a
// fixed-size data part, searched linearly (lists of fixed attribute values).
//
// Entry layout, entries back to back in the storage:
//   byte 0        L, the distance from this byte to the data part
//   1 .. len+1    the name and its NUL
//   (pad)         0 or 1 zero byte, so that the entry size is even
//   L             the data part (data size bytes, not initialised by add)
// Entry size = 1 + name length + 1 + data size, rounded up to even; L is
// one byte, so a name whose L would pass 255 is refused with an
// application failure (never wrapped).
//
// Storage grows through an allocation hook that the SGML layer may replace
// with its labelled allocation; the default raises the out-of-memory
// failure.  A failed add leaves the space unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

struct NameSpace {
  uint32_t used = 0;           // bytes of storage in use
  uint16_t data_size = 0;      // size of every entry's data part
  unsigned char* storage = nullptr;
};

// Resizes `block` (null: allocates) to `size` bytes; answers null after
// raising its failure.  `label` names what is allocated.  Blocks come from
// the memory layer (local_realloc): the space frees them with local_free.
using NameSpaceAllocator = void* (*)(void* block, size_t size, const char* label);
// Installs the allocation hook (null restores the default).
void set_name_space_allocator(NameSpaceAllocator allocator);

NameSpace* new_name_space(uint16_t data_size);
void free_name_space(NameSpace** space);
// The new entry, or null when the name is present (or could not be added).
unsigned char* name_space_add(const char* name, NameSpace* space);
unsigned char* name_space_find(const char* name, NameSpace* space);
unsigned char* name_space_data(const char* name, NameSpace* space);
// Copies data size bytes into the entry's data part; answers the source
// advanced past them.
const unsigned char* name_space_copy_data(const unsigned char* source, unsigned char* entry,
                                          NameSpace* space);
inline const char* name_entry_text(const unsigned char* entry) {
  return reinterpret_cast<const char*>(entry + 1);
}
