/*
 * Moves description files between disk and memory and reports trouble as a FileProblem instead of
 * a raised failure. Reading loads the bytes, lets locate_entry find the entry, and checks the
 * rights last, so a wrong file is reported as invalid even when it is also read-only. Writing
 * expects the complete text, as compose_file builds it from the entry that reading returned.
 */
#include "features/descriptions/description_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/safe_file_replace.h"

namespace descriptions {

const char* const kChooseAnotherFile = "Please choose another file.";

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's bytes; none on a short read.  A file that does not open
// reads as empty: it is a new file.
std::optional<std::string> read_bytes(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  // This also covers a file that exists but may not be read; replaceable asks for read access too,
  // so such a file ends as NotWritable and is not taken for a new one.
  if (!file) return std::string();
  std::string bytes;
  char block[8192];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

// "a.htm" gives ".", "/a.htm" gives "/", and "/docs/a.htm" gives "/docs".
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Replacing the file needs its folder writable (the temporary file goes
// there) and, when it exists, the file itself: a read-only file is not
// silently replaced.  Judged by the effective rights.
bool replaceable(const std::string& path) {
  // Creating or renaming a file in a folder takes search permission as well as write permission.
  if (::faccessat(AT_FDCWD, folder_of(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

}  // namespace

const char* problem_text(FileProblem problem) {
  switch (problem) {
    case FileProblem::None:
      return "";
    case FileProblem::Invalid:
      return "Invalid description file.";
    case FileProblem::ReadFailed:
      return "An error occurred while reading the description file.";
    case FileProblem::NotWritable:
      return "The description file can not be opened for writing.";
    case FileProblem::WriteFailed:
      return "An error occurred while writing the description file.";
  }
  return "";
}

ReadOutcome read_description_file(const std::string& path, ObjectKind kind, std::string_view anchor) {
  if (path.empty()) return {FileProblem::NotWritable, std::nullopt};
  std::optional<std::string> bytes = read_bytes(path);
  if (!bytes) return {FileProblem::ReadFailed, std::nullopt};
  std::optional<LocatedEntry> entry = locate_entry(std::move(*bytes), kind, anchor);
  if (!entry) return {FileProblem::Invalid, std::nullopt};
  if (!replaceable(path)) return {FileProblem::NotWritable, std::nullopt};
  return {FileProblem::None, std::move(entry)};
}

FileProblem write_description_file(const std::string& path, const std::string& text) {
  FileProblem problem = FileProblem::None;
  catch_frame(
      [&] {
        // The problem is set ahead of each step that may raise, so whatever value stands when the
        // frame is left names the step that failed.
        problem = FileProblem::NotWritable;
        SafeFileReplace file(path.c_str(), ObjectStream::WriteBinary);
        if (!file.stream()) return;
        problem = FileProblem::WriteFailed;
        std::FILE* out = file.stream()->file();
        // Buffered bytes may fail only when flushed, for instance on a full disk, so the flush has
        // to succeed before the commit.
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) return;
        file.commit();
        problem = FileProblem::None;
      },
      [] { set_pending_failure(nullptr); });
  return problem;
}

}  // namespace descriptions
