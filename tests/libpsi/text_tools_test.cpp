// The "regular-expressions", "development-tools" and "nvrc" modules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libnvlocal/rc_init.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/init.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::run;

// The result is what run answers: the write form of the value, or "BAD:" with the error symbol.
struct Case {
  const char* expression;
  const char* result;
};

class TextToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    // The interpreter is shared by all the tests in the program, so the modules are installed by
    // the first one and stay.
    static bool installed = false;
    if (!installed) {
      install_module_tree(&regular_expressions_module);
      install_module_tree(&development_tools_module);
      install_module_tree(&nvrc_module);
      installed = true;
    }
    psi_test::clear_output();
  }
  // The rows run in order in one interpreter, so a row may rely on what an earlier one set.
  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.expression), c.result) << c.expression;
  }
};

TEST_F(TextToolsTest, RegularExpressions) {
  // Match positions are start and end, the end excluded: b(c+) in abccd covers 1 to 4 and its
  // group 2 to 4. A pattern that can match nothing, such as x*, is refused with REGEXLOOP. In a
  // replacement & is the matched text and \& a plain ampersand; a last argument of 2 leaves the
  // first match alone. The delimiter procedures leave the delimiter unread, so read-char still
  // gets it.
  check({
      {"(regexp? (regcomp \"a+\"))", "#t"},
      {"(regexp? \"a+\")", "#f"},
      {"(*regexec* (regcomp \"b(c+)\") \"abccd\")", "((1 4) (2 4))"},
      {"(*regexec* (regcomp \"x\") \"abc\")", "#f"},
      {"(*regexec* \"x\" \"abc\")", "BAD:INVARGS"},
      {"(*regmatch* \"a\" #\\a)", "#\\a"},
      {"(*regmatch* \"ab\" #\\a)", "#f"},
      {"(*regmatch*)", "BAD:LESSARGS"},
      {"(*regmatch* \"a\" 1)", "BAD:INVARGS"},
      {"(*split* (regcomp \",\") \"a,b,\")", "(\"a\" \"b\" \"\")"},
      {"(*split* (regcomp \",\") \"\")", "(\"\")"},
      {"(*split* (regcomp \"x*\") \"abc\")", "BAD:REGEXLOOP"},
      {"(*sub* \"a-b-c\" (regcomp \"-\") \"+\")", "\"a+b+c\""},
      {"(*sub* \"a-b-c\" (regcomp \"-\") \"<&>\" 2)", "\"a-b<->c\""},
      {"(*sub* \"a-b-c\" (regcomp \"-\") \"+\" 5)", "\"a-b-c\""},
      {"(*sub* \"a-b-c\" (regcomp \"-\") \"+\" 0)", "BAD:RANGECHECK"},
      {"(*sub* \"a-b-c\" (regcomp \"-\") \"+\" 1 2)", "BAD:MOREARGS"},
      {"(*sub* \"abc\" (regcomp \"(b)\") \"[\\\\1\\\\&]\")", "\"a[b&]c\""},
      {"(*sub* \"abc\" (regcomp \"x*\") \"-\")", "BAD:REGEXLOOP"},
      {"(*sub* \"abc\")", "BAD:LESSARGS"},
      {"(let* ((p (open-input-string \",rest\")) (text (*read-to-delimiter* p #\\,)))"
       " (list text (read-char p)))",
       "(\"\" #\\,)"},
      {"(let* ((p (open-input-string \"ab1c\")) (a (*read-to-delimiter* p (regcomp \"[0-9]\")))"
       " (b (*skip-to-delimiter* p #\\c)) (c (read-char p)))"
       " (list a b c (eof-object? (*read-to-delimiter* p #\\c))))",
       "(\"ab\" #\\c #\\c #t)"},
      {"(*read-to-delimiter* (open-output-string) #\\a)", "BAD:INVARGS"},
  });
  // The match list above is compared by its prefix only.
  std::string r = run("(*regmatch* #\\a #\\b (regcomp \"a\"))");
  // The answer is the pattern that matched: #\b does not fit #\a, but the regexp does. What
  // follows 0x is not compared.
  EXPECT_EQ(r.rfind("#<regexp 0x", 0), 0u) << r;
}

