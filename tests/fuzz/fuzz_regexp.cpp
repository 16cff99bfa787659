// Pattern compile and match in both regular-expression forms.  Input: the
// pattern, a NUL byte, the subject; the first byte also selects options.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libnvlocal/reg_exp.h"
#include "libnvlocal/regexp.h"
#include "libnvlocal/regexp_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  unsigned options = data[0];
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = input.find('\0');
  std::string pattern = input.substr(0, split);
  std::string subject = split == std::string::npos ? std::string() : input.substr(split + 1);
  subject = subject.c_str();  // up to the next NUL
  // Backtracking is exponential for some patterns and closures count the
  // rest of the text: bound both so that each input stays fast.
  if (subject.size() > 2048) subject.resize(2048);
  regexp_set_step_limit(100000);

  if (auto program = regexp_compile(pattern.c_str())) {
    if (regexp_execute(program.get(), subject.c_str())) {
      std::string out;
      regsub(program.get(), "<&\\1\\9\\\\>", out);
    }
  }

  RegExp re(nullptr);
  re.ignore_case = options & 1;
  re.pattern_syntax = !(options & 2);
  re.literal_anchors = !(options & 4);
  re.multi_line = options & 8;
  re.backward = options & 16;
  if (re.setPattern(pattern.c_str(), 1 + (options >> 6)) != 0) {
    long start, end;
    if (re.match(subject.c_str(), &start, &end, options & 32, !(options & 128))) {
      re.substitute("\\0\\1x\\", options & 64);
    }
  }
  std::string copy = pattern;
  unescape_pattern_text(copy.data());
  return 0;
}
