// FileStream: the ObjectStream on a file.
//
// Every failed open, read, write or seek becomes a FileError raised through
// the catch frames.  A failed open is postponed (held) so that construction
// completes; the creator's checkpoint (raise_if_null, reraise_held_failure)
// delivers it.  Such a stream has no file: its transfers do nothing and
// destroying it is safe.
//
// Reading past the end of the file is no failure: the values not read are
// filled with zero bytes (readers rely on this, e.g. a text missing its
// NUL ends at the end of the file); size() and remaining() let a format
// reader check a stored size against the file before trusting it.
//
// Text modes (odd modes) translate line ends on single-byte transfers, so
// that the system sees one carriage return per line end:
//   reading: CR LF and a lone LF give CR (a lone CR stays CR);
//   writing: each CR and each LF gives CR LF on disk.
// Writes translate into a temporary copy; the caller's bytes never change.
// Files are always opened in binary; the translation is ours.
#pragma once

#include <cstdio>
#include <string>

#include "libnvlocal/object_stream.h"

class FileStream : public ObjectStream {
 public:
  // Opens the file in `mode` (ObjectStream::Mode); see the header comment
  // for a failed open.
  FileStream(const char* file_name, int mode);
  // Adopts an open standard-library stream; it is closed with this stream.
  FileStream(std::FILE* file, const char* display_name, int mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  std::FILE* file() const { return file_; }
  // Writes buffered data to the file; a failure raises a write FileError.
  ObjectStream& flush() override;

  // The text and its NUL in one transfer.
  ObjectStream& putString(const char* text) override;
  ObjectStream& seek(int64_t position) override;
  ObjectStream& seekRelative(int64_t offset) override;
  ObjectStream& rewind() override;
  ObjectStream& seekEnd() override;
  int64_t tell() override;
  bool atEnd() override;
  int64_t size() override;
  const char* displayName() override;

 protected:
  bool readValue(ValueKind kind, void* stored) override;
  bool readValues(ValueKind kind, void* stored, uint32_t count) override;
  void writeValues(ValueKind kind, const void* stored, uint32_t count) override;

 private:
  bool translates(ValueKind kind) const { return isTextMode() && stored_width(kind) == 1; }
  size_t readBinary(unsigned char* to, size_t bytes);
  size_t readText(unsigned char* to, size_t bytes);
  void positionTo(int64_t offset, int whence);

  std::FILE* file_ = nullptr;
  bool has_name_ = false;
  std::string name_;
};

// Opens `path` as a binary file stream and checks its versioned header:
// the tag for `file_type`, a version within [minimum, maximum] and the
// `name` (the release text is not compared).  Answers the stream positioned
// after the header, owned by the caller, or null.  With raise_on_failure a
// file that cannot be opened raises its FileError and a wrong header the
// static FileFormatError; without it nothing is left pending.
FileStream* open_versioned_file(const char* path, const char* file_type, const char* release,
                                uint16_t minimum_version, uint16_t maximum_version,
                                const char* name, bool raise_on_failure);
