/*
 * Drives a regular-expression object through compiling, searching, group lookup and substitution,
 * mostly from tables with a fresh object per row. Options are set as public members, setPattern or
 * the constructor compiles, match searches and records groups, and groupSpan and substitute read
 * those groups until a failed match or a substitution clears them. Groups are positions inside the
 * searched text, so that text has to outlive the reads. A pattern that does not compile is
 * reported through errorMessage and errorPosition, and a search with it finds nothing.
 */
#include "libnvlocal/reg_exp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/word_tokenizer.h"

namespace {

// Words are runs of ASCII letters and digits.
class AlnumWords : public WordTokenizer {
 public:
  // The comparison with text comes first so that pos[-1] is not read in front of the buffer.
  bool isWordStartAt(const char* text, const char* pos) const override {
    return in(*pos) && (pos == text || !in(pos[-1]));
  }
  // pos is the word's last character, not the place after it: in "cat s" the end is the t at
  // offset 2. Testing *pos first also keeps pos[1] from being read past the terminator, because
  // in() refuses the NUL.
  bool isWordEndAt(const char*, const char* pos) const override {
    return in(*pos) && !in(pos[1]);
  }

 private:
  // std::isalnum is undefined for negative values other than EOF, so bytes above 127 need the cast
  // where char is signed.
  static bool in(char c) { return c && std::isalnum(static_cast<unsigned char>(c)); }
};

enum Flag : unsigned {
  kCase = 1,       // ignore_case off (it is on by default)
  kLiteral = 2,    // pattern syntax off
  kNoAnchors = 4,  // literal anchors off
  kMulti = 8,
  kWords = 16,
  kBack = 32,
  kNoBol = 64,     // the text's start is not a line start
  kNoEol = 128,    // the text's end is not a line end
};

struct Case {
  const char* pattern;
  unsigned flags;
  const char* text;
  long start, end;  // -1: no match
};

std::string describe(const Case& c) {
  return std::string(c.pattern) + " flags " + std::to_string(c.flags) + " in " + c.text;
}

TEST(RegExpTest, MatchesTable) {
  const Case cases[] = {
      // ignore case (default) and exact case
      {"abc", 0, "xABCx", 1, 4},
      {"abc", kCase, "xABCx", -1, -1},
      {"[a-c]+", 0, "xBaCx", 1, 4},
      {"[^a]", 0, "Ab", 1, 2},
      {"x*y", 0, "XXY", 0, 3},
      {"a*bcd", 0, "aaBCD", 0, 5},  // must-contain search ignores case too
      {"\xe9", 0, "\xc9\xe9", 1, 2},  // only ASCII letters fold
      // literal text
      {"a.c", kLiteral, "abc a.c", 4, 7},
      {"(a|b)*", kLiteral, "ab(a|b)*", 2, 8},
      {"^ab", kLiteral, "xab ab", -1, -1},
      {"ab$", kLiteral, "ab abx ab", 7, 9},
      {"a\\$b", kLiteral, "a$b", 0, 3},
      {"^ab", kLiteral | kNoAnchors, "x^ab", 1, 4},
      {"a\\b", kLiteral | kNoAnchors, "a\\b", 0, 3},
      // line flags and multi-line anchors
      {"^ab", 0, "ab", 0, 2},
      {"^ab", kNoBol, "ab", -1, -1},
      {"ab$", kNoEol, "ab", -1, -1},
      {"^ab", kMulti, "x\rab", 2, 4},
      {"^ab", kMulti, "x\nab", 2, 4},
      {"ab$", kMulti, "ab\rx", 0, 2},
      {"x^ab", kMulti, "x\rab", -1, -1},
      {"^ab", kMulti | kNoBol, "ab\rab", 3, 5},
      // whole words
      {"cat", kWords, "concat cat", 7, 10},
      {"cat", kWords, "cats cat", 5, 8},
      {"cat", kWords, "cats", -1, -1},
      {"c.t", kWords, "scat cot", 5, 8},
      {"(ab|a)", kWords, "ab a", 0, 2},
      {"a|ab", kWords, "ab", 0, 2},  // the first alternative ends inside a word
      // backward search
      {"b", kBack, "abcb", 3, 4},
      {"b+", kBack, "abbcbb", 4, 6},
      {"x", kBack, "abc", -1, -1},
      {"a.", kBack, "abacad", 4, 6},
      {"[0-9]", kBack, "1a2b", 2, 3},
      {"^a", kBack, "aba", 0, 1},
      {"a*", kBack, "baab", 4, 4},
      {"ab?", kBack, "abxa", 3, 4},
      {"B", kBack | kCase, "bBb", 1, 2},
      {"cat", kBack | kWords, "cat cats concat", 0, 3},
  };
  // Declared outside the loop because the objects below are given its address.
  AlnumWords words;
  for (const auto& c : cases) {
    RegExp re(nullptr);
    // These three options start out on, so their flag bits are negated: with flags 0 they stay
    // true.
    re.ignore_case = !(c.flags & kCase);
    re.pattern_syntax = !(c.flags & kLiteral);
    re.literal_anchors = !(c.flags & kNoAnchors);
    re.multi_line = c.flags & kMulti;
    // A backward search does not simply take the last possible start: "b+" in "abbcbb" gives 4 to
    // 6, the whole last run, not 5 to 6. "a*" in "baab" stops at once with the empty match at 4.
    re.backward = c.flags & kBack;
    if (c.flags & kWords) re.words = &words;
    // The second argument is the number given to the first group; a zero result means the pattern
    // did not compile.
    ASSERT_NE(re.setPattern(c.pattern, 1), 0) << describe(c) << ": " << re.errorMessage();
    // 99 occurs in no expected result, so the zeros checked below prove that a failed match writes
    // both outputs.
    long start = 99, end = 99;
    bool found = re.match(c.text, &start, &end, !(c.flags & kNoBol), !(c.flags & kNoEol));
    if (c.start < 0) {
      EXPECT_FALSE(found) << describe(c);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, 0);
      continue;
    }
    EXPECT_TRUE(found) << describe(c);
    EXPECT_EQ(start, c.start) << describe(c);
    EXPECT_EQ(end, c.end) << describe(c);
  }
}

