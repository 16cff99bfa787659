/*
 * Wraps the C stdio calls so that a failing one records its code as the last system failure and
 * answers null or -1. The bulk flag chooses which code a failed read leaves, and a failure ordered
 * by the stress switches takes the same path as a real one. The array and block readers are built
 * on the plain read and inherit both.
 */
#include "proofing/engine/engine_files.h"

#include "libnvlocal/le_word.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/fault_switches.h"

namespace {

int fail(int code) {
  prox_set_system_failure(code);
  return -1;
}

}  // namespace

std::FILE* prox_open_file(const char* path, int mode) {
  static const char* const kModes[] = {"rb", "r+b", "w+b"};
  std::FILE* file = nullptr;
  if (path && mode >= kProxOpenRead && mode <= kProxOpenCreate) file = std::fopen(path, kModes[mode]);
  if (!file) prox_set_system_failure(kProxOpenFailed);
  return file;
}

int prox_close_file(std::FILE* file) {
  if (!file) return 0;
  return std::fclose(file) == 0 ? 0 : fail(kProxCloseFailed);
}

int prox_read(void* buffer, std::size_t size, std::FILE* file) {
  // Taken before the read is tried, so the flag is cleared on failure too and cannot affect a
  // later operation.
  bool bulk = prox_take_bulk();
  if (!prox_fault_now(ProxFault::read) && std::fread(buffer, 1, size, file) == size) return 0;
  return fail(bulk ? kProxBulkReadFailed : kProxReadFailed);
}

int prox_write(const void* buffer, std::size_t size, std::FILE* file) {
  if (!prox_fault_now(ProxFault::write) && std::fwrite(buffer, 1, size, file) == size) return 0;
  return fail(kProxWriteFailed);
}

int prox_seek(std::FILE* file, long position) {
  if (!prox_fault_now(ProxFault::seek) && position >= 0 && std::fseek(file, position, SEEK_SET) == 0) return 0;
  return fail(kProxSeekFailed);
}

long prox_file_size(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || prox_fault_now(ProxFault::seek) || std::fseek(file, 0, SEEK_END) != 0) return fail(kProxSeekEndFailed);
  long size = std::ftell(file);
  if (size < 0) return fail(kProxSeekEndFailed);
  // The way back is a seek of its own: it uses up a second count of the seek switch, and its
  // failure leaves '7' rather than '9'.
  if (prox_seek(file, here) != 0) return -1;
  return size;
}

int prox_read_u16(std::uint16_t* array, std::size_t count, std::FILE* file) {
  unsigned char bytes[256];
  while (count > 0) {
    // 300 values are read in batches of 128, 128 and 44.
    std::size_t n = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
    if (prox_read(bytes, 2 * n, file) != 0) return -1;
    for (std::size_t i = 0; i < n; ++i) array[i] = load_le16(bytes + 2 * i);
    array += n;
    count -= n;
  }
  return 0;
}

unsigned char* prox_read_block(std::size_t size, std::FILE* file) {
  bool bulk = prox_take_bulk();
  if (bulk) prox_mark_bulk();
  auto block = static_cast<unsigned char*>(prox_alloc(size));
  if (!block) return nullptr;
  // The allocation has consumed the flag, so it is set again for the read.
  if (bulk) prox_mark_bulk();
  if (prox_read(block, size, file) != 0) {
    prox_free(block);
    return nullptr;
  }
  return block;
}
