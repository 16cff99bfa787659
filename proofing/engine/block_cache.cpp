/*
 * Holds blocks of several files in one array of entries that are linked into a ring by index, so
 * reordering never allocates. A request is answered from a matching entry or, failing that, from a
 * victim whose old contents are saved before the new block is loaded; either way the entry becomes
 * the front. Freeing an entry leaves it in its place in the ring. The array, its size, the front
 * index and the user count are shared by all the functions without locking. A buffer handed out
 * belongs to the cache, and a later request may fill it with another block.
 */
#include "proofing/engine/block_cache.h"

#include <cstring>

#include "proofing/engine/engine_files.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"

namespace {

// Lies above the highest request priority (15), so the first victim sweep never passes over a free
// entry.
constexpr int kFreePriority = 127;

struct Entry {
  std::FILE* file;
  unsigned char* buffer;  // null until first used
  long block;             // -1: free
  int flags;              // kCacheDirty, kCacheReadFile
  int priority;           // 0 to 15; kFreePriority when free
  int older;              // towards the least recently used
  int newer;              // towards the most recently used
};

Entry* entries = nullptr;
int entry_count = 0;
int front = 0;  // the most recently used entry; its `newer` is the least
int users = 0;

int fail() {
  prox_set_error(kProxSystemFailure, kModCache);
  return -1;
}

// Keeps the buffer and both ring links: the memory can serve the next block, and the ring stays
// whole. Unsaved changes are forgotten, so a caller that wants them must write back first.
void free_entry(Entry& entry) {
  entry.file = nullptr;
  entry.block = -1;
  entry.flags = 0;
  entry.priority = kFreePriority;
}

bool in_use(const Entry& entry) { return entry.block >= 0; }

bool dirty(const Entry& entry) { return in_use(entry) && (entry.flags & kCacheDirty); }

// Leaves the entry's own links stale and does not touch `front`, so it suits only an entry other
// than the front that is relinked at once.
void unlink(int i) {
  entries[entries[i].newer].older = entries[i].older;
  entries[entries[i].older].newer = entries[i].newer;
}

void move_to_front(int i) {
  if (i == front) return;
  unlink(i);
  // Read after the unlink, because the moved entry may itself have been the least recent. With
  // three entries and front 0, moving 2 makes 1 the least, and the order becomes 2, 0, 1.
  int least = entries[front].newer;
  entries[i].older = front;
  entries[i].newer = least;
  entries[least].older = i;
  entries[front].newer = i;
  front = i;
}

int write_back(Entry& entry) {
  if (prox_seek(entry.file, entry.block * kProxBlockSize) != 0 ||
      prox_write(entry.buffer, kProxBlockSize, entry.file) != 0)
    return fail();
  // Cleared only once both the seek and the write have succeeded, so a failed block still counts
  // as dirty.
  entry.flags &= ~kCacheDirty;
  return 0;
}

int find(std::FILE* file, long block) {
  for (int i = 0; i < entry_count; ++i) {
    Entry& entry = entries[i];
    if (!in_use(entry) || entry.file != file || entry.block != block) continue;
    if (entry.buffer) return i;
    free_entry(entry);
  }
  return -1;
}

// Calls `visit` from the least towards the most recently used entry until
// it answers true; answers that entry, or -1.
template <class Visit>
int walk_from_least(Visit visit) {
  // The ring closes on itself, so the front's `newer` link is the least recent entry. The caller
  // must make sure that a cache exists.
  int i = entries[front].newer;
  for (int n = 0; n < entry_count; ++n, i = entries[i].newer)
    if (visit(i)) return i;
  return -1;
}

// The entry a new block goes to: the first sweep takes only entries last
// used with the request's priority or above, the second any; an entry
// without a buffer gets one, but only one allocation is tried.
int take_victim(int priority) {
  // Declared outside the sweeps so that a failed allocation is not repeated in the second one.
  bool allocation_tried = false;
  int victim = -1;
  for (int sweep = 0; sweep < 2 && victim < 0; ++sweep) {
    victim = walk_from_least([&](int i) {
      Entry& entry = entries[i];
      // A request of priority 2 passes over an entry of priority 0 here but accepts 2, 3 or a free
      // one; the second sweep drops this test.
      if (sweep == 0 && entry.priority < priority) return false;
      if (entry.buffer) return true;
      if (allocation_tried) return false;
      allocation_tried = true;
      prox_mark_bulk();
      entry.buffer = static_cast<unsigned char*>(prox_alloc(kProxBlockSize));
      if (entry.buffer) return true;
      free_entry(entry);
      return false;
    });
  }
  if (victim < 0) return fail();
  // On failure the victim keeps its block and changes, and the new request fails instead.
  if (dirty(entries[victim]) && write_back(entries[victim]) != 0) return -1;
  return victim;
}

int fill(int i, long block, std::FILE* file, int flags) {
  Entry& entry = entries[i];
  // Freed before the read, so a failure halfway leaves no entry that claims a partly overwritten
  // buffer.
  free_entry(entry);
  if (flags & kCacheReadFile) {
    if (prox_seek(file, block * kProxBlockSize) != 0) return fail();
    prox_mark_bulk();
    if (prox_read(entry.buffer, kProxBlockSize, file) != 0) return fail();
  } else {
    std::memset(entry.buffer, 0, kProxBlockSize);
  }
  entry.file = file;
  entry.block = block;
  // The dirty flag is left out here; prox_cache_get sets it for new and cached blocks alike.
  entry.flags = flags & kCacheReadFile;
  return 0;
}

// Writes nothing back, so prox_cache_done flushes first.
void release_all() {
  for (int i = 0; i < entry_count; ++i) prox_free(entries[i].buffer);
  prox_free(entries);
  entries = nullptr;
  entry_count = 0;
  front = 0;
}

}  // namespace