struct ErrorCase {
  const char* pattern;
  const char* message;
  // Offset into the pattern. For "ab**" it is the second star, 3; for the unclosed "ab(c" it is
  // the length, 4; for too many groups it is just past the tenth parenthesis, 10.
  long position;
};

TEST(RegExpTest, CompileErrorsCarryTheirPosition) {
  const ErrorCase cases[] = {
      {"ab**", "nested ?*+", 3},
      {"*a", "?*+ follows nothing", 0},
      {"x(+)", "?*+ follows nothing", 2},
      {"(a*)*", "*+ operand could be empty", 4},
      {"ab(c", "unmatched ()", 4},
      {"a[bc", "unmatched []", 4},
      {"[z-a]", "invalid [] range", 3},
      {"abc\\", "trailing \\", 4},
      {"((((((((((a))))))))))", "too many ()", 10},
  };
  for (const auto& c : cases) {
    RegExp re(c.pattern);
    // The constructor has already tried this pattern but has no result to return, so it is
    // compiled again to see the zero.
    EXPECT_EQ(re.setPattern(c.pattern, 1), 0) << c.pattern;
    EXPECT_STREQ(re.errorMessage(), c.message) << c.pattern;
    EXPECT_EQ(re.errorPosition(), c.position) << c.pattern;
    long start, end;
    EXPECT_FALSE(re.match("abc", &start, &end, true, true));
  }
  RegExp none(nullptr);
  EXPECT_EQ(none.setPattern(nullptr, 1), 0);
  EXPECT_STREQ(none.errorMessage(), "NULL argument");
}

