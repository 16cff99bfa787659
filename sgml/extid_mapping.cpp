/*
 * Reads a mapping file with three strings to an entry and offers result names for a pair of
 * identifiers, one candidate at a time. Loading happens once per object: the text is split into
 * strings, patterns are compiled, and the first malformed entry stops the reading while earlier
 * entries stay. A lookup starts with firstCandidate, which resets a cursor kept in the object, and
 * goes on with nextCandidate, so two lookups on one object cannot be interleaved. After the
 * entries, the system identifier itself is the last candidate.
 */
#include "sgml/extid_mapping.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/reg_exp.h"
#include "libnvlocal/regexp_matcher.h"

namespace {

// None, written "~", accepts only a missing identifier. Any, written "!", accepts every identifier
// and a missing one too.
enum class PatternKind { Regexp, None, Any };

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_missing(const char* id) { return !id || !*id; }

bool has_group_reference(const std::string& text) {
  // The bound leaves room for the digit, so a backslash at the very end is not taken for a
  // reference.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\\' && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
  return false;
}

// A search that would visit more nodes than this fails: a map's pattern
// that backtracks without end ("(.+)+x", say) must not hang the lookup of
// every document's rules, and no sensible one comes near it on an
// identifier.
constexpr long kPatternSteps = 1000000;

// The search finds the leftmost match; only one covering the whole
// identifier counts.
bool matches_whole(RegExp& pattern, const char* id) {
  long start = 0, end = 0;
  // The limit object is declared before the search and lives until the function returns, so it
  // covers the whole match.
  RegexpStepLimit bounded(kPatternSteps);
  if (!pattern.match(id, &start, &end, true, true)) return false;
  // For the identifier "abc", a match of just "b" runs from 1 to 2 and is refused, since only 0 to
  // 3 covers it all.
  return start == 0 && end == static_cast<long>(std::strlen(id));
}

}  // namespace

// A pattern pointer is set only when its kind is Regexp, so the kind must be checked before the
// pointer is used.
struct ExtIdMapping::Entry {
  PatternKind publicKind = PatternKind::Regexp;
  PatternKind systemKind = PatternKind::Regexp;
  std::unique_ptr<RegExp> publicPattern;
  std::unique_ptr<RegExp> systemPattern;
  std::string result;
};

// Reads the strings of the map text, counting line ends.
class ExtIdMapping::LineReader {
 public:
  // Only the pointer is kept: the text must end in NUL and outlive the reader.
  explicit LineReader(const char* text) : p_(text) {}
  int line() const { return line_; }
  bool atEnd() const { return *p_ == '\0'; }

  void skipBlanks() {
    while (is_blank(*p_)) ++p_;
  }
  bool atLineEnd() const { return is_line_end(*p_); }
  bool atComment() const { return *p_ == '#'; }
  void consumeLineEnd() {
    // Steps over the CR of a CR LF pair so that the pair adds one to the line count, not two.
    if (*p_ == '\r' && p_[1] == '\n') ++p_;
    if (is_line_end(*p_)) {
      ++p_;
      ++line_;
    }
  }
  void skipLine() {
    while (*p_ && !is_line_end(*p_)) ++p_;
    consumeLineEnd();
  }
  // One string; false when a quoted one meets a line end or the end.  A
  // string that is still missing at a line end is read from the next line.
  bool readString(std::string& out, bool first) {
    skipBlanks();
    // Only the second and third strings may move to the next line, and only over one line end. An
    // entry can thus have its public pattern on one line and the other two strings on the next.
    if (!first && atLineEnd()) {
      consumeLineEnd();
      skipBlanks();
    }
    out.clear();
    char quote = *p_;
    if (quote == '"' || quote == '\'') {
      const char* start = ++p_;
      while (*p_ && !is_line_end(*p_) && *p_ != quote) ++p_;
      // The reader stops at the line end without consuming it, so line() still gives the line of
      // the unclosed quote for the error message.
      if (*p_ != quote) return false;
      out.assign(start, p_);
      ++p_;
      return true;
    }
    const char* start = p_;
    while (*p_ && !is_blank(*p_) && !is_line_end(*p_)) ++p_;
    out.assign(start, p_);
    return true;
  }
  // After the third string: blanks, a comment, a line end or the end.
  bool finishLine() {
    skipBlanks();
    // The "#" starts a comment only after the third string has ended. In an unquoted "c#d" it is
    // part of the string.
    if (*p_ == '#') {
      skipLine();
      return true;
    }
    if (atEnd()) return true;
    if (!atLineEnd()) return false;
    consumeLineEnd();
    return true;
  }

 private:
  const char* p_;
  int line_ = 1;
};

ExtIdMapping::ExtIdMapping() = default;
// Defined here because destroying the entries needs the complete Entry type, which this file
// defines.
ExtIdMapping::~ExtIdMapping() = default;

void ExtIdMapping::load(const char* fileName) {
  // A null or empty name returns without setting loaded_, so a later call with a real name can
  // still load.
  if (loaded_ || !fileName || !*fileName) return;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    fileName_ = fileName;
    FileError failure(FileError::OpenRead, fileName, FileError::NoReason);
    failure.report(false);
    // A file that cannot be opened counts as loaded too, so the alert appears once and later calls
    // do not try again.
    loaded_ = true;
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  loadText(text, fileName);
}

