/*
 * Tests the function-style regular-expression engine: regexp_compile builds a byte program,
 * regexp_execute searches a text and stores start and end pointers in that program, and regsub
 * fills a template from them. The pointers refer to the caller's text, so program and text must
 * both live until the results have been read. Errors go to one message shared by these functions,
 * which stays until it is replaced or cleared with regexp_error(nullptr); tests that depend on a
 * fresh message clear it first. Some tests damage the program bytes or build extreme inputs to
 * reach the engine's own checks.
 */
#include "libnvlocal/regexp.h"

#include "libnvlocal/regexp_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "g:start-end" for every group that took part, group 0 first; "none" when
// there is no match.
std::string spans(const RegexpProgram& program, const char* text) {
  // A group that took no part has null pointers and is skipped, so numbers may be missing:
  // "x(ab)?c" on "xc" gives just "0:0-2". The ten slots are the whole match and groups 1 to 9.
  std::string out;
  for (int n = 0; n < 10; ++n) {
    if (!program.start[n] || !program.end[n]) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(n) + ":" + std::to_string(program.start[n] - text) + "-" +
           std::to_string(program.end[n] - text);
  }
  return out;
}

// A compile error is returned as text, so a bad table row shows up as a readable mismatch instead
// of a null dereference.
std::string run(const char* pattern, const char* text) {
  auto program = regexp_compile(pattern);
  if (!program) return std::string("error: ") + regexp_error_message();
  if (!regexp_execute(program.get(), text)) return "none";
  return spans(*program, text);
}

struct MatchCase {
  const char* pattern;
  const char* text;
  const char* expected;
};

