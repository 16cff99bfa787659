// Runs a RegexpProgram over a NUL-terminated text by backtracking, on a
// stack of its own rather than the machine's.
//
// A matcher lives for one search: it holds the text start, the options of
// the front end that made it and the first error met.  A successful try
// leaves the group pointers of the program describing the match; every try
// clears them first.
//
// Safety limits: the backtracking stack (pending choices and group marks)
// is bounded (kMaxDepth) so that a long text under a looping group cannot
// take unbounded memory; a try that reaches the bound fails with the error
// "regexp too deep".  An optional step limit
// (regexp_set_step_limit, none by default) bounds the work of one search,
// for fuzzing; reaching it fails with "regexp too slow".
#pragma once

#include <vector>

#include "libnvlocal/regexp_program.h"

class WordTokenizer;

struct RegexpMatchOptions {
  bool object_form = false;           // "NULL argument" instead of "NULL parameter"
  bool ignore_case = false;           // ASCII letters match in either case
  bool multi_line = false;            // "^"/"$" also at line ends inside the text
  bool start_is_line_start = true;    // the text's start may match "^"
  bool end_is_line_end = true;        // the text's end may match "$"
  const WordTokenizer* words = nullptr;  // whole words when set
};

class RegexpMatcher {
 public:
  static constexpr int kMaxDepth = 12000;

  RegexpMatcher(RegexpProgram* program, const char* text, const RegexpMatchOptions& options);

  // Checks the program and the text (null, magic byte); records the error.
  bool valid();
  // False when the program's must-contain text is absent from the text.
  bool mayMatch() const;
  // The leftmost match at or after `from`; false when there is none.
  bool searchFrom(const char* from);
  // Runs the program with the match starting exactly at pos.
  bool tryAt(const char* pos);
  // The next candidate start at or after `from` (first character known):
  // the next occurrence of the leading literal run; null when there is none.
  const char* nextCandidate(const char* from) const;

  const char* error() const { return error_; }
  const char* text() const { return text_; }

 private:
  // What the matcher must come back to: a choice with more to try, or a
  // group mark that a later success records.
  struct Frame {
    enum Kind : unsigned char { Group, Branch, Repeat };
    Kind kind;
    unsigned char next_char = 0;  // Repeat: the literal that must follow, or 0
    int node = 0;                 // Branch: the alternative tried; Repeat: the node after
    const char* save = nullptr;   // the input where the frame was made
    long count = 0;               // Repeat: the count tried
    long least = 0;               // Repeat: the fewest allowed
    const char** slot = nullptr;  // Group: the group pointer to record
  };
  enum class Run { Matched, Mismatch, Error };

  bool matchFrom(int node);
  Run advance(int& scan);
  bool resume(int& scan);
  bool push(const Frame& frame);
  int next(int node) const;
  long repeatCount(int node) const;
  bool lineStartAt(const char* pos) const;
  bool lineEndAt(const char* pos) const;
  bool same(unsigned char a, unsigned char b) const;
  bool inSet(const unsigned char* set, unsigned char c) const;
  bool literalAt(const unsigned char* run, const char* pos, long* length) const;
  bool fail(const char* message);

  RegexpProgram* program_;
  const unsigned char* code_ = nullptr;
  const char* text_;
  const char* input_ = nullptr;    // current position
  const char* attempt_ = nullptr;  // where the current try started
  const char* prefix_ = nullptr;   // the leading literal run, when known
  RegexpMatchOptions options_;
  const char* error_ = nullptr;
  long steps_ = 0;
  std::vector<Frame> frames_;
};

// Bounds the nodes one search may visit (0: no bound, the default).  For
// fuzzing and tests that feed patterns with exponential backtracking.
void regexp_set_step_limit(long steps);

// The step limit for the searches of its lifetime (for patterns read from
// outside data, which must not hang their reader); the one before after.
class RegexpStepLimit {
 public:
  explicit RegexpStepLimit(long steps);
  ~RegexpStepLimit();
  RegexpStepLimit(const RegexpStepLimit&) = delete;
  RegexpStepLimit& operator=(const RegexpStepLimit&) = delete;

 private:
  long saved_;
};

namespace regexp_detail {
// The other ASCII case of a letter, or the byte itself.
unsigned char other_case(unsigned char c);
// strchr/strstr that fold ASCII case when asked.
const char* find_char(const char* text, unsigned char c, bool ignore_case);
const char* find_text(const char* text, const char* run, bool ignore_case);
}  // namespace regexp_detail