void ExtIdMapping::loadText(const std::string& text, const char* fileName) {
  if (loaded_) return;
  loaded_ = true;
  fileName_ = fileName ? fileName : "";
  LineReader reader(text.c_str());
  static constexpr ReadError kMissing[3] = {ReadError::MissingPublic, ReadError::MissingSystem,
                                            ReadError::MissingResult};
  while (!reader.atEnd()) {
    reader.skipBlanks();
    if (reader.atEnd()) break;
    if (reader.atLineEnd() || reader.atComment()) {
      reader.skipLine();
      continue;
    }
    std::string strings[3];
    ReadError error = ReadError::None;
    // The loop stops at the first string that fails, and its position selects the error: k = 1
    // gives MissingSystem.
    for (int k = 0; k < 3 && error == ReadError::None; ++k)
      if (!reader.readString(strings[k], k == 0)) error = kMissing[k];
    if (error == ReadError::None && !reader.finishLine()) error = ReadError::ExtraCharacters;
    if (error != ReadError::None) {
      error_ = error;
      errorLine_ = reader.line();
      reportError();
      return;
    }
    addEntry(strings[0], strings[1], strings[2]);
  }
}

void ExtIdMapping::addEntry(const std::string& publicPattern, const std::string& systemPattern,
                            const std::string& result) {
  // Entries beyond the limit are dropped without a message, while the rest of the text is still
  // read and checked.
  if (entries_.size() >= kEntryLimit) return;
  auto entry = std::make_unique<Entry>();
  // Returns false only for a pattern that does not compile. For "~" and "!" it sets the kind and
  // leaves the pattern pointer null.
  auto pattern = [](const std::string& text, PatternKind& kind, std::unique_ptr<RegExp>& regexp) {
    if (text == "~") kind = PatternKind::None;
    else if (text == "!") kind = PatternKind::Any;
    if (kind != PatternKind::Regexp) return true;
    regexp = std::make_unique<RegExp>(text.c_str());
    // The options are set before program() is asked for, since that call shows whether the pattern
    // compiles. Letter case is ignored in both identifiers.
    regexp->ignore_case = true;
    regexp->pattern_syntax = true;
    regexp->literal_anchors = true;
    return regexp->program() != nullptr;
  };
  // A pattern that does not compile could never match: the entry is dropped.
  if (!pattern(publicPattern, entry->publicKind, entry->publicPattern)) return;
  if (!pattern(systemPattern, entry->systemKind, entry->systemPattern)) return;
  // With a system pattern, an empty result stands for the whole matched system identifier.
  entry->result = result.empty() ? "\\0" : result;
  entries_.push_back(std::move(entry));
}

const char* ExtIdMapping::reasonText(ReadError error) {
  switch (error) {
    case ReadError::None: return "";
    case ReadError::MissingPublic: return "Missing public identifier string";
    case ReadError::MissingSystem: return "Missing system identifier string";
    case ReadError::MissingResult: return "Missing result string";
    case ReadError::ExtraCharacters: return "Extra characters at the end of the line";
  }
  return "";
}

void ExtIdMapping::reportError() {
  std::string first = format_message_string("Error reading the external identifier mapping file %1$s.",
                                            {fileName_.c_str()});
  std::string second = format_message_string("%1$s on line %2$d.\n", {reasonText(error_), errorLine_});
  // The array holds bare pointers and ends with null, so both strings must stay alive until the
  // alert has been shown.
  const char* lines[] = {first.c_str(), second.c_str(), "All mappings on lines following the error will be ignored.",
                         nullptr};
  show_error_alert(lines);
}

// Both identifiers must be accepted, the public one first. Only the system pattern supplies text
// for the result.
std::optional<std::string> ExtIdMapping::match(Entry& entry, const char* systemId, const char* publicId) {
  switch (entry.publicKind) {
    case PatternKind::Any: break;
    case PatternKind::None:
      if (!is_missing(publicId)) return std::nullopt;
      break;
    case PatternKind::Regexp:
      if (is_missing(publicId) || !matches_whole(*entry.publicPattern, publicId)) return std::nullopt;
      break;
  }
  std::string result;
  switch (entry.systemKind) {
    case PatternKind::Any: result = entry.result; break;
    case PatternKind::None:
      // Group references are filled from a system identifier match. With no system identifier
      // there is nothing to fill them, so such an entry does not apply.
      if (!is_missing(systemId) || has_group_reference(entry.result)) return std::nullopt;
      result = entry.result;
      break;
    case PatternKind::Regexp:
      if (is_missing(systemId) || !matches_whole(*entry.systemPattern, systemId)) return std::nullopt;
      // Must follow matches_whole on the same pattern object, whose match supplies the groups.
      // With result "\0" and identifier "a.dtd" the answer is "a.dtd".
      result = entry.systemPattern->substitute(entry.result.c_str(), true);
      break;
  }
  // An empty or overlong result counts as no match, so the search moves on to the next entry.
  if (result.size() >= kResultLimit || result.empty()) return std::nullopt;
  return result;
}

std::optional<std::string> ExtIdMapping::firstCandidate(const char* systemId, const char* publicId) {
  cursor_ = 0;
  return nextCandidate(systemId, publicId);
}

// Pass the same identifiers as to firstCandidate, since only the position is remembered between
// calls.
std::optional<std::string> ExtIdMapping::nextCandidate(const char* systemId, const char* publicId) {
  while (cursor_ < entries_.size()) {
    // The cursor moves before the entry is tried, so the next call resumes after the entry that
    // answered.
    auto answer = match(*entries_[cursor_++], systemId, publicId);
    if (answer) return answer;
  }
  if (cursor_ == entries_.size()) {
    // Moving one past the size makes the fallback a single offer. With two entries, the second
    // matching, the cursor is 2 after the first answer; the next call sets it to 3 and returns the
    // system identifier, and the call after that finds nothing.
    ++cursor_;
    if (!is_missing(systemId) && std::strlen(systemId) < kResultLimit) return std::string(systemId);
  }
  return std::nullopt;
}
