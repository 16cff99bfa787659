/*
 * Carries ObjectStream transfers onto a C stdio stream, translating line ends where asked, and
 * opens files whose header must match a type, version range and name. Value transfers meet in
 * readValues and writeValues, which pick the plain or the translated path by mode and element
 * width. Failed stdio transfers and seeks go through raise_stream_error. A constructor whose open
 * fails holds its failure instead, so the creator must call reraise_held_failure afterwards, as
 * open_versioned_file does inside its catch frame.
 */
#include "libnvlocal/file_stream.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace {

// fopen modes by ObjectStream::Mode; text modes open in binary as well.
constexpr const char* kOpenModes[] = {"rb", "rb", "wb", "wb", "r+b", "r+b", "w+b", "w+b"};

// Relies on the Mode values running in the order read, write, update, the same order as
// kOpenModes.
int open_operation(int mode) {
  if (mode <= ObjectStream::ReadText) return FileError::OpenRead;
  if (mode <= ObjectStream::WriteText) return FileError::OpenWrite;
  return FileError::OpenReadWrite;
}

// Largest block handed to one standard-library call.
constexpr size_t kBlockBytes = 32767;

// Uses the non-throwing new so that running out of memory while reporting a failure still raises
// something: the shared out-of-memory failure.
void raise_stream_error(int operation, ObjectStream& stream) {
  AppFail* failure = new (std::nothrow) FileError(operation, stream, FileError::NoReason);
  raise_failure(failure ? failure : &out_of_memory_failure());
}

}  // namespace

FileStream::FileStream(const char* file_name, int mode) : ObjectStream(mode) {
  if (file_name) {
    has_name_ = true;
    name_ = file_name;
  }
  // The range test comes before the table lookup. A null name or a mode outside the range leaves
  // file_ null and takes the same path as a failed fopen.
  if (mode >= 0 && mode <= CreateUpdateText && file_name)
    file_ = std::fopen(file_name, kOpenModes[mode]);
  if (file_) return;
  static_file_error().refill(open_operation(mode), displayName(), FileError::NoReason);
  // The raise ends in this local frame, whose handler only holds the failure, so control returns
  // normally from the constructor.
  catch_frame([] { raise_failure(&static_file_error()); }, [] { hold_failure(); });
}

FileStream::FileStream(std::FILE* file, const char* display_name, int mode)
    : ObjectStream(mode), file_(file) {
  if (display_name) {
    has_name_ = true;
    name_ = display_name;
  }
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

ObjectStream& FileStream::flush() {
  if (file_ && std::fflush(file_) != 0) raise_stream_error(FileError::Write, *this);
  return *this;
}

const char* FileStream::displayName() {
  // Tests the flag and not the text, so an empty name that was given is still used. The pointer
  // belongs to the stream and ends with it.
  if (has_name_) return name_.c_str();
  if (file_ == stdin) return "Standard Input";
  if (file_ == stdout) return "Standard Output";
  if (file_ == stderr) return "Standard Error";
  return "";
}

size_t FileStream::readBinary(unsigned char* to, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    // A request for 40000 bytes becomes one call for 32767 and one for 7233. A short chunk ends
    // the loop, and readValues asks ferror whether it was the end or an error.
    size_t chunk = bytes - done < kBlockBytes ? bytes - done : kBlockBytes;
    size_t got = std::fread(to + done, 1, chunk, file_);
    done += got;
    if (got < chunk) break;
  }
  return done;
}

// The count is of translated bytes: asking for 3 from "A", CR, LF, "B" takes four bytes from the
// file.
size_t FileStream::readText(unsigned char* to, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    int c = std::getc(file_);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(file_);
      // Only a LF belongs to the CR just read; another byte goes back for the next turn, so CR CR
      // LF gives two line ends.
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
    } else if (c == '\n') {
      c = '\r';
    }
    to[done++] = static_cast<unsigned char>(c);
  }
  return done;
}

bool FileStream::readValue(ValueKind kind, void* stored) { return readValues(kind, stored, 1); }

bool FileStream::readValues(ValueKind kind, void* stored, uint32_t count) {
  if (!file_) return false;
  auto to = static_cast<unsigned char*>(stored);
  size_t bytes = static_cast<size_t>(count) * stored_width(kind);
  size_t got = translates(kind) ? readText(to, bytes) : readBinary(to, bytes);
  // Whole elements only: a partial last element reads as zeros too.
  got -= got % stored_width(kind);
  // With 4-byte elements and 10 bytes read, got is now 8, and everything from byte 8 on is zeroed.
  // The error flag is read before clearerr wipes it, and the fill comes before the raise, so the
  // caller's storage is filled even then.
  if (got < bytes) {
    bool failed = std::ferror(file_) != 0;
    std::clearerr(file_);
    std::memset(to + got, 0, bytes - got);
    if (failed) raise_stream_error(FileError::Read, *this);
  }
  return true;
}

