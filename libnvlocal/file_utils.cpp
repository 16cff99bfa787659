/*
 * Tests, copies, removes and loads files, estimates the space left after a save, and judges from a
 * file's first bytes whether it holds markup. The two loaders have different contracts:
 * read_whole_file turns line ends into CR, raises its failures and returns a malloc block, while
 * load_file_text keeps the bytes as they are, reports failure by null alone and takes its block
 * from local_alloc. A caller must release each block by the matching function.
 */
#include "libnvlocal/file_utils.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/path_utils.h"

namespace {

constexpr size_t kSniffBytes = 1024;
constexpr long long kSaveReserve = 2048;
constexpr long long kFileSlack = 512;
constexpr size_t kLoadChunk = 4096;

// The tests run left to right, so stat sees neither a null nor an empty path. It follows symbolic
// links, so a link to a regular file counts as one.
bool status_of(const char* path, struct stat& status) {
  return path && *path && stat(path, &status) == 0;
}

// A file's size for the free-space estimate, or -1 when it is not an
// existing regular file.
long long estimated_size(const char* path) {
  struct stat status;
  if (!status_of(path, status) || !S_ISREG(status.st_mode)) return -1;
  // An empty file gives 512, so a real estimate cannot be mistaken for -1.
  return static_cast<long long>(status.st_size) + kFileSlack;
}

long long free_bytes(const char* path) {
  // The folder is asked about, not the file, because the file need not exist yet. A bare name
  // falls back to "." and a name directly under the root to "/".
  std::string folder = directory_part(path ? path : "");
  // One character, not a literal assigned to the string: GCC 12 at -O3
  // reports a false overlap (-Wrestrict) for the literal form.
  if (folder.empty()) folder.assign(1, path && is_dir_separator(path[0]) ? '/' : '.');
  struct statvfs info;
  if (statvfs(folder.c_str(), &info) != 0) return -1;
  // Counts the blocks open to ordinary users, in units of f_frsize; both are widened before the
  // product.
  return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

// Bytes from 128 on count as text. Tabs and line ends are control characters, so isspace has to
// admit them.
bool printable(unsigned char c) { return c >= 128 || std::isspace(c) || !std::iscntrl(c); }

bool has_doctype(const unsigned char* bytes, size_t count) {
  static constexpr char kDoctype[] = "<!DOCTYPE";
  constexpr size_t length = sizeof kDoctype - 1;
  // Written as a sum because count - length would wrap around for inputs shorter than nine bytes.
  // Only the input is raised to upper case, so kDoctype must stay in capitals.
  for (size_t i = 0; i + length <= count; ++i) {
    size_t k = 0;
    while (k < length && std::toupper(bytes[i + k]) == kDoctype[k]) ++k;
    if (k == length) return true;
  }
  return false;
}

// CR LF and LF become CR, as text reading gives them.
std::string to_cr_lines(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Skips the CR of a pair so that its LF alone yields the single CR: "a\r\nb\nc" becomes
    // "a\rb\rc".
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    text += raw[i] == '\n' ? '\r' : raw[i];
  }
  return text;
}

}  // namespace

bool file_readable(const char* path) { return path && access(path, R_OK) == 0; }
bool file_writable(const char* path) { return path && access(path, W_OK) == 0; }
bool file_exists_writable(const char* path) {
  return path && access(path, F_OK) == 0 && access(path, W_OK) == 0;
}
bool file_access_wx(const char* path) { return path && access(path, W_OK | X_OK) == 0; }

bool is_regular_file(const char* path) {
  struct stat status;
  return status_of(path, status) && S_ISREG(status.st_mode);
}

bool is_directory(const char* path) {
  struct stat status;
  return status_of(path, status) && S_ISDIR(status.st_mode);
}

// On POSIX std::remove also removes an empty directory.
bool erase_file(const char* path) { return path && std::remove(path) == 0; }
bool delete_file(const char* path) { return erase_file(path); }

bool duplicate_regular_file(const char* from, const char* to) {
  struct stat status;
  if (!status_of(from, status) || S_ISDIR(status.st_mode) || !to) return false;
  std::error_code error;
  bool copied = std::filesystem::copy_file(
      from, to, std::filesystem::copy_options::overwrite_existing, error);
  // Passes the reason on through errno, as the C file functions do.
  if (error) errno = error.value();
  return copied && !error;
}

