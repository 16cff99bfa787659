/*
 * Wraps a compiled program with its pattern, options and last error, and turns the program's group
 * pointers into offsets or replacement text. setPattern() compiles at once; match() compiles again
 * when an option that shapes the program has changed, then hands the search to a RegexpMatcher.
 * The groups live in the program as pointers into the caller's text, so that text must outlive any
 * substitute() or groupSpan() call that follows. substitute() uses the match up, so offsets must
 * be fetched before it.
 */
#include "libnvlocal/reg_exp.h"

#include <cstring>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/regexp_compiler.h"
#include "libnvlocal/regexp_matcher.h"
#include "libnvlocal/text.h"

namespace {

// "?", "+" or "*" preceded by an even number of backslashes.
bool has_unescaped_quantifier(const char* pattern) {
  for (const char* q = compare_with_folded(pattern, "?+*"); q; q = compare_with_folded(q + 1, "?+*")) {
    int backslashes = 0;
    // In \* one backslash escapes the star; in \\* the two form an escaped backslash and the star
    // is a quantifier. A star inside a set also counts, which only sends searchBackward() down its
    // forward path.
    for (const char* p = q; p > pattern && p[-1] == '\\'; --p) ++backslashes;
    if (backslashes % 2 == 0) return true;
  }
  return false;
}

void append_doubling_backslashes(std::string& out, const char* start, const char* end) {
  for (const char* p = start; p < end; ++p) {
    if (*p == '\\') out.push_back('\\');
    out.push_back(*p);
  }
}

}  // namespace

RegExp::RegExp(const char* pattern) {
  catch_frame([&] { setPattern(pattern, 1); }, [] { hold_failure(); });
}

RegExp::~RegExp() = default;

void RegExp::setError(const char* message, long position) {
  error_ = message;
  error_position_ = position;
}

int RegExp::setPattern(const char* pattern, int first_group) {
  setError(nullptr, 0);
  program_.reset();
  last_text_ = nullptr;
  first_group_ = first_group;
  if (!pattern) {
    has_pattern_ = false;
    pattern_.clear();
    has_quantifier_ = false;
    setError("NULL argument", 0);
    return 0;
  }
  // A caller may pass pattern() back in, which points into pattern_ itself; the copy is then
  // skipped.
  if (!has_pattern_ || pattern != pattern_.c_str()) pattern_ = pattern;
  has_pattern_ = true;
  has_quantifier_ = has_unescaped_quantifier(pattern_.c_str());
  return compile();
}

// Compiles pattern_ under the current options; answers the group counter,
// or 0 with the error recorded.
int RegExp::compile() {
  program_.reset();
  RegexpCompileOptions options;
  options.object_form = true;
  options.pattern_syntax = pattern_syntax;
  options.literal_anchors = literal_anchors;
  options.multi_line = multi_line;
  options.first_group = first_group_;
  // The options are noted even if compiling fails, but match() also tests for a missing program,
  // so a bad pattern is compiled, and its error recorded, on each attempt.
  compiled_syntax_ = pattern_syntax;
  compiled_anchors_ = literal_anchors;
  compiled_multi_line_ = multi_line;
  RegexpCompileResult result = compile_regexp(pattern_.c_str(), options);
  if (!result.program) {
    setError(result.error, result.error_position);
    return 0;
  }
  program_ = std::move(result.program);
  program_->clearMatch();
  return result.group_counter;
}

bool RegExp::compiledOptionsCurrent() const {
  return compiled_syntax_ == pattern_syntax && compiled_anchors_ == literal_anchors &&
         compiled_multi_line_ == multi_line;
}

bool RegExp::match(const char* text, long* start, long* end, bool start_is_line_start,
                   bool end_is_line_end) {
  *start = *end = 0;
  // Cleared first so that groupSpan() answers false after any failed search.
  last_text_ = nullptr;
  // A failed match leaves no groups behind that point into an older text.
  if (program_) program_->clearMatch();
  if (has_pattern_ && (!program_ || !compiledOptionsCurrent())) {
    setError(nullptr, 0);
    if (!compile()) return false;
  }
  RegexpMatchOptions options;
  options.object_form = true;
  options.ignore_case = ignore_case;
  options.multi_line = multi_line;
  options.start_is_line_start = start_is_line_start;
  options.end_is_line_end = end_is_line_end;
  options.words = words;
  RegexpMatcher matcher(program_.get(), text, options);
  if (!matcher.valid()) {
    setError(matcher.error(), 0);
    return false;
  }
  // mayMatch() can rule the text out before a search starts. An error met while searching is
  // recorded apart from the result, since both it and a plain miss answer false.
  bool found = matcher.mayMatch() && (backward ? searchBackward(matcher) : matcher.searchFrom(text));
  if (matcher.error()) setError(matcher.error(), 0);
  if (!found) return false;
  last_text_ = text;
  *start = program_->start[0] - text;
  *end = program_->end[0] - text;
  return true;
}