void FileStream::writeValues(ValueKind kind, const void* stored, uint32_t count) {
  if (!file_) return;
  auto from = static_cast<const unsigned char*>(stored);
  size_t bytes = static_cast<size_t>(count) * stored_width(kind);
  std::string translated;
  if (translates(kind)) {
    // Room for about one line end in sixteen bytes; the string grows by itself when there are
    // more.
    translated.reserve(bytes + bytes / 16 + 2);
    for (size_t i = 0; i < bytes; ++i) {
      if (from[i] == '\r' || from[i] == '\n')
        translated += "\r\n";
      else
        translated += static_cast<char>(from[i]);
    }
    from = reinterpret_cast<const unsigned char*>(translated.data());
    // The short-write test below must compare with the translated length, which is larger than the
    // original whenever a line end occurred.
    bytes = translated.size();
  }
  if (std::fwrite(from, 1, bytes, file_) < bytes) raise_stream_error(FileError::Write, *this);
}

ObjectStream& FileStream::putString(const char* text) {
  if (!text) text = "";
  writeValues(ValueKind::Char, text, static_cast<uint32_t>(std::strlen(text)) + 1);
  return *this;
}

void FileStream::positionTo(int64_t offset, int whence) {
  // Unlike a transfer, a seek on a stream without a file raises.
  if (!file_ || fseeko(file_, static_cast<off_t>(offset), whence) != 0)
    raise_stream_error(FileError::Seek, *this);
}

ObjectStream& FileStream::seek(int64_t position) {
  positionTo(position, SEEK_SET);
  return *this;
}

ObjectStream& FileStream::seekRelative(int64_t offset) {
  positionTo(offset, SEEK_CUR);
  return *this;
}

ObjectStream& FileStream::rewind() {
  positionTo(0, SEEK_SET);
  return *this;
}

ObjectStream& FileStream::seekEnd() {
  positionTo(0, SEEK_END);
  return *this;
}

int64_t FileStream::tell() { return file_ ? static_cast<int64_t>(ftello(file_)) : 0; }

bool FileStream::atEnd() {
  if (!file_) return true;
  // stdio reports the end only after a read has failed, so one byte is tried and pushed back.
  // Clearing the flags keeps this probe from affecting later calls; a read error also counts as
  // the end here.
  int c = std::getc(file_);
  if (c == EOF) {
    std::clearerr(file_);
    return true;
  }
  std::ungetc(c, file_);
  return false;
}

int64_t FileStream::size() {
  if (!file_) return 0;
  off_t here = ftello(file_);
  // Position is checked first, so a stream that cannot seek, such as a pipe, answers -1 without
  // being moved.
  if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(file_);
  fseeko(file_, here, SEEK_SET);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

namespace {

// Raises the static format failure, or settles quietly.
void refuse_header(bool raise_on_failure, const char* path, int problem, const char* expected,
                   const char* found) {
  if (!raise_on_failure) return;
  static_file_format_error().refill(FileError::Read, path, problem, expected, found);
  raise_failure(&static_file_format_error());
}

}  // namespace

FileStream* open_versioned_file(const char* path, const char* file_type, const char* release,
                                uint16_t minimum_version, uint16_t maximum_version,
                                const char* name, bool raise_on_failure) {
  if (!path) return nullptr;
  FileStream* stream = nullptr;
  // Shared by both catch frames. Resetting the pointer after the delete is what the later null
  // tests depend on.
  auto handler = [&] {
    delete stream;
    stream = nullptr;
    if (!raise_on_failure) set_pending_failure(nullptr);
  };
  bool opened = catch_frame(
      [&] {
        stream = new (std::nothrow) FileStream(path, ObjectStream::ReadBinary);
        raise_if_null(stream);
        // Delivers an open failure held by the constructor while the handler can still delete the
        // stream.
        reraise_held_failure();
      },
      handler);
  if (!opened || !stream) return nullptr;

  char expected[128];
  // Used only in the failure report; the checks below compare the arguments themselves. It shows
  // the upper version limit, for example "R//3//N".
  std::snprintf(expected, sizeof expected, "%s//%d//%s", release ? release : "",
                static_cast<int>(maximum_version), name ? name : "");
  char release_read[ObjectStream::kHeaderTextLimit + 1] = "";
  char name_read[ObjectStream::kHeaderTextLimit + 1] = "";
  short version_read = 0;
  const char* found = nullptr;
  bool recognised = false;
  bool read = catch_frame(
      [&] {
        recognised = stream->readHeader(file_type, release_read, &version_read, name_read, &found);
      },
      handler);
  if (!read || !stream) return nullptr;

  if (!recognised) {
    // Deleted first because refuse_header may raise and not return here.
    delete stream;
    refuse_header(raise_on_failure, path,
                  found ? FileFormatError::BadVersionSpecification
                        : FileFormatError::WrongTypeOfFile,
                  expected, found);
    return nullptr;
  }
  // The header yields a signed short, so version 40000 arrives as -25536; the cast restores it
  // before the range test.
  auto version = static_cast<uint16_t>(version_read);
  if (version < minimum_version || version > maximum_version ||
      std::strcmp(name_read, name ? name : "") != 0) {
    delete stream;
    refuse_header(raise_on_failure, path, FileFormatError::WrongFileType, expected, found);
    return nullptr;
  }
  return stream;
}
