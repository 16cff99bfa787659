/*
 * Entries are packed into one block that grows by exactly one entry per add and is searched by
 * stepping from entry to entry. Because an add may move the block, entry and data pointers
 * obtained earlier must be looked up again afterwards. Growth goes through the replaceable hook,
 * while freeing goes straight to local_free.
 */
#include "libnvlocal/name_space.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"

namespace {

void* default_allocator(void* block, size_t size, const char*) {
  void* grown = local_realloc(block, size);
  raise_if_null(grown);
  return grown;
}

NameSpaceAllocator allocator = default_allocator;

constexpr uint32_t kLongestDistance = 255;

uint32_t entry_size(const unsigned char* entry, const NameSpace* space) {
  // The distance byte already includes the pad, so adding the data size gives the step to the next
  // entry.
  return entry[0] + static_cast<uint32_t>(space->data_size);
}

}  // namespace

void set_name_space_allocator(NameSpaceAllocator hook) {
  allocator = hook ? hook : default_allocator;
}

NameSpace* new_name_space(uint16_t data_size) {
  void* header = allocator(nullptr, sizeof(NameSpace), "a new name space");
  if (!header) return nullptr;
  void* storage = nullptr;
  // The allocator raises: free the header before the failure goes on.
  catch_frame([&] { storage = allocator(nullptr, 0, "storage for names in a new name space"); },
              [&] { local_free(header); header = nullptr; });
  // A hook has to answer a non-null block even for 0 bytes, or no space is created. If the cleanup
  // above has run, `header` is null and is not freed twice.
  if (!storage) {
    local_free(header);
    return nullptr;
  }
  auto space = new (header) NameSpace;
  space->data_size = data_size;
  space->storage = static_cast<unsigned char*>(storage);
  return space;
}

void free_name_space(NameSpace** space) {
  if (!space || !*space) return;
  local_free((*space)->storage);
  (*space)->~NameSpace();
  local_free(*space);
  *space = nullptr;
}

unsigned char* name_space_find(const char* name, NameSpace* space) {
  if (!name || !space) return nullptr;
  for (uint32_t at = 0; at < space->used;) {
    unsigned char* entry = space->storage + at;
    if (std::strcmp(name_entry_text(entry), name) == 0) return entry;
    at += entry_size(entry, space);
  }
  return nullptr;
}

unsigned char* name_space_add(const char* name, NameSpace* space) {
  if (!name || !space || name_space_find(name, space)) return nullptr;
  size_t length = std::strlen(name);
  // For "abc" with 4 data bytes, 1 + 3 + 1 + 4 = 9 rounds up to 10; the distance is 6 and byte 5
  // is the pad.
  size_t size = (1 + length + 1 + space->data_size + 1) & ~static_cast<size_t>(1);
  size_t distance = size - space->data_size;
  if (distance > kLongestDistance) {
    AppFail* failure = new (std::nothrow) AppFail(AppFail::Application);
    raise_failure(failure ? failure : &out_of_memory_failure());
    return nullptr;
  }
  void* grown = allocator(space->storage, space->used + size, "a name space");
  if (!grown) return nullptr;
  space->storage = static_cast<unsigned char*>(grown);
  unsigned char* entry = space->storage + space->used;
  entry[0] = static_cast<unsigned char>(distance);
  std::memcpy(entry + 1, name, length + 1);
  if (distance > length + 2) entry[length + 2] = 0;
  // Advanced last, so a failed growth leaves the old entries and their extent as they were.
  space->used += static_cast<uint32_t>(size);
  return entry;
}

unsigned char* name_space_data(const char* name, NameSpace* space) {
  unsigned char* entry = name_space_find(name, space);
  return entry ? entry + entry[0] : nullptr;
}

const unsigned char* name_space_copy_data(const unsigned char* source, unsigned char* entry,
                                          NameSpace* space) {
  std::memcpy(entry + entry[0], source, space->data_size);
  // The advanced source lets a caller fill successive entries from one packed array.
  return source + space->data_size;
}
