#include "tools/esis/document_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sgml/external_id_map.h"

namespace {
// Below this a copy costs less than setting up a mapping.
constexpr std::size_t kMapFrom = 64 << 10;
}  // namespace

DocumentText::~DocumentText() {
  if (mapping_) ::munmap(mapping_, mappingSize_);
}

bool DocumentText::load(const std::string& declaration, const char* path) {
  // A regular file of some size is mapped; anything else is read (and
  // refused there when it is no regular file).
  if (int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
    struct stat info {};
    bool mapped = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                  static_cast<std::size_t>(info.st_size) >= kMapFrom &&
                  map(declaration, fd, static_cast<std::size_t>(info.st_size));
    ::close(fd);
    if (mapped) return true;
  }
  copy_ = declaration;
  if (!appendWholeFile(path, copy_)) return false;
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

bool DocumentText::map(const std::string& declaration, int fd, std::size_t length) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t lead = (declaration.size() + page - 1) / page * page;
  const std::size_t total = lead + length;
  // Room for both, then the file over the part after the declaration's pages.
  void* room = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return false;
  char* base = static_cast<char*>(room);
  void* file = ::mmap(base + lead, length, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
  if (file == MAP_FAILED) {
    ::munmap(room, total);
    return false;
  }
  std::memcpy(base + lead - declaration.size(), declaration.data(), declaration.size());
  mapping_ = room;
  mappingSize_ = total;
  data_ = base + lead - declaration.size();
  size_ = declaration.size() + length;
  return true;
}
