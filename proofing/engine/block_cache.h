// The engine's block cache (module B): large files (main lexicons, thesauri,
// cached hyphenation patterns, user dictionaries) are read and written a
// kilobyte block at a time through one shared set of N buffers (N = 100 by
// default), which bounds the engine's file memory to N kilobytes.
//
// Invariants:
//  - The entries form one circular list ordered from the most to the least
//    recently used; every entry is on it exactly once.
//  - A free entry has block -1, priority 127 and no flags; it may or may
//    not have a buffer.  Buffers are allocated on first use (only the first
//    entry's at creation), and at most one allocation is tried per request.
//  - An entry in use has a file, a block number, a buffer and a priority
//    0 to 15; flag 16 marks a buffer changed since it was read or written.
//  - A dirty buffer is written back before its entry is reused or freed;
//    a failed write-back leaves it dirty (and in place) so that a later
//    flush can retry.
//  - A block last used with priority p is taken by the first victim sweep
//    only for a request of priority p or lower: user-dictionary blocks
//    (priority 0) stay while lexicon pages (2) or thesaurus and hyphenation
//    pages (3) have other places to go.
// The cache exists while its user count is above 0 (prox_cache_acquire),
// or from prox_cache_init to prox_cache_done.
#pragma once

#include <cstdio>

constexpr int kProxBlockSize = 1024;
constexpr int kProxDefaultCacheEntries = 100;

// Flags of prox_cache_get: the priority in the low four bits, and:
constexpr int kCachePriorityMask = 15;
constexpr int kCacheDirty = 16;     // mark the block changed
constexpr int kCacheReadFile = 32;  // read it from the file when not cached

// Creates the cache with `count` entries (0: the default); a cache of
// another size is written back and rebuilt, one of the same size kept.
// 0, or -1 with -1 pushed in module B.
int prox_cache_init(int count);
// Writes back every dirty block and frees the cache.  0, or -1 when a
// write-back failed (the cache is freed all the same).
int prox_cache_done();
// The buffer of a block of a file (creating the cache when needed); null
// with -1 pushed in module B when no buffer can be had, the victim cannot
// be written back or the block cannot be read.
unsigned char* prox_cache_get(long block, std::FILE* file, int flags);
// Writes back the dirty blocks of the file (of every file when null) and,
// for one file, frees its entries (a block whose write-back failed stays).
// 0, or -1 after a failed write-back.
int prox_cache_flush(std::FILE* file);
// Drops the file's blocks without writing them: a file about to be closed
// after a failed write-back must leave nothing behind that names it.
void prox_cache_discard(std::FILE* file);
// Writes back the most recently used block: 102 in module B when it is not
// dirty; the status.
int prox_cache_write_front();
// Writes back up to `count` dirty blocks, least recently used first, and
// answers how many; after a failed write-back the negative of the blocks
// tried, the failed one included (so a failure is never 0).  Without a
// cache 102, for a count of 0 or less 108, both in module B and answered
// as -1.
int prox_cache_flush_some(int count);
// A cached block of the file takes another number (a cached block already
// holding the new number is dropped).
void prox_cache_renumber(std::FILE* file, long old_block, long new_block);

// Users of the cache: the first acquire creates it with the default size,
// the last release writes it back and frees it; a release with no user
// left pushes 102 in module O.  The status.
int prox_cache_acquire();
int prox_cache_release();

// For tests: the number of entries (0 without a cache), whether a block is
// cached and dirty, how many entries hold buffers, and the list check.
int prox_cache_entry_count();
bool prox_cache_is_cached(std::FILE* file, long block);
bool prox_cache_is_dirty(std::FILE* file, long block);
int prox_cache_buffer_count();
bool prox_cache_check();
int prox_cache_users();
