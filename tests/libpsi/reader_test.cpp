// The reader, number syntax and the quasiquote expander.
#include <gtest/gtest.h>

#include <string>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"
#include "libpsi/read.h"
#include "libpsi/unqq.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::read_one;
using psi_test::written;

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { psi_test::start(); }
  // The datum's write form, or "BAD:SYMBOL", or "ENDF".
  static std::string read(const std::string& text) {
    Cell* d = read_one(text);
    // BAD and ENDF are markers and not data, so they are sorted out before anything is written.
    if (d == BAD) return "BAD:" + psi_test::error_symbol();
    if (d == ENDF) return "ENDF";
    return written(d);
  }
};

struct ReaderCase {
  const char* text;
  const char* expected;
};

TEST_F(ReaderTest, EveryErrorSymbol) {
  // Declared outside the table because its row holds a pointer into this string.
  std::string long_name = "#\\" + std::string(1100, 'a');
  // Where the text stops decides the symbol: an open list gives UNXPEOFL, an open string UNXPEOFS,
  // and a prefix with nothing after it UNXPEOF. Among numbers, 1.5 is FIXNUMFRAC but #e1.5 is
  // BADNUMBER, and -2147483649 is one below the smallest 32-bit integer.
  const ReaderCase cases[] = {
      {")", "BAD:UNXPRPAR"},
      {"]", "BAD:UNXPRPAR"},
      {"(a b", "BAD:UNXPEOFL"},
      {"(a . ", "BAD:UNXPEOFL"},
      {"(a . b", "BAD:UNXPEOFL"},
      {"\"abc", "BAD:UNXPEOFS"},
      {"\"abc\\", "BAD:UNXPEOFS"},
      {"'", "BAD:UNXPEOF"},
      {"`", "BAD:UNXPEOF"},
      {"#\\", "BAD:UNXPEOF"},
      {"( . a)", "BAD:BADFIRDOT"},
      {"(a . )", "BAD:BADDOTPAR"},
      {"(a . b c)", "BAD:BADPAIR"},
      {long_name.c_str(), "BAD:NAMTOOLONG"},
      {"#\\x100", "BAD:BADNAME"},
      {"#\\bogus", "BAD:BADNAME"},
      {"#foo", "BAD:SYNTAX"},
      {"#x1.5", "BAD:SYNTAX"},
      {"1/2", "BAD:FIXNUMFRAC"},
      {"1.5", "BAD:FIXNUMFRAC"},
      {"-.5", "BAD:FIXNUMFRAC"},
      {"1e5", "BAD:FIXNUMEXP"},
      {"#e1.5", "BAD:BADNUMBER"},
      {"99999999999", "BAD:BADNUMBER"},
      {"-2147483649", "BAD:BADNUMBER"},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
  // An unclosed list normally gives UNXPEOFL, so SYNTAX here means that the nesting was refused
  // before the end of the text was reached.
  EXPECT_EQ(read(std::string(100000, '(')), "BAD:SYNTAX");
  // Each quote mark wraps what follows in another (quote ...) list, so a row of them nests just as
  // deeply as parentheses.
  EXPECT_EQ(read(std::string(100000, '\'') + "x"), "BAD:SYNTAX");
  // Read once more so that the current report, checked next in full, belongs to this text.
  EXPECT_EQ(read("#\\x100"), "BAD:BADNAME");
  EXPECT_EQ(written(current_error_report()), "(BADNAME \"psi\" \"rchar\" \"x100\")");
}

TEST_F(ReaderTest, Data) {
  // Several spellings lead to one datum: hexadecimal 41 and decimal 65 are both the character A,
  // and 1.0 and 1e0 both give 1 because nothing is left after the point. Square brackets read as a
  // list, and the integers run to both ends of the 32-bit range.
  const ReaderCase cases[] = {
      {"", "ENDF"},
      {"  ; only a comment\n", "ENDF"},
      {"#\\x41", "#\\A"},
      {"#\\space", "#\\space"},
      {"#\\SPACE", "#\\space"},
      {"#\\newline", "#\\newline"},
      {"#\\d65", "#\\A"},
      {"#\\(", "#\\("},
      {"#\\a", "#\\a"},
      {"#x1F", "31"},
      {"#b101", "5"},
      {"#o17", "15"},
      {"-12", "-12"},
      {"+7", "7"},
      {"1.0", "1"},
      {"1e0", "1"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"#t", "#t"},
      {"#F", "#f"},
      {"#!optional", "#!optional"},
      {"ABC", "abc"},
      {"+", "+"},
      {"...", "..."},
      {"(a . b)", "(a . b)"},
      {"[a b]", "(a b)"},
      {"(a ; comment\n b)", "(a b)"},
      {"#(1 (2) \"x\")", "#(1 (2) \"x\")"},
      {"\"a\\nb\\t\\\"q\\\\\"", "\"a\\nb\\t\\\"q\\\\\""},
      {"'x", "(quote x)"},
      {"`(a ,b ,@c)", "(quasiquote (a (unquote b) (unquote-splicing c)))"},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST_F(ReaderTest, HighBytesKeptByCaseFolding) {
  Cell* s = read_one("\xC9T\xE9");
  ASSERT_TRUE(is_symbol(s));
  // Folding changes the T alone; the bytes above 127 on either side come through as they were.
  EXPECT_STREQ(symbol_name(s), "\xC9t\xE9");
  // Compares the cells themselves: after folding, both spellings must give one and the same
  // symbol.
  EXPECT_EQ(read_one("Abc"), read_one("aBC"));
}

TEST_F(ReaderTest, SymbolHashUsesUnsignedBytes) {
  const char name[] = "\xFF";
  // The byte counts as 255, so the hash is 255 - 31 = 224, already below 4093. Taken as a signed
  // char it would be -1 and give another bucket.
  EXPECT_EQ(symbol_hash(name, 1), (255u - 31u) % 4093u);
  EXPECT_EQ(symbol_hash("", 0), 0u);
}

TEST_F(ReaderTest, LiteralReadOnlyMode) {
  bool old = set_literal_readonly(true);
  Cell* d = read_one("(a \"s\" #(1))");
  // The old mode is restored before the checks, so a failing one cannot leave later tests with
  // read-only literals.
  set_literal_readonly(old);
  EXPECT_TRUE(is_readonly(d));
  EXPECT_TRUE(is_readonly(cadr(d)));
  EXPECT_TRUE(is_readonly(car(cddr(d))));
}

struct QuasiCase {
  const char* templ;
  const char* expansion;
};

TEST_F(ReaderTest, QuasiquoteExpansions) {
  // Without a splice the parts go into one list call; with one, they are joined by append, and a
  // splice at the end is used as the tail itself. (a . (unquote b)) reads as (a unquote b), so
  // unquote is also recognised in tail position. A nested quasiquote adds a level: its own unquote
  // stays quoted, and x is released by the second one.
  const QuasiCase cases[] = {
      {"x", "(quote x)"},
      {"(unquote e)", "e"},
      {"(a (unquote-splicing b))", "(append (list (quote a)) b)"},
      {"((unquote-splicing a))", "a"},
      {"(a (unquote b) c)", "(list (quote a) b (quote c))"},
      {"((unquote-splicing a) (unquote-splicing b))", "(append a b)"},
      {"(a . (unquote b))", "(append (list (quote a)) b)"},
      {"(a . b)", "(append (list (quote a)) (quote b))"},
      {"#(a (unquote b))", "(list->vector (list (quote a) b))"},
      {"(quasiquote (a (unquote b)))",
       "(list (quote quasiquote) (list (quote a) (list (quote unquote) (quote b))))"},
      {"(quasiquote (unquote (unquote x)))",
       "(list (quote quasiquote) (list (quote unquote) x))"},
      {"(quasiquote ((unquote-splicing x)))",
       "(list (quote quasiquote) (list (list (quote unquote-splicing) (quote x))))"},
  };
  for (const QuasiCase& c : cases) {
    Cell* t = read_one(c.templ);
    Cell* e = quasi_expand(t);
    ASSERT_NE(e, BAD) << c.templ;
    EXPECT_EQ(written(e), c.expansion) << c.templ;
  }
}

TEST_F(ReaderTest, QuasiquoteErrors) {
  // Here the expansion field holds the expected error message, the third element of the report.
  const QuasiCase cases[] = {
      {"(unquote-splicing a)", "bad splice"},
      {"(a unquote-splicing)", "bad splice"},
      {"(unquote a b)", "bad args to unquote"},
      {"(quasiquote)", "bad args to quasiquote"},
      {"(a (unquote-splicing))", "bad args to unquote-splicing"},
  };
  for (const QuasiCase& c : cases) {
    EXPECT_EQ(quasi_expand(read_one(c.templ)), BAD) << c.templ;
    Cell* report = current_error_report();
    EXPECT_EQ(psi_test::error_symbol(), "QUOTESYN");
    EXPECT_EQ(psi_test::displayed(car(cddr(report))), c.expansion);
    // Checked after each failure so that an error return cannot leave gcon false for later tests.
    EXPECT_TRUE(gcon);
  }
}

TEST_F(ReaderTest, QuasiquoteEvaluates) {
  EXPECT_EQ(psi_test::eval("(let ((x 5) (l '(1 2))) `(a ,x ,@l b))"), "(a 5 1 2 b)");
  // The outer of the two nested unquotes only undoes the inner quasiquote and stays as data; the
  // inner one reaches level zero, so (+ 1 3) becomes 4.
  EXPECT_EQ(psi_test::eval("`(1 `(2 ,(3 ,(+ 1 3))))"),
            "(1 (quasiquote (2 (unquote (3 4)))))");
  EXPECT_EQ(psi_test::eval("`#(1 ,(+ 1 1))"), "#(1 2)");
  EXPECT_EQ(psi_test::eval("`(1 . ,(+ 1 1))"), "(1 . 2)");
}

}  // namespace
