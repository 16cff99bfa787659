// ExtIdMapping: the rules lookup's reading of the external-identifier map
// ("extid.map"): public and system identifiers to rules file names.
//
// File: one mapping a line, three strings: public-identifier pattern,
// system-identifier pattern, result template.  A string is quoted with "'"
// or '"' (ending at the same mark) or bare (ending at a blank, a tab or a
// line end).  A pattern "~" matches only a missing identifier, "!" any
// identifier (also a missing one); an empty template stands for the whole
// system-identifier match.  Blank lines and lines starting with "#" are
// skipped; after the third string only blanks, tabs and a "#" comment may
// follow.  Line ends LF, CR LF or CR.
//
// Invariants:
//  - the map is read once (`load` after a load does nothing); a bad line is
//    reported in one alert naming its line, and it and every later line are
//    ignored while the entries before it stay in force;
//  - patterns match case-insensitively and only as a whole identifier;
//  - a candidate is never longer than 255 characters.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RegExp;

class ExtIdMapping {
 public:
  // Reasons of the first error of a read (0: none).
  enum class ReadError : int { None = 0, MissingPublic, MissingSystem, MissingResult, ExtraCharacters };
  static constexpr std::size_t kResultLimit = 256;  // results this long or longer are dropped
  static constexpr std::size_t kEntryLimit = 0xFFFF;

  ExtIdMapping();
  ~ExtIdMapping();
  ExtIdMapping(const ExtIdMapping&) = delete;
  ExtIdMapping& operator=(const ExtIdMapping&) = delete;

  // Reads the file once; a file that cannot be opened is reported and
  // leaves the map empty.
  void load(const char* fileName);
  // Reads map text as if from `fileName` (for the reports); for load and
  // for tests.
  void loadText(const std::string& text, const char* fileName);

  bool loaded() const { return loaded_; }
  std::size_t count() const { return entries_.size(); }
  ReadError error() const { return error_; }
  int errorLine() const { return errorLine_; }
  const std::string& fileName() const { return fileName_; }

  // The candidates for a pair of identifiers (null or empty: missing): the
  // results of the matching entries in file order, then the system
  // identifier itself once; then none.
  std::optional<std::string> firstCandidate(const char* systemId, const char* publicId);
  std::optional<std::string> nextCandidate(const char* systemId, const char* publicId);

  static const char* reasonText(ReadError error);

 private:
  struct Entry;
  class LineReader;

  std::optional<std::string> match(Entry& entry, const char* systemId, const char* publicId);
  void addEntry(const std::string& publicPattern, const std::string& systemPattern, const std::string& result);
  void reportError();

  bool loaded_ = false;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::size_t cursor_ = 0;  // next entry to try; count()+1 once the system identifier was answered
  ReadError error_ = ReadError::None;
  int errorLine_ = 0;
  std::string fileName_;
};
