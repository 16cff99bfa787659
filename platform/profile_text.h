// The text of an ini file, read and edited line by line.
//
// An ini file is a sequence of lines: "[section]" headers, "key=value"
// entries, and everything else (blank lines, ";" comments, lines this
// reader does not understand, entries before the first header).  Section
// and key names are trimmed of blanks and compare without case; values are
// trimmed and lose one pair of enclosing quotes (' or ").
//
// Invariants:
//  - text() answers the text the object was made from, byte for byte,
//    until an edit.  An edit replaces, inserts or removes whole lines, so
//    every other line (comments and lines not understood included) stays
//    as it was, with its own line end.
//  - A section may appear in several blocks: lookups see them in order as
//    one section and the first entry of a key wins; removals take every
//    block, or every entry of the key, so nothing removed is found again.
//  - What an edit writes reads back as the same entry: the writable*
//    predicates refuse names and values that would read otherwise (a line
//    end, "]" in a section name, "=" in a key).
//  - New lines end as the file's first line does (LF when it has none).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class ProfileText {
 public:
  explicit ProfileText(std::string_view text = {});

  // The value of the key, or nothing when the section has no such key.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Distinct names in order of first appearance, spelt as first written.
  std::vector<std::string> sectionNames() const;
  std::vector<std::string> keyNames(std::string_view section) const;

  static bool writableSection(std::string_view section);
  static bool writableKey(std::string_view key);
  static bool writableValue(std::string_view value);

  // Each answers whether the text changed; the arguments must be writable.
  // A new key goes after the section's last entry, a new section at the end.
  bool setValue(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  std::string text() const;

 private:
  enum class LineKind { Header, Entry, Other };
  struct Line {
    LineKind kind = LineKind::Other;
    std::string text;      // without its line end
    std::string end;       // "\r\n", "\n", "\r", or "" for a last line without one
    std::string name;      // Header: the section name; Entry: the key (trimmed)
    size_t value_at = 0;   // Entry: where the value starts in text (after "=")
  };

  static Line parseLine(std::string_view text, std::string_view end, bool in_section);
  // Index of the first entry of the key in the section, or npos.
  size_t findEntry(std::string_view section, std::string_view key) const;
  void insertLine(size_t at, std::string text);
  // Removes the lines `doomed` picks, visited in order; whether any went.
  template <class Doomed>
  bool removeLines(Doomed doomed);

  std::vector<Line> lines_;
  std::string newline_ = "\n";
};

}  // namespace win