TEST(RegExpTest, ProgramSizeLimitIsPositionedAtTheEnd) {
  RegExp re(nullptr);
  // 32755 is the longest run of plain letters that fits. One more is refused, and the reported
  // position is then the pattern's length, 32756.
  std::string fits(32755, 'a');
  EXPECT_EQ(re.setPattern(fits.c_str(), 1), 1);
  std::string too_big(32756, 'a');
  EXPECT_EQ(re.setPattern(too_big.c_str(), 1), 0);
  EXPECT_STREQ(re.errorMessage(), "Pattern is too long");
  EXPECT_EQ(re.errorPosition(), 32756);
  // Literal text counts the same way.
  re.pattern_syntax = false;
  EXPECT_EQ(re.setPattern(too_big.c_str(), 1), 0);
  EXPECT_STREQ(re.errorMessage(), "Pattern is too long");
}

// setPattern returns the next free group number, or 0 on failure. Two groups from 5 take 5 and 6
// and return 7; five take 5 to 9 and return 10. A sixth would need number 10, and 9 is the highest
// there is.
TEST(RegExpTest, GroupCounterStartsAtTheFirstGroupNumber) {
  RegExp re(nullptr);
  EXPECT_EQ(re.setPattern("(a)(b)", 1), 3);
  EXPECT_EQ(re.setPattern("abc", 1), 1);
  EXPECT_EQ(re.setPattern("(a)(b)", 5), 7);
  EXPECT_EQ(re.setPattern("(a)(b)(c)(d)(e)", 5), 10);
  EXPECT_EQ(re.setPattern("(a)(b)(c)(d)(e)(f)", 5), 0);
  EXPECT_STREQ(re.errorMessage(), "too many ()");
}

TEST(RegExpTest, GroupsOfTheLastMatch) {
  RegExp re("a(b|c)*d");
  long start, end;
  ASSERT_TRUE(re.match("xabcbd", &start, &end, true, true));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 6);
  // The group runs three times, over b at 2, c at 3 and b at 4, and keeps only the last pass.
  ASSERT_TRUE(re.groupSpan(1, &start, &end));
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 5);
  EXPECT_FALSE(re.groupSpan(2, &start, &end));
}

// A failed search, whichever way it fails early, leaves no groups of an
// earlier match: they pointed into a text that may be gone.
TEST(RegExpTest, AFailedMatchLeavesNoGroupsOfTheOneBefore) {
  RegExp re("^a(b)");
  long start, end;
  // A named string keeps this text alive while groupSpan works out offsets in it.
  std::string first = "abx";
  ASSERT_TRUE(re.match(first.c_str(), &start, &end, true, true));
  ASSERT_TRUE(re.groupSpan(1, &start, &end));
  for (const char* text : {"ab", "xyz"}) {
    // "ab" would match but is denied its line start; "xyz" has one but lacks the a. The
    // std::string compares contents, where two char pointers would compare addresses.
    const bool lineStart = std::string(text) != "ab";  // "^" cannot match where no line starts
    EXPECT_FALSE(re.match(text, &start, &end, lineStart, true)) << text;
    EXPECT_FALSE(re.groupSpan(1, &start, &end)) << text;
    EXPECT_EQ(re.substitute("[\\1]", true), "[]") << text;
  }
}

// A backslash uses up the character after it, so an even number of them leaves the operator
// active: a\\* is an escaped backslash and a real star, while in a\\\? the third backslash escapes
// the question mark.
TEST(RegExpTest, HasQuantifierIgnoresEscapedOperators) {
  const std::pair<const char*, bool> cases[] = {
      {"abc", false}, {"ab*", true}, {"a\\*", false}, {"a\\\\*", true}, {"a\\\\\\?", false},
      {"a+b", true},
  };
  for (const auto& [pattern, expected] : cases) {
    RegExp re(pattern);
    EXPECT_EQ(re.hasQuantifier(), expected) << pattern;
  }
}

