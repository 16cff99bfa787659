// The compiler and the evaluator machine.
#include <gtest/gtest.h>

#include "libpsi/comp.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/eval.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;
using psi_test::run;

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override { psi_test::start(); }
};

// One expression and the printed form of its value. An abandoned evaluation shows as "BAD:" and
// the error type.
struct EvalCase {
  const char* text;
  const char* expected;
};

TEST_F(EvalTest, DerivedSyntaxFromTheLibrary) {
  // The promise row forces twice and still answers 1, because the body runs once and its value is
  // kept. In the cond rows, a clause with no body answers the value of its test, and => passes
  // that value to a procedure.
  const EvalCase cases[] = {
      {"(let ((a 1) (b 2)) (+ a b))", "3"},
      {"(let loop ((i 0) (acc '())) (if (= i 3) acc (loop (+ i 1) (cons i acc))))", "(2 1 0)"},
      {"(let* ((a 1) (b (+ a 1))) (list a b))", "(1 2)"},
      {"(letrec ((even? (lambda (n) (if (= n 0) #t (odd? (- n 1))))) "
       "(odd? (lambda (n) (if (= n 0) #f (even? (- n 1)))))) (even? 10))",
       "#t"},
      {"(cond ((assv 2 '((1 . a) (2 . b))) => cdr) (else 'none))", "b"},
      {"(cond (#f 1) ((+ 1 1)) (else 3))", "2"},
      {"(cond (#f 1) (else 3))", "3"},
      {"(case 3 ((1 2) 'low) ((3 4) 'mid) (else 'high))", "mid"},
      {"(case 9 ((1 2) 'low) (else 'high))", "high"},
      {"(list (and) (and 1 2) (and 1 #f 3) (or) (or #f 2) (or #f #f))", "(#t 2 #f #f 2 #f)"},
      {"(do ((i 0 (+ i 1)) (acc '() (cons i acc))) ((= i 4) acc))", "(3 2 1 0)"},
      {"(let ((n 0)) (let ((p (delay (begin (set! n (+ n 1)) n)))) (force p) (force p) n))", "1"},
      {"(map + '(1 2) '(10 20))", "(11 22)"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

TEST_F(EvalTest, CoreForms) {
  // Arguments beyond the named ones are gathered in the rest parameter, which is () when there are
  // none. The abort row gives 7 and not 8, because abort drops the addition waiting for its value.
  const EvalCase cases[] = {
      {"((lambda (x) x) 5)", "5"},
      {"((lambda (a b . c) c) 1 2)", "()"},
      {"((lambda (a b . c) c) 1 2 3 4)", "(3 4)"},
      {"((lambda args args) 1 2)", "(1 2)"},
      {"((lambda () (define a 1) (define (b) (+ a 1)) (b)))", "2"},
      {"(begin 1 2 3)", "3"},
      {"(if (eq? 1 2) 1)", "#<unspecified>"},
      {"(let ((x 1)) (set! x 2) x)", "2"},
      {"(apply + 1 '(2 3))", "6"},
      {"(eval '(+ 1 2))", "3"},
      {"(+ 1 (abort 7))", "7"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

TEST_F(EvalTest, DeepDataAndDeepRecursion) {
  // Non-tail recursion lives in heap frames; deep data compares without
  // native recursion.
  EXPECT_EQ(eval("(begin (define (count-up n) (if (= n 0) 0 (+ 1 (count-up (- n 1))))) (count-up 200000))"),
            "200000");
  // Builds two separate values of 100000 nested lists, so equal? cannot answer from identity and
  // has to walk the full depth.
  EXPECT_EQ(eval("(let ((nest (lambda (n) (let loop ((i 0) (x '())) (if (= i n) x (loop (+ i 1) (list x)))))))"
                 " (equal? (nest 100000) (nest 100000)))"),
            "#t");
}

TEST_F(EvalTest, CompileErrors) {
  // The errors are provoked on purpose; without this the handler would print a report for each.
  psi_test::SuppressHandler quiet;
  // The first two rows show that the number of operands of define is reported under its own types,
  // apart from a bad name (DEFINESYN). A keyword can be neither assigned nor bound as a parameter,
  // and the last row rejects a definition that follows an expression in a body.
  const EvalCase cases[] = {
      {"(define x)", "BAD:LESSARGS"},
      {"(define x 1 2)", "BAD:MOREARGS"},
      {"(define 5 1)", "BAD:DEFINESYN"},
      {"(set! if 1)", "BAD:KEYWORD"},
      {"(set! 5 1)", "BAD:SETSYN"},
      {"(lambda (if) 1)", "BAD:KEYWORD"},
      {"(lambda (a a) 1)", "BAD:ALREADYDEF"},
      {"(lambda (1) 1)", "BAD:BADFORMALS"},
      {"(lambda)", "BAD:LAMBDASYN"},
      {"(if)", "BAD:IFSYN"},
      {"(begin)", "BAD:BEGINSYN"},
      {"(quote)", "BAD:QUOTESYN"},
      {"(macro x 1)", "BAD:MACROSYN"},
      {"(macro (5) 1)", "BAD:BADMACRONAM"},
      {"(call/cc)", "BAD:LESSARGS"},
      {"(list 1 . 2)", "BAD:APPSYN"},
      {"#(1 2)", "BAD:NULLAPP"},
      {"()", "BAD:NULLDATA"},
      {"(() 1)", "BAD:BADAPP"},
      {"(no-such-procedure 1)", "BAD:UNBOUNDVAR"},
      {"((lambda () 1 (define z 2)))", "BAD:DEFINESEQ"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

// Compiled code is a chain in which the cdr of an instruction is the next one, ending in
// code_halt. That makes it possible to check what was left out by looking at what follows.
TEST_F(EvalTest, TestOfAConstantIsDropped) {
  // (if #f 1) compiles to its continuation: the accumulator keeps its value.
  Cell* code = compile(psi_test::read_one("(if #f 1)"));
  EXPECT_EQ(code, code_halt);
  // A single Const directly before the halt shows that the unused constants 1 and 2 produced no
  // instruction.
  Cell* three = compile(psi_test::read_one("(begin 1 2 3)"));
  EXPECT_TRUE(is_op(three, Op::Const));
  EXPECT_EQ(cdr(three), code_halt);
  Cell* open = compile(psi_test::read_one("((lambda (x) x) 5)"));
  // A lambda applied on the spot needs no closure: the argument is pushed and the body is opened
  // in place. The assertion stops the test here, since the checks below follow the cdr of this
  // instruction.
  ASSERT_TRUE(is_op(open, Op::Frame));
  EXPECT_TRUE(is_op(cdr(open), Op::ConstArg));
  EXPECT_TRUE(is_op(cdr(cdr(open)), Op::OpenApp));
}

TEST_F(EvalTest, RuntimeErrors) {
  psi_test::SuppressHandler quiet;
  // A procedure with a fixed parameter list reports any wrong count as ARGSWRONG. One with a rest
  // parameter can only get too few, and reports ARGSMISSING: two needs a and b but is given 1.
  const EvalCase cases[] = {
      {"((lambda (x) x))", "BAD:ARGSWRONG"},
      {"((lambda (x) x) 1 2)", "BAD:ARGSWRONG"},
      {"(begin (define (two a b . c) c) (two 1))", "BAD:ARGSMISSING"},
      {"(car)", "BAD:ARGSWRONG"},
      {"(apply car '())", "BAD:ARGSWRONG"},
      {"((call/cc (lambda (k) k)) 1 2)", "BAD:ARGSWRONG"},
      {"(5 1)", "BAD:BADAPP"},
      {"(let ((f '())) (f))", "BAD:NULLAPP"},
      {"(set! never-defined-var 1)", "BAD:UNBOUNDVAR"},
      {"(list never-defined-var)", "BAD:UNBOUNDVAR"},
  };
  for (const EvalCase& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
  // Runs the call again because later rows have replaced the current report. The report's object
  // is the call itself, the procedure followed by its arguments, of which there are none here.
  EXPECT_EQ(eval("(apply car '())"), "BAD:ARGSWRONG");
  EXPECT_EQ(psi_test::written(current_error_report()),
            "(ARGSWRONG \"psi\" \"car\" (#<procedure car>))");
}

TEST_F(EvalTest, IntegratedCallsCheckCountsAtCompileTime) {
  psi_test::SuppressHandler quiet;
  // The switch answers its previous setting, so #f here and #t below also show that the change
  // took effect. It is global and must be turned off again for the other tests.
  EXPECT_EQ(eval("(integrate-usual-procedures #t)"), "#f");
  EXPECT_EQ(eval("(car 1 2)"), "BAD:ARGSWRONG");
  // Integrated calls must still work inside a loop: the sum of 0 to 9 is 45.
  EXPECT_EQ(eval("(let loop ((i 0) (acc 0)) (if (= i 10) acc (loop (+ i 1) (+ acc (car (list i))))))"),
            "45");
  EXPECT_EQ(eval("(integrate-usual-procedures #f)"), "#t");
}

TEST_F(EvalTest, TailLoopRunsInConstantMemory) {
  run("(define (tail-loop n) (if (= n 0) 'done (tail-loop (- n 1))))");
  // Taken after the definition, so that just the loop is measured. A million calls that each kept
  // a frame would need many more segments; one extra is allowed for ordinary garbage.
  long segments = segment_count();
  EXPECT_EQ(eval("(tail-loop 1000000)"), "done");
  EXPECT_LE(segment_count(), segments + 1);
}

TEST_F(EvalTest, CallCcEscapes) {
  // Calling k leaves the inner addition of 10 unfinished: 5 goes straight to the outer one, 1 + 5.
  EXPECT_EQ(eval("(+ 1 (call/cc (lambda (k) (+ 10 (k 5)))))"), "6");
  EXPECT_EQ(eval("(call-with-current-continuation (lambda (k) (for-each (lambda (x) (if (< x 0) (k x))) "
                 "'(1 -2 3)) 'none))"),
            "-2");
}

// In the first case set! changes n itself, so the count survives each re-entry: 1 on the first
// pass, then four more up to 5. In the second, three passes must give three separate lists; if the
// saved arguments were changed in place, the earlier entries would show the later values.
TEST_F(EvalTest, CallCcReentry) {
  EXPECT_EQ(eval("(let ((again #f) (n 0)) (call/cc (lambda (k) (set! again k))) (set! n (+ n 1)) "
                 "(if (< n 5) (again #f) n))"),
            "5");
  // Re-entering a non-tail call: the saved argument list is reused intact.
  EXPECT_EQ(eval("(let ((again #f) (results '())) "
                 "(let ((v (list 'a (call/cc (lambda (k) (set! again k) 0)) 'z))) (set! results (cons v results))) "
                 "(if (< (length results) 3) (again (length results)) results))"),
            "((a 2 z) (a 1 z) (a 0 z))");
}

// Applies its argument from native code, which starts a second evaluation inside the running one.
// The test below needs this to carry a continuation across the border.
Cell* call_nested(Cell* args) { return apply_procedure(car(args), Pnil); }
const PrimEntry kNestPrims[] = {{"call-nested", call_nested, nullptr, 1, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};
const char* const kNestHeader[] = {"nest-test", "1", "1.3", nullptr};
const ModuleDescriptor kNestModule = {kNestHeader, kNestPrims, nullptr, nullptr,
                                      nullptr,     nullptr,    nullptr, nullptr};

// A continuation is valid only within the evaluation that captured it. The first case calls an
// outer one from a nested evaluation, the second an inner one whose evaluation has already ended;
// both are refused. The last stays inside one evaluation and gives 1 + 2.
TEST_F(EvalTest, ContinuationFromAnotherEvaluationIsBadcont) {
  install_module(&kNestModule);
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(run("(define saved-k #f) (call/cc (lambda (k) (set! saved-k k)))"
                "(call-nested (lambda () (saved-k 1)))"),
            "BAD:BADCONT");
  EXPECT_EQ(run("(define inner-k #f) (call-nested (lambda () (call/cc (lambda (k) (set! inner-k k)))))"
                "(inner-k 1)"),
            "BAD:BADCONT");
  EXPECT_EQ(eval("(call-nested (lambda () (+ 1 (call/cc (lambda (k) (k 2))))))"), "3");
}

TEST_F(EvalTest, MacrosExpandAtCompileTime) {
  // The temporary name comes from gensym, so it cannot clash with a variable of the caller that is
  // itself called t.
  run("(macro (swap! a b) (let ((t (gensym))) `(let ((,t ,a)) (set! ,a ,b) (set! ,b ,t))))");
  EXPECT_EQ(eval("(let ((x 1) (y 2)) (swap! x y) (list x y))"), "(2 1)");
  // Only the first seven characters are compared, because the name that follows them is generated.
  EXPECT_EQ(eval("(macro-expand '(swap! p q))").substr(0, 7), "(let ((");
  psi_test::SuppressHandler quiet;
  // Macro calls have their arguments counted like procedure calls, with the same two error types.
  EXPECT_EQ(eval("(swap! 1)"), "BAD:ARGSWRONG");
  run("(macro (at-least-one a . rest) a)");
  EXPECT_EQ(eval("(at-least-one)"), "BAD:ARGSMISSING");
}

TEST_F(EvalTest, SourceCodeGivesErrorLocations) {
  psi_test::SuppressHandler quiet;
  // The switch acts on code compiled while it is on, and the forms of one text are compiled and
  // run in turn. So src-fails keeps its source even though the switch is off again when it is
  // called.
  run("(include-source-code #t) (define (src-fails x) (car x)) (include-source-code #f)");
  EXPECT_EQ(eval("(src-fails 5)"), "BAD:INVARGS");
  EXPECT_EQ(psi_test::written(car(error_location())), "(car x)");
  run("(define (plain-fails x) (car x))");
  EXPECT_EQ(eval("(plain-fails 5)"), "BAD:INVARGS");
  EXPECT_NE(psi_test::written(car(error_location())), "(car x)");
}

TEST_F(EvalTest, CallAndReturnTrace) {
  run("(define (trace-sq x) (* x x))");
  psi_test::clear_output();
  // Tracing starts in the middle of this expression, so the call to trace-sq is traced but the
  // return from set-global-trace! must not appear. "[" opens a call and "]" shows a return with
  // its value.
  EXPECT_EQ(eval("(begin (set-global-trace! 24) (trace-sq 3))"), "9");
  // The trace setting is global and would add text to the messages of later tests.
  eval("(set-global-trace! 0)");
  const std::string& m = psi_test::messages();
  EXPECT_NE(m.find("[(trace-sq 3)\n"), std::string::npos) << m;
  EXPECT_NE(m.find("[(* 3 3)\n"), std::string::npos) << m;
  EXPECT_NE(m.find("] * => 9\n"), std::string::npos) << m;
  EXPECT_EQ(m.find("] set-global-trace!"), std::string::npos) << m;
}

// The shutdown hook can still evaluate and print, and a second shutdown is accepted. Evaluating
// afterwards is fatal, and the pattern wants that message directly after the hook's line, with
// nothing printed between them.
TEST_F(EvalTest, AfterShutdownEvaluationIsRefused) {
  EXPECT_EXIT(
      {
        psi_test::messages_to_stderr();
        run("(define hook-runs 0) (define *psi-shutdown-hook* (lambda () (display \"hook ran\\n\" *stderr*)))");
        psi_shutdown();
        psi_shutdown();
        eval_code(code_halt);
      },
      ::testing::ExitedWithCode(1), "hook ran\ninternal error: invoked after being shut down");
}

}  // namespace
