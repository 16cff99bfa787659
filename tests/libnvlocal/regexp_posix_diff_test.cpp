// Differential test: match positions of generated patterns against POSIX
// extended regular expressions, over the syntax both share (literals, ".",
// sets, groups, "|", "*", "+", "?", and "^"/"$" at the ends).
//
// Where the two may rightly differ:
//  - POSIX takes the longest of the leftmost matches; this engine backtracks
//    and takes the first that succeeds (alternatives in order, closures
//    greedy).  Both find a match at the same leftmost start, so start and
//    presence are always compared, the end only for patterns without "|"
//    and "?" whose closures apply to single characters, where the greedy
//    first success is the longest for every generated case.
//  - Quantified items that can match the empty text, nested quantifiers and
//    empty groups are errors here and unspecified in POSIX: not generated.
#include <gtest/gtest.h>
#include <regex.h>

#include <random>
#include <string>

#include "libnvlocal/regexp.h"

namespace {

struct Generated {
  std::string text;
  bool has_width = false;
  bool ends_comparable = true;
};

class PatternMaker {
 public:
  explicit PatternMaker(unsigned seed) : random_(seed) {}

  std::string pattern() {
    Generated g = alternation(0);
    ends_comparable_ = g.ends_comparable;
    std::string p = g.text;
    if (pick(5) == 0) p = "^" + p;
    if (pick(5) == 0) p += "$";
    return p;
  }
  bool endsComparable() const { return ends_comparable_; }

  std::string subject() {
    std::string s;
    for (int n = pick(12); n > 0; --n) s += "abcx"[pick(4)];
    return s;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % n); }

  Generated alternation(int depth) {
    Generated g = sequence(depth);
    if (depth < 2 && pick(4) == 0) {
      Generated other = sequence(depth);
      g.text += "|" + other.text;
      g.has_width = g.has_width && other.has_width;
      g.ends_comparable = false;
    }
    return g;
  }

  Generated sequence(int depth) {
    Generated g;
    for (int n = 1 + pick(3); n > 0; --n) {
      Generated p = piece(depth);
      g.text += p.text;
      g.has_width = g.has_width || p.has_width;
      g.ends_comparable = g.ends_comparable && p.ends_comparable;
    }
    return g;
  }

  Generated piece(int depth) {
    bool single = true;
    Generated g = atom(depth, &single);
    int q = pick(6);
    if (q == 0 && g.has_width) {
      g.text += "*";
      g.has_width = false;
      g.ends_comparable = g.ends_comparable && single;
    } else if (q == 1 && g.has_width) {
      g.text += "+";
      g.ends_comparable = g.ends_comparable && single;
    } else if (q == 2) {
      g.text += "?";
      g.has_width = false;
      g.ends_comparable = false;
    }
    return g;
  }

  Generated atom(int depth, bool* single) {
    Generated g;
    g.has_width = true;
    switch (depth < 2 ? pick(6) : pick(5)) {
      case 0: g.text = "."; break;
      case 1: g.text = pick(2) ? "[ab]" : "[^a]"; break;
      case 2: g.text = pick(2) ? "[a-c]" : "[bx]"; break;
      case 3:
      case 4: g.text = std::string(1, "abc"[pick(3)]); break;
      default: {
        Generated inner = alternation(depth + 1);
        g.text = "(" + inner.text + ")";
        g.has_width = inner.has_width;
        g.ends_comparable = inner.ends_comparable;
        *single = false;
        break;
      }
    }
    return g;
  }

  std::mt19937 random_;
  bool ends_comparable_ = true;
};

TEST(RegexpPosixDiffTest, AgreesWithPosixExtendedSyntax) {
  PatternMaker maker(20261214);
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    std::string pattern = maker.pattern();
    bool compare_ends = maker.endsComparable();
    auto program = regexp_compile(pattern.c_str());
    ASSERT_NE(program, nullptr) << pattern << ": " << regexp_error_message();
    regex_t posix;
    ASSERT_EQ(regcomp(&posix, pattern.c_str(), REG_EXTENDED), 0) << pattern;
    for (int j = 0; j < 8; ++j) {
      std::string subject = maker.subject();
      const char* text = subject.c_str();
      regmatch_t m[1];
      bool posix_found = regexec(&posix, text, 1, m, 0) == 0;
      bool found = regexp_execute(program.get(), text) == 1;
      ASSERT_EQ(found, posix_found) << pattern << " on \"" << subject << "\"";
      if (!found) continue;
      EXPECT_EQ(program->start[0] - text, m[0].rm_so) << pattern << " on \"" << subject << "\"";
      if (compare_ends) {
        EXPECT_EQ(program->end[0] - text, m[0].rm_eo) << pattern << " on \"" << subject << "\"";
      }
      ++compared;
    }
    regfree(&posix);
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
