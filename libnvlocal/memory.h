// The memory and byte layer under the whole system.
//
// Two families of allocators hand out blocks the caller owns and releases
// with local_free:
//  - local_*: never report anything; null when memory is short.  Callers
//    test every result where it is made, as a rule with raise_if_null, so
//    that running out of memory becomes the out-of-memory failure.
//  - emalloc/erealloc/strsave: never answer null; exhaustion is a fatal
//    error (report_fatal_error) and the program ends with exit code 1.
// A request for 0 bytes gets 2, so a null result always means "no memory".
// local_free keeps errno, so a clean-up in a failure handler does not
// disturb the system error number a failure recorded.
#pragma once

#include <cstddef>

void* local_alloc(size_t size);
// A null block is allocated as by local_alloc; on failure the old block
// stays valid and null is answered.
void* local_realloc(void* block, size_t size);
void local_free(void* block);
// The areas may overlap.
void* local_memcpy(void* destination, const void* source, size_t count);
void* local_memdup(const void* source, size_t count);
int local_memcmp(const void* a, const void* b, size_t count);
// At most `count` characters, ASCII letters folded to one case.
int local_strnicmp(const char* a, const char* b, size_t count);
void* local_memset(void* block, int byte, size_t count);
const void* local_memchr(const void* block, int byte, size_t count);
void* local_memchr(void* block, int byte, size_t count);
// Null for a null text or when memory is short.
char* local_strdup(const char* text);

void* emalloc(size_t size);
void* erealloc(void* block, size_t size);
// A copy made with emalloc; null for a null text.
char* strsave(const char* text);

const char* nvlocal_version();

// Stress switch for fault-injection tests: the nth local_ allocation from
// now (1 = the next) and every one after it fails, until reset with 0.
// Answers whether an injected failure has fired since the last call.
void set_local_alloc_failure(long nth);
bool local_alloc_failure_fired();
