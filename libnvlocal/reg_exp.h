// The object form of the regular-expression engine, for find and replace,
// the HTML loader and the rules lookup.
//
// Same syntax and program as regexp.h, plus: case-insensitive matching
// (ASCII letters), a literal-text mode, multi-line anchors, whole-word
// matching through a WordTokenizer, backward search, and errors kept in the
// object with their offset in the pattern.
//
// Invariants:
//  - The program, when present, was compiled from pattern() under the
//    current pattern_syntax, literal_anchors and multi_line options: a
//    search after one of them changed compiles the pattern again.
//  - After a successful match() the program's group pointers describe the
//    match in the text searched; they are cleared after compiling and after
//    substitute().
//  - errorMessage() is null or a static text describing the last failure.
#pragma once

#include <memory>
#include <string>

#include "libnvlocal/regexp_program.h"

class WordTokenizer;

class RegExp {
 public:
  // Options at their defaults, then setPattern(pattern, 1); an out-of-memory
  // failure while compiling is held for the creator's checkpoint.
  explicit RegExp(const char* pattern);
  ~RegExp();
  RegExp(const RegExp&) = delete;
  RegExp& operator=(const RegExp&) = delete;

  // Clears the error, keeps a copy of the pattern and compiles it.  Answers
  // first_group plus the number of groups, or 0 when there is no pattern or
  // it did not compile (errorMessage() says why).  Out of memory raises.
  int setPattern(const char* pattern, int first_group);

  // Searches the text; on success gives the match's offsets (both 0 on
  // failure).  The flags say whether the text's start may match "^" and its
  // end "$".
  bool match(const char* text, long* start, long* end, bool start_is_line_start,
             bool end_is_line_end);

  // The template expanded for the last match: a backslash and a digit d give
  // group d.  Plain resolves escapes; not plain keeps them (backslashes in
  // inserted text doubled, a group that did not take part left as written).
  // With no program or with pattern syntax off, the template itself.
  std::string substitute(const char* tmpl, bool plain);

  // Offsets of group n of the last match in the text searched; false when
  // the group did not take part.
  bool groupSpan(int n, long* start, long* end) const;

  const char* errorMessage() const { return error_; }
  long errorPosition() const { return error_position_; }
  const char* pattern() const { return has_pattern_ ? pattern_.c_str() : nullptr; }
  bool hasQuantifier() const { return has_quantifier_; }
  const RegexpProgram* program() const { return program_.get(); }

  // Options, set directly by callers between construction and use.
  bool backward = false;          // find the last match instead of the first
  bool ignore_case = true;        // ASCII letters match in either case
  bool pattern_syntax = true;     // false: the pattern is literal text
  bool literal_anchors = true;    // literal text keeps "^", "$" and "\"
  bool multi_line = false;        // "^"/"$" also at line ends inside the text
  const WordTokenizer* words = nullptr;  // whole words when set

 private:
  int compile();
  bool compiledOptionsCurrent() const;
  bool searchBackward(class RegexpMatcher& matcher);
  void setError(const char* message, long position);

  int first_group_ = 1;
  const char* error_ = nullptr;
  long error_position_ = 0;
  std::string pattern_;
  bool has_pattern_ = false;
  std::unique_ptr<RegexpProgram> program_;
  bool has_quantifier_ = false;
  const char* last_text_ = nullptr;
  // The options the program was compiled under.
  bool compiled_syntax_ = true;
  bool compiled_anchors_ = true;
  bool compiled_multi_line_ = false;
};

// In place: removes each backslash and keeps the character after it, drops
// a backslash-digit pair entirely, and stops at a final lone backslash.
void unescape_pattern_text(char* text);

// The template with a backslash and 0 standing for the whole text (whose
// backslashes are doubled): ".*" matched against the text, then
// substitute(template, false).
std::string expand_replacement(const char* tmpl, const char* text);
