// The parser's external-identifier map: public and system identifiers to
// file names, read from a text file of regular-expression patterns, and
// the reading of external files along the search paths.
//
// Map file: one entry per line of three columns separated by blanks or
// tabs: public-identifier pattern, system-identifier pattern, file
// pattern.  A column is quoted ("..." or '...', quotes not kept), a bare
// word, or "~" (no pattern; in the third column the text "~").  Blank
// lines and lines whose first non-blank character is "#" are skipped.
// The file pattern takes "&" (the whole system-identifier match) and a
// backslash with a digit (a group of it).
//
// Invariants:
//  - The map is read at most once per parse (`free` clears the loaded
//    flag; the parser reset calls it).  A map that cannot be opened leaves
//    mapping disabled for the parse: system identifiers are file names.
//  - A format error (error 197) leaves the entries read before it.
//  - Every file is opened read-only; only regular files are read, so a
//    name from a document cannot make the parser read a device or a pipe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/regexp_program.h"

// File kinds of `openExternalFile`: which search path applies.
namespace external_file {
inline constexpr int kEntity = 1;
inline constexpr int kRules = 2;
inline constexpr int kNotation = 3;
}  // namespace external_file

class ExternalIdMap {
 public:
  struct Entry {
    std::unique_ptr<RegexpProgram> publicPattern;  // null: matches no public identifier
    std::unique_ptr<RegexpProgram> systemPattern;  // null: matches no system identifier
    std::string filePattern;
  };

  // Reads the map once per parse (search paths once per process).
  void load();
  // Reads map text (as from the file at `path`, for messages); false after
  // a format error.
  bool loadText(const std::string& text, const std::string& path);
  // Frees the entries and clears the loaded flag.
  void free();
  bool loaded() const { return loaded_; }
  bool enabled() const { return enabled_; }
  const std::vector<Entry>& entries() const { return entries_; }

  // The file name for an identifier pair (either may be null or empty):
  // the first matching entry's pattern, else the system identifier.  The
  // answer stays valid until the next call.
  const char* map(const char* publicId, const char* systemId);

  // The search path list for a file kind ("" for an unknown kind).
  std::string searchPath(int kind);
  // Reads a whole external file found along the kind's search path;
  // 0 and a null text when it cannot be found, opened or read.  The text is
  // std::malloc'd, NUL-terminated and the caller's.
  long readFile(int kind, char** text, const char* fileName);

  // Settings are read again at the next load (tests change them).
  void forgetSettings() { pathsRead_ = false; }

 private:
  void readSettings();
  bool parseEntries(const std::string& text);
  bool mapError(const std::string& message);

  bool loaded_ = false;
  bool enabled_ = false;
  bool pathsRead_ = false;
  int line_ = 0;
  std::string path_;
  std::string entityPath_;
  std::string rulesPath_;
  std::string notationPath_;
  std::vector<Entry> entries_;
  std::string answer_;
};

ExternalIdMap& external_id_map();

// Reads a whole regular file read-only; false when it cannot.
bool readWholeFile(const char* path, std::string& out);
// The same onto the end of `out` (left as it was when the file cannot be read).
bool appendWholeFile(const char* path, std::string& out);
