/*
 * Loads an environment into one block of bytes plus a table of pointers into it, so the lists stay
 * valid only until the environment is freed. The header and sizes are checked before anything is
 * allocated, and the strings are checked before they are published through the lists. The path
 * version only opens and closes the file around the stream version.
 */
#include "proofing/engine/detection_environment.h"

#include <cstdint>

#include "proofing/engine/engine_files.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"

namespace {

// Callers pass null while nothing has been allocated. `*out` was cleared on entry and stays null.
int fail(DetectionEnvironment* environment, int code) {
  free_detection_environment(environment);
  return prox_set_error(code, kModDetect);
}

// The sizes say how many bytes follow them; a file holding fewer is
// damaged.
bool block_fits(std::FILE* file, std::size_t block_size, int* code) {
  long size = prox_file_size(file);
  if (size < 0) {
    *code = kProxSystemFailure;
    return false;
  }
  // 4 + 24 = 28 bytes come before the block, so a block of 40 needs a file of at least 68. Extra
  // bytes at the end are accepted.
  std::size_t before = kEnvHeaderSize + 2 * kEnvSizesCount;
  *code = kProxWrongType;
  // The first comparison keeps the unsigned subtraction from wrapping on a file shorter than 28
  // bytes.
  return static_cast<std::size_t>(size) >= before && static_cast<std::size_t>(size) - before >= block_size;
}

}  // namespace

int read_detection_environment(const char* path, int language, DetectionEnvironment** out) {
  *out = nullptr;
  std::FILE* file = prox_open_file(path, kProxOpenRead);
  if (!file) return prox_set_error(kProxSystemFailure, kModDetect);
  int status = read_detection_environment_from(file, language, out);
  prox_close_file(file);
  return status;
}

int read_detection_environment_from(std::FILE* file, int language, DetectionEnvironment** out) {
  *out = nullptr;
  unsigned char header[kEnvHeaderSize];
  if (prox_read(header, sizeof header, file) != 0) return fail(nullptr, kProxSystemFailure);
  if (int code = check_env_header(header, language)) return fail(nullptr, code);
  std::uint16_t sizes[kEnvSizesCount];
  if (prox_read_u16(sizes, kEnvSizesCount, file) != 0) return fail(nullptr, kProxSystemFailure);
  std::size_t block_size = env_block_size(sizes);
  int code = 0;
  if (!block_fits(file, block_size, &code)) return fail(nullptr, code);

  auto environment = static_cast<DetectionEnvironment*>(prox_alloc(sizeof(DetectionEnvironment)));
  if (!environment) return fail(nullptr, kProxSystemFailure);
  environment->language = header[1];
  environment->block = prox_read_block(block_size, file);
  if (!environment->block) return fail(environment, kProxSystemFailure);
  std::size_t count = env_entry_count(sizes);
  environment->entries = static_cast<const unsigned char**>(prox_alloc(sizeof(unsigned char*) * count));
  if (!environment->entries) return fail(environment, kProxSystemFailure);
  // Also fills the entry table, which the loop below depends on.
  if (int bad = check_env_block(sizes, environment->block, block_size, environment->entries))
    return fail(environment, bad);

  // The lists lie back to back in the table: counts of 3, 0 and 2 start them at entries 0, 3 and
  // 3.
  const unsigned char* const* next = environment->entries;
  for (int list = 0; list < kEnvListCount; ++list) {
    environment->counts[list] = sizes[2 * list];
    environment->lists[list] = next;
    next += sizes[2 * list];
  }
  environment->decimal_separator = environment->block[block_size - 2];
  environment->group_separator = environment->block[block_size - 1];
  *out = environment;
  return 0;
}

void free_detection_environment(DetectionEnvironment* environment) {
  if (!environment) return;
  // Every entry points into this block, so no list may be used after this.
  prox_free(environment->block);
  prox_free(environment->entries);
  prox_free(environment);
}