TEST_F(TextToolsTest, RegerrorTellsOnce) {
  EXPECT_EQ(run("(regcomp \"a(\")"), "#f");
  // The failed regcomp answered #f and left its message behind; this call takes it, so the next
  // finds none.
  EXPECT_NE(run("(regerror)"), "#f");
  EXPECT_EQ(run("(regerror)"), "#f");
}

TEST_F(TextToolsTest, NumberFormats) {
  // Roman numerals stop at 3999, and 4000 gives an empty string. Letters count without a zero
  // digit: 28 = 26 + 2 is ab, 702 = 26 * 26 + 26 is zz, and 703 starts on three letters. Zero
  // therefore has no letter form and prints as 0. An unknown format gives #f, not an error.
  check({
      {"(number->formatted-string 1994 \"I\")", "\"MCMXCIV\""},
      {"(number->formatted-string 4000 \"i\")", "\"\""},
      {"(number->formatted-string -4 \"i\")", "\"-iv\""},
      {"(number->formatted-string 3999 \"i\")", "\"mmmcmxcix\""},
      {"(number->formatted-string 28 \"a\")", "\"ab\""},
      {"(number->formatted-string 702 \"a\")", "\"zz\""},
      {"(number->formatted-string 703 \"A\")", "\"AAA\""},
      {"(number->formatted-string 0 \"A\")", "\"0\""},
      {"(number->formatted-string -12 \"1\")", "\"-12\""},
      {"(number->formatted-string 5 \"ii\")", "#f"},
      {"(number->formatted-string 5 \"x\")", "#f"},
      {"(number->formatted-string \"5\" \"1\")", "BAD:INVARGS"},
  });
}

TEST_F(TextToolsTest, DevelopmentTools) {
  // Leading strings are kept in the code only while comment strings are.
  run("(define old-switch (include-comment-strings #t))"
      "(define (documented x) \"the doc\" x) (define (only-doc) \"just this\")"
      "(include-comment-strings old-switch)");
  // Order matters in some rows. (error-info '(a)) stores the list that the next row reads back.
  // gc-tuning answers the settings it replaces, so setting 4 2 2 shows (2 2 2), and putting 2 2 2
  // back shows (4 2 2). set-cell! overwrites the pair in place, which is why x itself becomes (3
  // 4).
  check({
      {"(procedure->docstring documented)", "\"the doc\""},
      {"(procedure->docstring only-doc)", "\"just this\""},
      {"(procedure->docstring car)", "#f"},
      {"(procedure->docstring 1)", "BAD:WANTPROC"},
      {"(code? (procedure->code documented))", "#t"},
      {"(procedure->code car)", "#f"},
      {"(code->type-symbol 1)", "#f"},
      {"(code->car \"text\")", "#f"},
      {"(code->cdr 5)", "#f"},
      {"(code->car '(1 . 2))", "1"},
      {"(let ((x (list 1 2))) (set-cell! x (list 3 4)) x)", "(3 4)"},
      {"(set-cell! '() (list 1))", "BAD:INVARGS"},
      {"(set-cell! (list 1) \"string\")", "BAD:INVARGS"},
      {"(set-cell! \"string\" (list 1))", "BAD:INVARGS"},
      {"(begin (define unbind-me 1) (top-level-unbind! 'unbind-me) (top-level-bound? 'unbind-me))",
       "#f"},
      {"(top-level-bound? 'car)", "#t"},
      {"(top-level-bound? 1)", "BAD:WANTSYMBOL"},
      {"(vector-length (heap-stats))", "160"},
      {"(error-info '(a))", "()"},
      {"(error-info)", "(a)"},
      {"(error-info 5)", "BAD:WANTLIST"},
      {"(gc-tuning 0 2 2)", "BAD:INVARGS"},
      {"(gc-tuning 2 2)", "BAD:WANTXNUM"},
      {"(gc-tuning 4 2 2)", "(2 2 2)"},
      {"(gc-tuning 2 2 2)", "(4 2 2)"},
      {"(macro->code 1)", "BAD:WANTMACRO"},
      {"(frame->next 1)", "BAD:INVARGS"},
      {"(continuation? car)", "#f"},
      {"(*dump-heap* 1)", "BAD:WANTOPORT"},
  });
  std::string old = run("(io-buffer-size)");
  EXPECT_EQ(run("(io-buffer-size 0)"), old);
  // Setting the size answers the one it replaces, so this call both restores the old size and
  // shows that 4096 was in force after the 0.
  EXPECT_EQ(run("(io-buffer-size " + old + ")"), "4096");
}