bool copy_file(const char* from, const char* to) { return duplicate_regular_file(from, to); }

long long disk_space_after_save(long long byte_count, const char* path, const char* backup_path) {
  long long free = free_bytes(path);
  if (free < 0) return -1;
  long long need = byte_count + kSaveReserve;
  long long size = estimated_size(path);
  if (size >= 0) {
    // Without a backup the old file's space is counted as regained: saving 10000 bytes over 5000
    // needs 12048 - 5512 = 6536. With an existing backup of 3000 bytes the need is 12048 + 5512 -
    // 3512 = 14048.
    if (!backup_path) {
      need -= size;
    } else if (long long backup = estimated_size(backup_path); backup >= 0) {
      need += size - backup;
    }
  }
  // A negative need is not credited as extra space. The result itself may be negative, a
  // shortfall, so a true -1 is replaced to keep that value for "unknown".
  if (need > 0) free -= need;
  return free == -1 ? -kSaveReserve : free;
}

char* read_whole_file(const char* path) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    raise_failure(new FileError(FileError::OpenRead, path, FileError::NoReason));
    return nullptr;
  }
  std::string raw;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) raw.append(chunk, got);
  bool failed = std::ferror(file) != 0;
  // fclose may change errno, so the value from the failed read is kept and put back before the
  // failure is built.
  int saved_errno = errno;
  std::fclose(file);
  if (failed) {
    errno = saved_errno;
    raise_failure(new FileError(FileError::Read, path, FileError::NoReason));
    return nullptr;
  }
  std::string text = to_cr_lines(raw);
  // Two extra bytes for the two NULs that end the text.
  char* block = static_cast<char*>(std::malloc(text.size() + 2));
  raise_if_null(block);
  if (!block) return nullptr;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = block[text.size() + 1] = '\0';
  return block;
}

bool non_empty_string(const char* text) { return text && *text; }

std::FILE* open_file_if_named(const char* name, const char* mode) {
  if (!non_empty_string(name) || !non_empty_string(mode)) return nullptr;
  return std::fopen(name, mode);
}

// Read to the end rather than trusting the size reported before: the file
// may change while it is read, and devices and pipes report none.
char* load_file_text(const char* path) {
  std::FILE* file = open_file_if_named(path, "rb");
  if (!file) return nullptr;
  size_t capacity = kLoadChunk;
  size_t used = 0;
  char* block = static_cast<char*>(local_alloc(capacity));
  while (block) {
    // One byte is always kept for the final NUL: the first read asks for at most 4095 bytes, then
    // the block doubles to 8192. Growing must come before the read, since a request for zero bytes
    // returns 0 and would look like the end of the file.
    if (capacity - used == 1) {
      char* grown = static_cast<char*>(local_realloc(block, capacity * 2));
      if (!grown) {
        local_free(block);
        block = nullptr;
        break;
      }
      block = grown;
      capacity *= 2;
    }
    size_t got = std::fread(block + used, 1, capacity - 1 - used, file);
    used += got;
    if (got == 0) break;
  }
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // A read error discards what was read, so a partial text is not returned.
  if (block && failed) {
    local_free(block);
    block = nullptr;
  }
  if (block) block[used] = '\0';
  return block;
}

int classify_text(const unsigned char* bytes, size_t count) {
  if (count == 0) return 0;
  size_t printable_count = 0;
  for (size_t i = 0; i < count; ++i) printable_count += printable(bytes[i]);
  // The division rounds down, so 1023 printable bytes of 1024 give 99, and 100 means that every
  // byte is printable. From 95 to 99 only a doctype makes the text markup.
  size_t share = printable_count * 100 / count;
  if (share < 95) return 0;
  if (share < 100) return has_doctype(bytes, count) ? 2 : 0;
  size_t i = 0;
  while (i < count && (bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == ' '))
    ++i;
  // Text of nothing but blanks runs i up to count and is plain text, 1.
  return i < count && bytes[i] == '<' ? 2 : 1;
}

int sniff_markup_file(const char* path) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return -1;
  unsigned char bytes[kSniffBytes];
  size_t count = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // An empty file answers -1 like one that cannot be opened, so 0 means that bytes were read and
  // judged.
  return count == 0 ? -1 : classify_text(bytes, count);
}

bool is_windows4_or_later() { return true; }
bool is_win32s() { return false; }