TEST(RegexpTest, MatchesTable) {
  const MatchCase cases[] = {
      // literals and runs
      {"abc", "xxabcxx", "0:2-5"},
      {"abc", "ababd", "none"},
      {"", "abc", "0:0-0"},
      {"a\\.c", "abc a.c", "0:4-7"},
      {"a\\*", "aa*", "0:1-3"},
      // any, sets, ranges
      {"a.c", "xabc", "0:1-4"},
      {"a.c", "ac", "none"},
      {"[bc]+", "abcbd", "0:1-4"},
      {"[^a-c]", "abcd", "0:3-4"},
      {"[]x]", "a]", "0:1-2"},
      {"[-x]", "a-", "0:1-2"},
      {"[a-]", "b-", "0:1-2"},
      {"[0-9]+", "ab123c", "0:2-5"},
      {"[^]]", "]]x", "0:2-3"},
      // closures: greedy, with backtracking into the rest
      {"a*", "aaab", "0:0-3"},
      {"a*b", "xaab", "0:1-4"},
      {"ba*", "baaa", "0:0-4"},
      {"a+", "bbaab", "0:2-4"},
      {"ab?c", "ac abc", "0:0-2"},
      {"ab+c", "ac abbbc", "0:3-8"},
      {".*c", "abcabc", "0:0-6"},
      {"a.*b.*c", "xaxbxcx", "0:1-6"},
      {"(ab)*c", "ababc", "0:0-5 1:2-4"},
      {"(ab)+c", "c ababc", "0:2-7 1:4-6"},
      {"(ab)?c", "abc", "0:0-3 1:0-2"},
      {"x(ab)?c", "xc", "0:0-2"},
      // groups hold the last iteration
      {"a(b|c)*d", "xabcbd", "0:1-6 1:4-5"},
      {"((a)(b))", "ab", "0:0-2 1:0-2 2:0-1 3:1-2"},
      {"(a(b(c)))", "abc", "0:0-3 1:0-3 2:1-3 3:2-3"},
      // alternation is tried in order, leftmost start first
      {"a|ab", "ab", "0:0-1"},
      {"ab|a", "ab", "0:0-2"},
      {"x|y|z", "aaz", "0:2-3"},
      {"(a|b)(c|d)", "xbd", "0:1-3 1:1-2 2:2-3"},
      {"(a|)b", "b", "0:0-1 1:0-0"},
      // anchors: text start and end only
      {"^ab", "ab", "0:0-2"},
      {"^ab", "xab", "none"},
      {"ab$", "abab", "0:2-4"},
      {"ab$", "ab\rx", "none"},
      {"^$", "", "0:0-0"},
      {"a^b", "ab", "none"},
      {"(^a|b)", "ba", "0:0-1 1:0-1"},
      // must-contain text fails early but never changes a result
      {"a*bcd", "aabcd", "0:0-5"},
      {"a*bcd", "aabce", "none"},
      {"x?long", "a long", "0:2-6"},
  };
  // A worked row: "(ab)*c" on "ababc" loops over 0-2 and 2-4, then takes c, so the result is
  // "0:0-5 1:2-4". In "[]x]" and "[^]]" a bracket in first place is a member of the set, not its
  // end.
  for (const auto& c : cases) EXPECT_EQ(run(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

struct ErrorCase {
  const char* pattern;
  const char* message;
};

// The operand of * or + must be unable to match empty text, or the loop could repeat without
// moving on; that rules out "(a|)+" and also "(^)*", since an anchor has no width. Ten groups are
// refused whether nested or side by side.
TEST(RegexpTest, CompileErrors) {
  const ErrorCase cases[] = {
      {"(a", "unmatched ()"},
      {"a)", "unmatched ()"},
      {"(a))", "unmatched ()"},
      {"(a*)*", "*+ operand could be empty"},
      {"(a|)+", "*+ operand could be empty"},
      {"(^)*", "*+ operand could be empty"},
      {"a**", "nested *?+"},
      {"a+?", "nested *?+"},
      {"*a", "?+* follows nothing"},
      {"a|?", "?+* follows nothing"},
      {"(+)", "?+* follows nothing"},
      {"[ab", "unmatched []"},
      {"[", "unmatched []"},
      {"[z-a]", "invalid [] range"},
      {"ab\\", "trailing \\"},
      {"((((((((((a))))))))))", "too many ()"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "too many ()"},
  };
  for (const auto& c : cases) {
    // Clearing first ensures that the message read below comes from this compile and not from the
    // previous row.
    regexp_error(nullptr);
    EXPECT_EQ(regexp_compile(c.pattern), nullptr) << c.pattern;
    ASSERT_NE(regexp_error_message(), nullptr) << c.pattern;
    EXPECT_STREQ(regexp_error_message(), c.message) << c.pattern;
  }
  regexp_error(nullptr);
  EXPECT_EQ(regexp_compile(nullptr), nullptr);
  EXPECT_STREQ(regexp_error_message(), "NULL argument");
}

TEST(RegexpTest, NineGroupsCompileAndAreReported) {
  EXPECT_EQ(run("(((((((((a)))))))))", "a"),
            "0:0-1 1:0-1 2:0-1 3:0-1 4:0-1 5:0-1 6:0-1 7:0-1 8:0-1 9:0-1");
  // The first 11 characters are exactly the spans of the whole match and group 1.
  EXPECT_EQ(run("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi").substr(0, 11), "0:0-9 1:0-1");
}

// magic 1 + branch 3 + literal 3 + run + NUL 1 + end 3 = run + 11 bytes.
TEST(RegexpTest, ProgramSizeLimit) {
  std::string fits(32755, 'a');
  auto program = regexp_compile(fits.c_str());
  ASSERT_NE(program, nullptr);
  // 32755 + 11 = 32766 is the largest size accepted; the 32756-letter pattern below would need
  // 32767.
  EXPECT_EQ(program->code.size(), 32766u);
  std::string text = "x" + fits;
  EXPECT_EQ(regexp_execute(program.get(), text.c_str()), 1);

  std::string too_big(32756, 'a');
  EXPECT_EQ(regexp_compile(too_big.c_str()), nullptr);
  EXPECT_STREQ(regexp_error_message(), "regexp too big");

  // Many small nodes: the limit holds however the size is reached.
  std::string groups;
  // The text has only 18001 characters, but by the sizes above each one-letter alternative takes 8
  // bytes (branch 3, literal 3, letter 1, NUL 1). The 9001 alternatives need about 72000 bytes,
  // far over the limit.
  for (int i = 0; i < 3000; ++i) groups += "a|b|c|";
  groups += "d";
  EXPECT_EQ(regexp_compile(groups.c_str()), nullptr);
  EXPECT_STREQ(regexp_error_message(), "regexp too big");
}

TEST(RegexpTest, ExecuteErrors) {
  regexp_error(nullptr);
  EXPECT_EQ(regexp_execute(nullptr, "a"), 0);
  EXPECT_STREQ(regexp_error_message(), "NULL parameter");
  auto program = regexp_compile("a");
  EXPECT_EQ(regexp_execute(program.get(), nullptr), 0);
  EXPECT_STREQ(regexp_error_message(), "NULL parameter");
  // The first byte is the magic value. Both regexp_execute and regsub check it before using the
  // rest of the program.
  program->code[0] = 0;
  EXPECT_EQ(regexp_execute(program.get(), "a"), 0);
  EXPECT_STREQ(regexp_error_message(), "corrupted program");
  std::string out;
  EXPECT_FALSE(regsub(program.get(), "&", out));
  EXPECT_STREQ(regexp_error_message(), "damaged regexp fed to regsub");
  EXPECT_FALSE(regsub(nullptr, "&", out));
  EXPECT_STREQ(regexp_error_message(), "NULL parm to regsub");
}

TEST(RegexpTest, DamagedNodesFailTheMatch) {
  auto program = regexp_compile("ab");
  // The magic byte is at 0 and the branch node at 1 to 3, so the literal node starts at 4: its
  // opcode there, its two-byte next offset at 5 and 6, then the text.
  program->code[4] = 77;  // the literal's opcode
  regexp_error(nullptr);
  EXPECT_EQ(regexp_execute(program.get(), "ab"), 0);
  EXPECT_STREQ(regexp_error_message(), "memory corruption");

  // The damage above is permanent, so the second case needs a new program.
  program = regexp_compile("ab");
  program->code[5] = program->code[6] = 0;  // the literal's next: chain ends early
  EXPECT_EQ(regexp_execute(program.get(), "ab"), 0);
  EXPECT_STREQ(regexp_error_message(), "corrupted pointers");
}

struct SubCase {
  const char* pattern;
  const char* text;
  const char* tmpl;
  const char* expected;
};

TEST(RegexpTest, Substitution) {
  const SubCase cases[] = {
      {"b", "abc", "&", "b"},
      {"b", "abc", "\\&", "&"},
      {"b", "abc", "[&&]", "[bb]"},
      {"(a)(b)?x", "ax", "1=\\1 2=\\2.", "1=a 2=."},
      {"(a+)(b+)", "aabbb", "\\2\\1\\0", "bbbaaaabbb"},
      {"b", "abc", "\\\\", "\\"},
      {"b", "abc", "\\n", "\\n"},
      {"b", "abc", "end\\", "end\\"},
  };
  for (const auto& c : cases) {
    auto program = regexp_compile(c.pattern);
    ASSERT_TRUE(regexp_execute(program.get(), c.text)) << c.pattern;
    // The old content shows that regsub replaces the output instead of appending to it.
    std::string out = "stale";
    ASSERT_TRUE(regsub(program.get(), c.tmpl, out));
    EXPECT_EQ(out, c.expected) << c.pattern << " " << c.tmpl;
  }
}

TEST(RegexpTest, SubstitutionGrowsWithoutBound) {
  std::string text(100000, 'x');
  auto program = regexp_compile("x+");
  ASSERT_TRUE(regexp_execute(program.get(), text.c_str()));
  std::string out;
  // Four copies of a 100000-character match make the 400000 checked below.
  ASSERT_TRUE(regsub(program.get(), "&&&&", out));
  EXPECT_EQ(out.size(), 400000u);
}

// A looping group over a long text would recurse once per iteration; the
// depth bound turns a stack overflow into a failed match with an error.
TEST(RegexpTest, DeepRecursionFailsCleanly) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "ab";
  text += " c";
  auto program = regexp_compile("(ab)*c");
  regexp_error(nullptr);
  // The lone c at offset 400001 would match with zero iterations, so the 0 here shows that
  // reaching the depth bound ends the whole search instead of moving on to later starts.
  EXPECT_EQ(regexp_execute(program.get(), text.c_str()), 0);
  EXPECT_STREQ(regexp_error_message(), "regexp too deep");

  // Simple closures count without recursion: no limit applies.
  program = regexp_compile("a[ab]* c$");
  regexp_error(nullptr);
  // The set takes the 399999 letters after the first a in one closure, and the cleared message
  // must still be null afterwards.
  EXPECT_EQ(regexp_execute(program.get(), text.c_str()), 1);
  EXPECT_EQ(regexp_error_message(), nullptr);
}

TEST(RegexpTest, StepLimitStopsExponentialBacktracking) {
  regexp_set_step_limit(100000);
  auto program = regexp_compile("(a|a)*b");
  // Both alternatives match an a, so 40 of them can be split in 2^40 ways before the c defeats
  // them all. The final b keeps the text from being rejected early for lacking the b that the
  // pattern requires.
  std::string text = std::string(40, 'a') + "cb";
  regexp_error(nullptr);
  EXPECT_EQ(regexp_execute(program.get(), text.c_str()), 0);
  EXPECT_STREQ(regexp_error_message(), "regexp too slow");
  // The limit is not tied to one program, so it must not stay at 100000 for later searches. The
  // checks above do not leave the test when they fail, so this line is still reached.
  regexp_set_step_limit(0);
}

}  // namespace
