/*
 * Replaces a file by way of a temporary one beside it. The constructor creates the temporary file
 * and wraps it in a stream for the caller to write to; commit then flushes, syncs, sets the
 * permissions and renames, in that order. temp_path_ is non-empty just while there is a temporary
 * file to remove, and discard relies on that.
 */
#include "libnvlocal/safe_file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"

namespace {

// "<folder>/.<name>.XXXXXX" beside the target.
std::string temp_template(const std::string& target) {
  // "dir/a.txt" gives "dir/.a.txt.XXXXXX", and "a.txt" gives ".a.txt.XXXXXX" in the current
  // folder.
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

// The permission bits the new file gets: the old file's, else those a
// plainly created file would get under the process umask.
mode_t target_mode(const std::string& target) {
  struct stat info;
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A target that is a symbolic link is replaced where the link points, so
// the link stays a link.
std::string resolved_target(const std::string& target) {
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char* real = ::realpath(target.c_str(), nullptr);
  if (!real) return target;
  std::string path(real);
  std::free(real);
  return path;
}

void raise_file_error(int operation, const std::string& name, int saved_errno) {
  errno = saved_errno;
  raise_failure(new FileError(operation, name.c_str(), FileError::NoReason));
}

}  // namespace

SafeFileReplace::SafeFileReplace(const char* target, int mode) : target_(target ? target : "") {
  std::string pattern = temp_template(resolved_target(target_));
  // mkstemp writes the chosen name over the X characters, so it needs a writable, terminated
  // buffer.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    raise_file_error(FileError::OpenWrite, target_, errno);
    return;
  }
  temp_path_ = path.data();
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    // close and unlink may change errno, so the cause is saved first.
    int saved = errno;
    ::close(fd);
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
    raise_file_error(FileError::OpenWrite, target_, saved);
    return;
  }
  stream_ = std::make_unique<FileStream>(file, target_.c_str(), mode);
}

SafeFileReplace::~SafeFileReplace() {
  if (!committed_) discard();
}

void SafeFileReplace::discard() {
  stream_.reset();
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

void SafeFileReplace::commit() {
  if (!stream_) {
    raise_file_error(FileError::Write, target_, EBADF);
    return;
  }
  std::string destination = resolved_target(target_);
  std::FILE* file = stream_->file();
  // The checks stop at the first failure, and all come before the rename, so incomplete data never
  // takes the target's place.
  bool written = std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0 &&
                 ::fchmod(::fileno(file), target_mode(destination)) == 0;
  int saved = errno;
  stream_.reset();
  if (!written || ::rename(temp_path_.c_str(), destination.c_str()) != 0) {
    // If writing failed, saved already holds the cause; only a failed rename sets it anew.
    if (written) saved = errno;
    discard();
    raise_file_error(FileError::Write, target_, saved);
    return;
  }
  committed_ = true;
  temp_path_.clear();
}