// The last match: with quantifiers the matches are found forwards and the
// last one is matched again; without, candidates are tried from the end.
bool RegExp::searchBackward(RegexpMatcher& matcher) {
  const char* text = matcher.text();
  const char* text_end = text + std::strlen(text);
  if (has_quantifier_) {
    const char* last = nullptr;
    // For a+ in "aabaa" the matches start at 0 and 3, and the search from 5 fails, so last is 3.
    // An empty match moves on by one character, or the loop would stay in place.
    for (const char* from = text; from <= text_end && matcher.searchFrom(from);) {
      last = program_->start[0];
      from = program_->end[0] > last ? program_->end[0] : last + 1;
    }
    // Matching again at the last start sets the group pointers for that match after the later
    // search failed.
    return last && matcher.tryAt(last);
  }
  // An anchored program can match only at the start, so walking back from the end would be wasted.
  if (program_->anchored) return matcher.searchFrom(text);
  unsigned char first = program_->first_char;
  for (const char* p = text_end;; --p) {
    // A zero first_char means that no first character is known, so each position is tried,
    // including the empty one at the end of the text.
    bool candidate = !first || (p < text_end && (static_cast<unsigned char>(*p) == first ||
                                                 (ignore_case && regexp_detail::other_case(
                                                      static_cast<unsigned char>(*p)) == first)));
    if (candidate && matcher.tryAt(p)) return true;
    if (matcher.error() || p == text) return false;
  }
}

std::string RegExp::substitute(const char* tmpl, bool plain) {
  if (!tmpl) return std::string();
  if (!program_ || !pattern_syntax) return tmpl;
  std::string out;
  for (const char* s = tmpl; *s;) {
    char c = *s++;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A lone backslash at the end of the template is dropped in both modes.
    if (*s == '\0') break;
    char d = *s++;
    if (d < '0' || d > '9') {
      // With plain off, \n stays \n for a later unescape; with plain on it becomes n.
      if (!plain) out.push_back('\\');
      out.push_back(d);
      continue;
    }
    const char* start = program_->start[d - '0'];
    const char* end = program_->end[d - '0'];
    if (start && end && end >= start) {
      // A group holding a\b is inserted as a\\b when not plain, so that unescape_pattern_text()
      // gives the original text back.
      if (plain) out.append(start, end);
      else append_doubling_backslashes(out, start, end);
    } else if (!plain) {
      out.push_back('\\');
      out.push_back(d);
    }
  }
  // The groups serve one expansion; a second call without a new match() finds them unset.
  program_->clearMatch();
  last_text_ = nullptr;
  return out;
}

bool RegExp::groupSpan(int n, long* start, long* end) const {
  *start = *end = 0;
  if (!program_ || !last_text_ || n < 0 || n >= regexp_detail::kGroupSlots) return false;
  if (!program_->start[n] || !program_->end[n]) return false;
  *start = program_->start[n] - last_text_;
  *end = program_->end[n] - last_text_;
  return true;
}

void unescape_pattern_text(char* text) {
  char* out = text;
  // The write position can never pass the read position, so the text shrinks within its own
  // buffer.
  for (const char* in = text; *in; ++in) {
    if (*in != '\\') {
      *out++ = *in;
      continue;
    }
    if (in[1] == '\0') break;
    ++in;
    if (*in >= '0' && *in <= '9') continue;
    *out++ = *in;
  }
  *out = '\0';
}

std::string expand_replacement(const char* tmpl, const char* text) {
  // Group 0 is the span matched by .* here. Null text or a failed match gives the template
  // unchanged, and a null template gives an empty string.
  RegExp whole(".*");
  long start, end;
  if (!text || !whole.match(text, &start, &end, true, true)) return tmpl ? tmpl : "";
  return whole.substitute(tmpl, false);
}