TEST(RegExpTest, ChangedCompileOptionsTakeEffectAtTheNextSearch) {
  RegExp re("a.c");
  long start, end;
  EXPECT_TRUE(re.match("abc", &start, &end, true, true));
  // No setPattern follows, so match itself has to notice the change and compile the stored pattern
  // again.
  re.pattern_syntax = false;
  EXPECT_FALSE(re.match("abc", &start, &end, true, true));
  EXPECT_TRUE(re.match("xa.c", &start, &end, true, true));
  EXPECT_EQ(start, 1);
}

struct SubCase {
  const char* pattern;
  const char* text;
  const char* tmpl;
  // When true, escapes are resolved: an unset group becomes nothing and \n becomes n. When false,
  // the output stays escaped: \2 and \n are kept as written, and a backslash in inserted text is
  // doubled.
  bool plain;
  const char* expected;
};

TEST(RegExpTest, Substitution) {
  const SubCase cases[] = {
      {"(a+)(b+)", "aabb", "\\2-\\1", true, "bb-aa"},
      {"(a+)(b+)", "aabb", "\\0&", true, "aabb&"},
      {"(a+)(x)?", "aa", "[\\2]", true, "[]"},
      {"(a+)(x)?", "aa", "[\\2]", false, "[\\2]"},
      {"(a+)", "aa", "\\n\\1", true, "naa"},
      {"(a+)", "aa", "\\n\\1", false, "\\naa"},
      {"(a+)", "aa", "x\\", true, "x"},
      {"(.+)", "a\\b", "<\\1>", false, "<a\\\\b>"},
      {"(.+)", "a\\b", "<\\1>", true, "<a\\b>"},
  };
  for (const auto& c : cases) {
    RegExp re(c.pattern);
    long start, end;
    ASSERT_TRUE(re.match(c.text, &start, &end, true, true)) << c.pattern;
    EXPECT_EQ(re.substitute(c.tmpl, c.plain), c.expected) << c.pattern << " " << c.tmpl;
    // The match pointers are cleared after substituting.
    EXPECT_FALSE(re.groupSpan(0, &start, &end));
  }
  RegExp literal("a.c");
  literal.pattern_syntax = false;
  long start, end;
  ASSERT_TRUE(literal.match("a.c", &start, &end, true, true));
  // With pattern syntax off the template is not interpreted either, so \0 is not replaced by the
  // match.
  EXPECT_EQ(literal.substitute("\\0x", true), "\\0x");
}

TEST(RegExpTest, UnescapePatternText) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\\.b", "a.b"}, {"a\\\\b", "a\\b"}, {"x\\1y", "xy"}, {"ab\\", "ab"}, {"", ""},
  };
  for (const auto& [in, expected] : cases) {
    // The text is edited in place, so the literal is copied first. The string's own size does not
    // follow the edit, which is why the check reads c_str() up to the new terminator.
    std::string text = in;
    unescape_pattern_text(text.data());
    EXPECT_STREQ(text.c_str(), expected) << in;
  }
}

TEST(RegExpTest, ExpandReplacement) {
  // Only \0 is replaced here, and backslashes in the inserted text are doubled; \t passes through
  // untouched.
  EXPECT_EQ(expand_replacement("<\\0>", "a\\b"), "<a\\\\b>");
  EXPECT_EQ(expand_replacement("\\0\\0", "xy"), "xyxy");
  EXPECT_EQ(expand_replacement("\\t", "xy"), "\\t");
}

TEST(RegExpTest, ConstructorHoldsNoFailureForBadPatterns) {
  reset_failure_state();
  // A bad pattern must not leave a failure pending or held, or a later checkpoint would raise it;
  // errorMessage is the only sign of it.
  RegExp re("(");
  EXPECT_FALSE(failure_pending());
  EXPECT_EQ(held_failure(), nullptr);
  EXPECT_STREQ(re.errorMessage(), "unmatched ()");
}

}  // namespace