int prox_cache_init(int count) {
  if (count < 0) {
    prox_set_error(kProxBounds, kModCache);
    return -1;
  }
  if (count == 0) count = kProxDefaultCacheEntries;
  if (entries && entry_count == count) return 0;
  if (entries) prox_cache_done();
  entries = static_cast<Entry*>(prox_alloc(sizeof(Entry) * static_cast<std::size_t>(count)));
  if (!entries) return fail();
  entry_count = count;
  for (int i = 0; i < count; ++i) {
    free_entry(entries[i]);
    entries[i].buffer = nullptr;
    // With three entries the `older` links are 1, 2, 0 and the `newer` links 2, 0, 1. A single
    // entry links to itself.
    entries[i].older = (i + 1) % count;
    entries[i].newer = (i + count - 1) % count;
  }
  front = 0;
  prox_mark_bulk();
  // This one buffer guarantees a victim even if every later buffer allocation fails.
  entries[0].buffer = static_cast<unsigned char*>(prox_alloc(kProxBlockSize));
  if (!entries[0].buffer) {
    release_all();
    return fail();
  }
  return 0;
}

int prox_cache_done() {
  if (!entries) return 0;
  int result = prox_cache_flush(nullptr);
  release_all();
  return result;
}

unsigned char* prox_cache_get(long block, std::FILE* file, int flags) {
  if (!entries && prox_cache_init(0) != 0) return nullptr;
  int priority = flags & kCachePriorityMask;
  int i = find(file, block);
  if (i < 0) {
    i = take_victim(priority);
    if (i < 0) return nullptr;
    if (fill(i, block, file, flags) != 0) {
      free_entry(entries[i]);
      return nullptr;
    }
  }
  // Only ever added here: a later request without the flag does not make a changed block clean.
  if (flags & kCacheDirty) entries[i].flags |= kCacheDirty;
  // The latest request decides, so a block's protection can rise or fall each time it is used.
  entries[i].priority = priority;
  move_to_front(i);
  return entries[i].buffer;
}

