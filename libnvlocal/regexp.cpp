/*
 * Thin procedural layer over the shared compiler and matcher, run with their default options.
 * Failures go into one static message that success does not clear. A caller runs regexp_compile(),
 * then regexp_execute() to fill the group pointers, then regsub() while the text still lives.
 */
#include "libnvlocal/regexp.h"

#include "libnvlocal/regexp_compiler.h"
#include "libnvlocal/regexp_matcher.h"

namespace {
const char* last_error = nullptr;
}

void regexp_error(const char* message) { last_error = message; }

const char* regexp_error_message() { return last_error; }

std::unique_ptr<RegexpProgram> regexp_compile(const char* pattern) {
  RegexpCompileResult result = compile_regexp(pattern, RegexpCompileOptions{});
  if (!result.program) regexp_error(result.error);
  return std::move(result.program);
}

int regexp_execute(RegexpProgram* program, const char* text) {
  RegexpMatcher matcher(program, text, RegexpMatchOptions{});
  if (!matcher.valid()) {
    regexp_error(matcher.error());
    return 0;
  }
  bool found = matcher.mayMatch() && matcher.searchFrom(text);
  // The result is 0 both for no match and for an error, so a caller that must tell them apart
  // clears the message beforehand.
  if (matcher.error()) regexp_error(matcher.error());
  return found ? 1 : 0;
}

namespace {

// Group n's text, or false with the error set when the match is damaged.
bool append_group(const RegexpProgram& program, int n, std::string& out) {
  const char* start = program.start[n];
  const char* end = program.end[n];
  // A group that is unset or empty adds nothing and still counts as success.
  if (!start || !end || end <= start) return true;
  out.append(start, end);
  // A match cannot include the text's terminator, so a zero as the last byte copied means the text
  // changed after the match.
  if (out.back() == '\0') {
    regexp_error("damaged match string");
    return false;
  }
  return true;
}

}  // namespace

bool regsub(const RegexpProgram* program, const char* source, std::string& destination) {
  destination.clear();
  if (!program || !source) {
    regexp_error("NULL parm to regsub");
    return false;
  }
  if (program->code.empty() || program->code[0] != regexp_detail::kMagic) {
    regexp_error("damaged regexp fed to regsub");
    return false;
  }
  for (const char* s = source; *s != '\0';) {
    char c = *s++;
    int group = -1;
    if (c == '&') group = 0;
    else if (c == '\\' && *s >= '0' && *s <= '9') group = *s++ - '0';
    if (group >= 0) {
      if (!append_group(*program, group, destination)) return false;
      continue;
    }
    // \& gives a plain &, while \x keeps its backslash because only a backslash or & is unescaped
    // here.
    if (c == '\\' && (*s == '\\' || *s == '&')) c = *s++;
    destination.push_back(c);
  }
  return true;
}
