// SafeFileReplace: writes a file so that a failed write never damages the
// file it replaces.
//
// The data goes to a new temporary file in the target's folder (same file
// system, so the final rename is atomic); commit flushes it to the disk,
// gives it the old file's permission bits (or the default ones for a new
// file) and renames it over the target.  Until commit succeeds the target
// is untouched; the destructor removes a temporary file that was not
// committed.  A target that is a symbolic link is replaced at the file it
// points to, so the link stays.  Every failure raises a FileError naming the target.
#pragma once

#include <memory>
#include <string>

class FileStream;

class SafeFileReplace {
 public:
  // Creates the temporary file; a failure raises FileError (open for
  // writing), and with no frame armed the object is left without a stream.
  // The stream writes in `mode` (binary, or text: CR LF line ends).
  explicit SafeFileReplace(const char* target, int mode = 2);
  ~SafeFileReplace();
  SafeFileReplace(const SafeFileReplace&) = delete;
  SafeFileReplace& operator=(const SafeFileReplace&) = delete;

  // The stream on the temporary file (null when creation failed);
  // its display name is the target's path.
  FileStream* stream() const { return stream_.get(); }
  const std::string& temporaryPath() const { return temp_path_; }
  // Moves the written file into place; raises FileError on failure (the
  // temporary file is then removed and the target left as it was).
  void commit();

 private:
  void discard();

  std::string target_;
  std::string temp_path_;
  std::unique_ptr<FileStream> stream_;
  bool committed_ = false;
};