int prox_cache_flush(std::FILE* file) {
  int result = 0;
  for (int i = 0; i < entry_count; ++i) {
    Entry& entry = entries[i];
    if (!in_use(entry) || (file && entry.file != file)) continue;
    if (dirty(entry) && write_back(entry) != 0) {
      result = -1;
      // Goes on to the remaining blocks, so one failure does not keep the others from being saved.
      continue;
    }
    if (file) free_entry(entry);
  }
  return result;
}

void prox_cache_discard(std::FILE* file) {
  for (int i = 0; i < entry_count; ++i)
    if (in_use(entries[i]) && entries[i].file == file) free_entry(entries[i]);
}

int prox_cache_write_front() {
  if (!entries || !dirty(entries[front])) return prox_set_error(kProxNoData, kModCache);
  return write_back(entries[front]) == 0 ? 0 : prox_status();
}

// Ring order and cached contents stay as they are; only dirty flags change. If two blocks are
// written and the third fails, the answer is -3.
int prox_cache_flush_some(int count) {
  if (!entries) {
    prox_set_error(kProxNoData, kModCache);
    return -1;
  }
  if (count <= 0) {
    prox_set_error(kProxBounds, kModCache);
    return -1;
  }
  int written = 0;
  bool failed = false;
  walk_from_least([&](int i) {
    if (!dirty(entries[i])) return false;
    if (write_back(entries[i]) != 0) {
      failed = true;
      return true;
    }
    return ++written == count;
  });
  return failed ? -(written + 1) : written;
}

void prox_cache_renumber(std::FILE* file, long old_block, long new_block) {
  if (!entries || old_block == new_block) return;
  int i = find(file, old_block);
  if (i < 0) return;
  int taken = find(file, new_block);
  if (taken >= 0) free_entry(entries[taken]);
  // The dirty flag goes with the entry, so pending changes will be written at the new position.
  // Nothing is moved in the file here.
  entries[i].block = new_block;
}

int prox_cache_acquire() {
  if (!entries && prox_cache_init(0) != 0) return prox_status();
  ++users;
  return 0;
}

int prox_cache_release() {
  if (users == 0) return prox_set_error(kProxNoData, kModTop);
  // The count reaches 0 before the write-back, so a failure there still leaves no users.
  if (--users > 0) return 0;
  return prox_cache_done() == 0 ? 0 : prox_status();
}

int prox_cache_entry_count() { return entry_count; }

// Unlike find, this query never frees an entry.
bool prox_cache_is_cached(std::FILE* file, long block) {
  for (int i = 0; i < entry_count; ++i)
    if (in_use(entries[i]) && entries[i].file == file && entries[i].block == block && entries[i].buffer)
      return true;
  return false;
}

bool prox_cache_is_dirty(std::FILE* file, long block) {
  for (int i = 0; i < entry_count; ++i)
    if (dirty(entries[i]) && entries[i].file == file && entries[i].block == block) return true;
  return false;
}

int prox_cache_buffer_count() {
  int n = 0;
  for (int i = 0; i < entry_count; ++i) n += entries[i].buffer != nullptr;
  return n;
}

bool prox_cache_check() {
  if (!entries) return entry_count == 0;
  if (front < 0 || front >= entry_count) return false;
  int i = front;
  for (int n = 0; n < entry_count; ++n) {
    const Entry& entry = entries[i];
    if (entry.older < 0 || entry.older >= entry_count || entries[entry.older].newer != i) return false;
    if (in_use(entry) ? (!entry.buffer || !entry.file || entry.priority > kCachePriorityMask)
                      : (entry.priority != kFreePriority || entry.flags != 0))
      return false;
    i = entry.older;
    // Coming back to the front early means the ring has lost entries.
    if (i == front && n + 1 < entry_count) return false;
  }
  return i == front;
}

int prox_cache_users() { return users; }