TEST_F(TextToolsTest, CanReachMarksWhatItVisits) {
  // holder contains the very cell bound to target, two lists down.
  run("(define target (list 'x)) (define holder (list 1 (list 2 target)))");
  EXPECT_EQ(run("(unmark-reached!)"), "#t");
  EXPECT_EQ(run("(can-reach? holder target)"), "#t");
  EXPECT_EQ(run("(can-reach? holder (list 9))"), "#f");
  // Visited cells are not walked again until the flags are cleared.
  EXPECT_EQ(run("(can-reach? holder target)"), "#f");
  // Clearing the flags makes the same question succeed again, so the #f above came from the marks
  // and not from the data.
  run("(unmark-reached!)");
  EXPECT_EQ(run("(can-reach? holder target)"), "#t");
  // Leaves no marks behind for later tests.
  run("(unmark-reached!)");
}

// Gives each test a directory of its own with a small user.ini, and starts the configuration from
// a made-up command line.
class ConfigPrimitivesTest : public TextToolsTest {
 protected:
  void SetUp() override {
    TextToolsTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("qv_nvrc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    user_ = dir_ / "user.ini";
    // Binary mode keeps the \r\n line ends exactly as given, because the test later compares the
    // file byte for byte.
    std::ofstream(user_, std::ios::binary) << "# mine\r\nalpha = one\r\nref = <${alpha}>\r\n";
    // Drops the settings of an earlier test before new ones are loaded.
    reset_configuration();
    std::vector<std::string> args = {"/usr/local/bin/psi", "-nvdir", dir_.string(), "-nvconfig",
                                     user_.string()};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which must stay unchanged while argv is in use.
    for (std::string& a : args) argv.push_back(a.data());
    // Ends the array with a null pointer as main's argv does; argc does not count it.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    ASSERT_EQ(init_configuration("psi", argc, argv.data()), 0);
  }
  void TearDown() override {
    reset_configuration();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::filesystem::path user_;
};

TEST_F(ConfigPrimitivesTest, GetSetAndWriteConfigFile) {
  // The rows build on each other: alpha is one until set-config makes it two, and config-expand
  // then gives [two]. ref is expanded when it is read, so <${alpha}> comes back as <one>. A
  // missing name gives #f or the given fallback, and a name with a space is refused with #f.
  check({
      {"(get-config \"alpha\")", "\"one\""},
      {"(nvrcget \"ref\")", "\"<one>\""},
      {"(get-config \"missing\")", "#f"},
      {"(get-config \"missing\" \"fallback\")", "\"fallback\""},
      {"(get-config)", "BAD:WRONGNARGS"},
      {"(get-config 'alpha)", "BAD:WANTSTRING"},
      {"(set-config \"alpha\" \"two\")", "#t"},
      {"(set-config \"bad name\" \"x\")", "#f"},
      {"(set-config \"alpha\" 2)", "BAD:WANTSTRING"},
      {"(get-config \"alpha\")", "\"two\""},
      {"(config-expand \"[${alpha}]\")", "\"[two]\""},
      {"(config-qualify \"/abs/path\")", "\"/abs/path\""},
      {"(config-trace 'x)", "BAD:INVARGS"},
      {"(config-trace #f)", "#f"},
  });
  EXPECT_EQ(run("(write-config-file \"" + user_.string() + "\")"), "#t");
  std::ifstream in(user_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Only the value of alpha has changed. The comment, the line ends and the unexpanded ${alpha}
  // are kept.
  EXPECT_EQ(text.str(), "# mine\r\nalpha = two\r\nref = <${alpha}>\r\n");
  // Nothing has been set since the last write, and the answer is now #f.
  EXPECT_EQ(run("(write-config-file \"" + user_.string() + "\")"), "#f");
  // A relative path is placed under the -nvdir directory, while the absolute one above came back
  // unchanged.
  EXPECT_EQ(run("(config-qualify \"rel/x\")"), "\"" + (dir_ / "rel/x").string() + "\"");
}

}  // namespace
