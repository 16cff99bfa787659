/*
 * Wraps the C heap and byte functions in two styles of failure. The local_ allocators answer null
 * and first consult a shared countdown that can force failures, while emalloc and erealloc call
 * the heap directly, so injected failures never reach them, and end the program on exhaustion. The
 * byte helpers return early on a zero count, before the pointers reach the C library.
 */
#include "libnvlocal/memory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libnvlocal/app_services.h"

namespace {

constexpr size_t kMinimumBlock = 2;

size_t block_size(size_t size) { return size == 0 ? kMinimumBlock : size; }

// Fault injection: 0 is off; otherwise the allocations left before the
// first injected failure, counting this one.
long failure_countdown = 0;
bool failure_fired = false;

// The countdown stops at 1 instead of reaching 0, which would mean off. Set to 3, it lets two
// allocations pass (3 to 2, 2 to 1), then fails the third and all later ones.
bool inject_failure() {
  if (failure_countdown == 0) return false;
  if (failure_countdown > 1) {
    --failure_countdown;
    return false;
  }
  failure_fired = true;
  return true;
}

// Composed on the stack: the heap is what just ran out.
[[noreturn]] void memory_exhausted(const char* what, size_t size) {
  char message[96];
  std::snprintf(message, sizeof message, "Memory exhausted (%s for %zu bytes)", what, size);
  report_fatal_error(static_cast<const char*>(message));
}

unsigned char ascii_lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

void* local_alloc(size_t size) {
  if (inject_failure()) return nullptr;
  return std::malloc(block_size(size));
}

void* local_realloc(void* block, size_t size) {
  // Returning here charges the countdown once, inside local_alloc.
  if (!block) return local_alloc(size);
  if (inject_failure()) return nullptr;
  return std::realloc(block, block_size(size));
}

void local_free(void* block) {
  int saved = errno;
  errno = 0;
  std::free(block);
  errno = saved;
}

void* local_memcpy(void* destination, const void* source, size_t count) {
  if (count == 0) return destination;
  return std::memmove(destination, source, count);
}

// A count of 0 still yields a block to be freed, so null means only that memory was short.
void* local_memdup(const void* source, size_t count) {
  void* copy = local_alloc(count);
  if (copy && count) std::memcpy(copy, source, count);
  return copy;
}

int local_memcmp(const void* a, const void* b, size_t count) {
  if (count == 0) return 0;
  return std::memcmp(a, b, count);
}

// Bytes compare as unsigned after folding to lower case, so "Z" sorts after "[" (122 against 91),
// though its raw code 90 is lower. The folding covers only A to Z and ignores the locale. A NUL in
// both texts ends the comparison as equal.
int local_strnicmp(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char ca = ascii_lower(static_cast<unsigned char>(a[i]));
    unsigned char cb = ascii_lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

void* local_memset(void* block, int byte, size_t count) {
  if (count == 0) return block;
  return std::memset(block, byte, count);
}

const void* local_memchr(const void* block, int byte, size_t count) {
  if (count == 0) return nullptr;
  return std::memchr(block, byte, count);
}

void* local_memchr(void* block, int byte, size_t count) {
  // The cast back is sound because the caller's block was not const.
  return const_cast<void*>(local_memchr(static_cast<const void*>(block), byte, count));
}

char* local_strdup(const char* text) {
  if (!text) return nullptr;
  return static_cast<char*>(local_memdup(text, std::strlen(text) + 1));
}

void* emalloc(size_t size) {
  void* block = std::malloc(block_size(size));
  if (!block) memory_exhausted("request", size);
  return block;
}

void* erealloc(void* block, size_t size) {
  if (!block) return emalloc(size);
  void* grown = std::realloc(block, block_size(size));
  if (!grown) memory_exhausted("grow-request", size);
  return grown;
}

char* strsave(const char* text) {
  if (!text) return nullptr;
  size_t size = std::strlen(text) + 1;
  return static_cast<char*>(std::memcpy(emalloc(size), text, size));
}

const char* nvlocal_version() { return "@(#)libnvlocal 1.20"; }

void set_local_alloc_failure(long nth) {
  // A negative count switches injection off, as 0 does.
  failure_countdown = nth < 0 ? 0 : nth;
  failure_fired = false;
}

bool local_alloc_failure_fired() { return failure_fired; }
