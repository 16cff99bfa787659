// The printer's forms.
#include <gtest/gtest.h>

#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/print.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { psi_test::start(); }
  // Prints the value of an expression in a mode through print_to_port.
  static std::string print(const std::string& expression, PrintMode mode) {
    // The text is only read here. A number, string or character such as -42 is its own value, so
    // it reaches the printer as the reader made it.
    Cell* value = psi_test::read_one(expression);
    GC_BEGIN;
    protect(value);
    // A pair or symbol still has to be evaluated: '() reads as the pair (quote ()), and car as a
    // bare symbol.
    if (is_pair(value) || is_symbol(value)) {
      // Held in a list so that define does not name a closure.
      std::string text = "(define print-test-value (list " + expression + "))";
      psi_test::run(text);
      // run answers text, so the cell itself is fetched through the global, which also keeps it
      // reachable until the next define.
      value = car(symbol_value(intern("print-test-value")));
    }
    Cell* port = mopen("", 0, CellType::OutputString);
    protect(port);
    print_to_port(value, port, mode);
    char* text = mfile_to_string(port_mfile(port));
    std::string result(text);
    std::free(text);
    return result;
  }
};

struct PrintCase {
  const char* expression;
  PrintMode mode;
  const char* expected;
};

TEST_F(PrinterTest, Forms) {
  psi_test::run("(define (named-proc) 1) (macro (test-mac) 1)");
  // The spaces in "() " and "anon " belong to the expected output: an empty list printed alone has
  // one after it, while the one nested in (()) has none. Arguments mode drops the outer
  // parentheses, so (1 2 3) gives 1 2 3 and () gives nothing.
  const PrintCase cases[] = {
      {"'()", PrintMode::Display, "() "},
      {"'()", PrintMode::Write, "() "},
      {"'()", PrintMode::Arguments, ""},
      {"'(())", PrintMode::Write, "(())"},
      {"'(1 (2 . 3) #t #f)", PrintMode::Write, "(1 (2 . 3) #t #f)"},
      {"\"a\\\"b\\\\c\\n\"", PrintMode::Write, "\"a\\\"b\\\\c\\n\""},
      {"\"a\\\"b\"", PrintMode::Display, "a\"b"},
      {"#\\x07", PrintMode::Write, "#\\x07"},
      {"#\\space", PrintMode::Write, "#\\space"},
      {"#\\a", PrintMode::Write, "#\\a"},
      {"#\\a", PrintMode::Display, "a"},
      {"#\\tab", PrintMode::Write, "#\\tab"},
      {"*unspecified*", PrintMode::Write, "#<unspecified>"},
      {"named-proc", PrintMode::Write, "#<procedure named-proc>"},
      {"named-proc", PrintMode::Short, "#<PROC named-proc>"},
      {"named-proc", PrintMode::ProcName, "named-proc"},
      {"(lambda () 1)", PrintMode::Write, "#<procedure>"},
      {"(lambda () 1)", PrintMode::ProcName, "anon "},
      {"car", PrintMode::Write, "#<procedure car>"},
      {"car", PrintMode::Short, "#<PROC car>"},
      {"test-mac", PrintMode::Write, "#<macro test-mac>"},
      {"(call/cc (lambda (k) k))", PrintMode::Write, "#<continuation>"},
      {"(vector 1 \"s\" #\\c)", PrintMode::Write, "#(1 \"s\" #\\c)"},
      {"(open-input-string \"x\")", PrintMode::Write, "#<input string port>"},
      {"(open-output-string)", PrintMode::Write, "#<output string port>"},
      {"*stdout*", PrintMode::Write, "#<io port [user output port]>"},
      {"'(1 2 3)", PrintMode::Arguments, "1 2 3"},
      {"-42", PrintMode::Write, "-42"},
  };
  for (const PrintCase& c : cases)
    EXPECT_EQ(print(c.expression, c.mode), c.expected) << c.expression;
}

TEST_F(PrinterTest, ShortFormsCutLongData) {
  // Counts down from n and conses onto the front: for 3 the list grows as (3), (2 3), (1 2 3).
  psi_test::run("(define (iota n) (let loop ((i n) (acc '())) (if (= i 0) acc (loop (- i 1) (cons i acc)))))");
  // Short mode shows seven elements before the dots, Medium mode nine.
  EXPECT_EQ(print("(iota 100)", PrintMode::Short), "(1 2 3 4 5 6 7 ...)");
  EXPECT_EQ(print("(iota 100)", PrintMode::Medium), "(1 2 3 4 5 6 7 8 9 ...)");
  EXPECT_EQ(print("(list->vector (iota 20))", PrintMode::Short), "#(1 2 3 4 5 6 7 ...)");
  std::string long_text(100, 'x');
  EXPECT_EQ(print("\"" + long_text + "\"", PrintMode::Short),
            "\"" + std::string(80, 'x') + "...\"");
}

TEST_F(PrinterTest, NamesWithSpecialEndingsAreQuoted) {
  Cell* port = mopen("", 0, CellType::OutputString);
  GC_BEGIN;
  protect(port);
  // The three names go to one port with nothing between them, so the expected text is their forms
  // joined: a<b and set- in quotes, plain without.
  print_name("a<b", port);
  print_name("plain", port);
  print_name("set-", port);
  char* text = mfile_to_string(port_mfile(port));
  EXPECT_STREQ(text, "\"a<b\"plain\"set-\"");
  std::free(text);
}

TEST_F(PrinterTest, ClosedPortIsAnError) {
  Cell* port = mopen("", 0, CellType::OutputString);
  port_close(port);
  EXPECT_EQ(print_to_port(Ptrue, port, PrintMode::Write), BAD);
  EXPECT_EQ(psi_test::error_symbol(), "CLOSED_PORT");
}

TEST_F(PrinterTest, ProperListCheckLeavesNoMarks) {
  Cell* l = list3(Ptrue, Pfalse, Pnil);
  // cddr(l) is the third pair, so this closes the list into a ring that has no end to reach.
  set_cdr(cddr(l), l);
  EXPECT_FALSE(is_proper_list(l));
  // stop is null for the first test because p starts at l; from then on it is l, so the walk ends
  // after one turn of the ring.
  for (Cell* p = l, *stop = nullptr; p != stop; p = cdr(p)) {
    EXPECT_EQ(p->flags & kMarkFlag, 0);
    stop = l;
  }
  set_cdr(cddr(l), Pnil);
  EXPECT_TRUE(is_proper_list(l));
}

}  // namespace

namespace {

TEST_F(PrinterTest, DeepNestingPrintsWithoutOverflow) {
  // Builds the 50000 levels but prints only a length, so this part exercises evaluation without a
  // deep print.
  std::string text = psi_test::eval(
      "(let loop ((i 0) (x '())) (if (= i 50000) (length (list x)) (loop (+ i 1) (list x))))");
  EXPECT_EQ(text, "1");
  psi_test::run("(define deep (let loop ((i 0) (x '())) (if (= i 50000) x (loop (+ i 1) (list x)))))");
  // Now the nested list itself is printed, and the dots show that its depth is cut.
  std::string printed = psi_test::eval("deep");
  EXPECT_EQ(printed.substr(0, 3), "(((");
  EXPECT_NE(printed.find("..."), std::string::npos);
}

}  // namespace
