/*
 * Reads a file whole, block by block, into one string, telling a missing file from an unreadable
 * one by errno.
 */
#include "platform/file_text.h"

#include <cerrno>
#include <cstdio>

namespace win {

std::optional<std::string> read_file_text(const char* path, bool* failed) {
  if (failed) *failed = false;
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    if (failed) *failed = !path || errno != ENOENT;
    return std::nullopt;
  }
  std::string text;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  // fread ends the loop alike at the end of the file and on an error.
  bool read = !std::ferror(file);
  std::fclose(file);
  if (!read) {
    if (failed) *failed = true;
    return std::nullopt;
  }
  return text;
}

}  // namespace win
