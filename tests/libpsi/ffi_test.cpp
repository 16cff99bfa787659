// Foreign calls and callbacks: the "psidll" conversions and "psidll32"
// calls into a shared library built by the project.
#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/init.h"
#include "libpsi/psidll.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::run;

// Runs short scripts in the interpreter and compares the printed result with the expected text,
// covering conversions, foreign calls, reads by address and callbacks. The setup installs the
// module tree once, clears the output and defines lib, fn and call, so a script can write (call
// (fn "name") arguments). A script error shows up as "BAD:" followed by its name. Definitions
// outlast the run that made them, so the later checks in a test depend on the earlier ones.
class FfiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    static bool installed = false;
    // SetUp runs before each test while the static flag lasts as long as the process, so tests
    // that share a process install the tree once.
    if (!installed) {
      install_module_tree(&psidll_module);
      installed = true;
    }
    psi_test::clear_output();
    // The closing #t gives the script a known value to compare. A fatal failure in SetUp makes
    // GoogleTest skip the test body, so no test goes on without lib, fn and call.
    ASSERT_EQ(run(std::string("(define lib (dll32:load \"") + FFI_TEST_LIB + "\"))" +
                  "(define (fn name) (dll32:get-procedure lib name))"
                  "(define call dll32:call-procedure) #t"),
              "#t");
  }
};

struct Case {
  const char* script;
  const char* expected;
};

// The byte layout explains the numbers. 65537 is 0x00010001, stored as 01 00 01 00, and its first
// two bytes read as 1. A 16-bit -1 is FF FF; padded with two zero bytes it reads as 65535, while
// read as 16 bits it is -1 again. A terminator that does not occur leaves the text whole, as with
// "a;b" and a comma.
TEST_F(FfiTest, ConversionsBetweenStringsAndIntegers) {
  const Case cases[] = {
      {"(string-length (dll:int32->string 1))", "4"},
      {"(string-length (dll:int16->string 1))", "2"},
      {"(dll:string->int32 (dll:int32->string -5))", "-5"},
      // Little-endian: the low bytes come first; short texts are padded with 0.
      {"(dll:string->int16 (dll:int32->string 65537))", "1"},
      {"(dll:string->int32 (dll:int16->string -1))", "65535"},
      {"(dll:string->int16 (dll:int16->string 65535))", "-1"},
      {"(dll:string->int32 \"\")", "0"},
      {"(dll:null-terminated-string->string \"a;b\" #\\,)", "\"a;b\""},
      {"(dll:null-terminated-string->string \"a,b\" #\\,)", "\"a\""},
      {"(dll:int16->string 'x)", "BAD:WANTXNUM"},
      {"(dll:string->int32 3)", "BAD:WANTSTRING"},
      {"(dll:null-terminated-string->string)", "BAD:LESSARGS"},
      {"(dll:null-terminated-string->string \"a\" 1)", "BAD:WANTCHAR"},
      {"(dll:null-terminated-string->string \"a\" #\\a 1)", "BAD:MOREARGS"},
      {"(let ((s \"near\")) (dll:32near->string (dll:string->32near s)))", "\"near\""},
      {"(dll:32near->string 12345)", "BAD:WANTXNUM"},
  };
  for (const Case& c : cases) {
    // All rows share one EXPECT line, so the trace is what tells which script failed.
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
}

// An unknown function name gives NOTFOUND, while a wrong library argument gives INVARGS. The
// quoted 'lib passes the symbol itself and not the library it is bound to.
TEST_F(FfiTest, LoadsLibrariesAndFindsFunctions) {
  EXPECT_EQ(run("(dll32:dll? lib)"), "#t");
  EXPECT_EQ(run("(dll32:procedure? (fn \"ffi_add3\"))"), "#t");
  EXPECT_EQ(run("(dll32:procedure? lib)"), "#f");
  EXPECT_EQ(run("(fn \"no_such_function\")"), "BAD:NOTFOUND");
  EXPECT_EQ(run("(dll32:get-procedure lib)"), "BAD:LESSARGS");
  EXPECT_EQ(run("(dll32:get-procedure 'lib \"ffi_add3\")"), "BAD:INVARGS");
  EXPECT_EQ(run("(dll32:load \"/nonexistent/libnothing.so\")"), "BAD:INVARGS");
  EXPECT_EQ(run("(dll32:load 5)"), "BAD:INVARGS");
  EXPECT_EQ(run("(fn \"ffi_add3\")"), "#<DLL32 procedure \"ffi_add3\">");
}

// A symbol such as 'char may stand before the function, and 40 + 1 + 1 still gives 42. The upcase
// row returns s and not the call's result, which shows that the C code changed the script's own
// string in place. ffi_big returns 0x123456789, which needs more than 32 bits, and ffi_is_big
// answers 1 only if every bit came back. The fifteen numbers add up to 15 * 16 / 2 = 120.
TEST_F(FfiTest, CallsWithIntegerStringAndPointerArguments) {
  const Case cases[] = {
      {"(call (fn \"ffi_add3\") 1 2 -3)", "0"},
      {"(call 'char (fn \"ffi_add3\") 40 1 1)", "42"},
      {"(call (fn \"ffi_add3\") #\\A 0 0)", "65"},
      {"(call (fn \"ffi_strlen\") \"hello\")", "5"},
      {"(let ((s (string-append \"abc1\"))) (call (fn \"ffi_upcase\") s) s)", "\"ABC1\""},
      {"(call (fn \"ffi_strlen\") (dll:string->32near \"pointer\"))", "7"},
      // Results are whole machine words: a large one comes back as a pointer
      // cell and goes out again unchanged.
      {"(call (fn \"ffi_is_big\") (call (fn \"ffi_big\")))", "1"},
      {"(number? (call (fn \"ffi_big\")))", "#f"},
      {"(call (fn \"ffi_add3\") 2147483647 1 -1)", "2147483647"},
      {"(let ((p (call (fn \"ffi_greeting\")))) "
       "(dll32:32near-bytes->string p (call (fn \"ffi_strlen\") p)))",
       "\"hello from C\""},
      {"(call (fn \"ffi_sum15\") 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15)", "120"},
      // A 32-bit int result reads back signed, not as an address.
      {"(call (fn \"ffi_minus_one\"))", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
}

// Each row expects an error name where a completed call would have printed a value. There are two
// limits on the count: sixteen words give TOOMANYARGS, while 65 arguments give MOREARGS.
TEST_F(FfiTest, BadCallsNeverRunTheFunction) {
  const Case cases[] = {
      {"(call)", "BAD:LESSARGS"},
      {"(call 'char)", "BAD:LESSARGS"},
      {"(call lib 1)", "BAD:INVARGS"},
      {"(call (fn \"ffi_add3\") (vector 1) 0 0)", "BAD:INVARGS"},
      // Sixteen words are more than a foreign function takes: an error, not 0.
      {"(call (fn \"ffi_sum15\") 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)", "BAD:TOOMANYARGS"},
      {"(apply call (fn \"ffi_sum15\") (vector->list (make-vector 65 1)))", "BAD:MOREARGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
}

TEST_F(FfiTest, ReadsByAddressStayInsideKnownMemory) {
  // An address from foreign code has no known extent: no scan for a NUL.
  EXPECT_EQ(run("(dll32:32near-null-terminated-string->string (call (fn \"ffi_greeting\")))"),
            "BAD:INVARGS");
  EXPECT_EQ(run("(dll32:32near-null-terminated-string->string (dll:string->32near \"a,b\") "
                "#\\,)"),
            "\"a\"");
  // A terminator that is not there stops at the end of the string's memory.
  EXPECT_EQ(run("(string-length (dll32:32near-null-terminated-string->string "
                "(dll:string->32near \"abc\") #\\,))"),
            "4");
  // "abc" has four readable bytes, the three letters and the one after them, as the scan above
  // shows. Three bytes can therefore be read, and five are refused.
  EXPECT_EQ(run("(dll32:32near-bytes->string (dll:string->32near \"abc\") 3)"), "\"abc\"");
  EXPECT_EQ(run("(dll32:32near-bytes->string (dll:string->32near \"abc\") 5)"), "BAD:INVARGS");
  EXPECT_EQ(run("(dll32:32near-bytes->string 1 5)"), "BAD:WANTXNUM");
}

// The weights 100, 10 and 1 make the argument order visible: 1, 2, 3 gives 123, and any swap would
// give another number. Cut to 16 bits, 70000 would come back as 4464. The negative result checks
// the sign, and #t reaches the C side as 1.
TEST_F(FfiTest, CallbacksAreCalledBackWithTheirArguments) {
  EXPECT_EQ(run("(define cb (dll32:make-callback 'cb (lambda (a b c) (+ (* a 100) (* b 10) c)) "
                "'a 'b 'c))"
                "(call (fn \"ffi_call3\") cb 1 2 3)"),
            "123");
  // Results are handed back whole, not cut to 16 bits.
  EXPECT_EQ(run("(define big (dll32:make-callback 'big (lambda (a b) 70000) 'a 'b))"
                "(call (fn \"ffi_call2\") big 0 0)"),
            "70000");
  EXPECT_EQ(run("(define neg (dll32:make-callback 'neg (lambda (a b) (- a b)) 'a 'b))"
                "(call (fn \"ffi_call2\") neg 1 5)"),
            "-4");
  EXPECT_EQ(run("(define t (dll32:make-callback 't (lambda (a b) #t) 'a 'b))"
                "(call (fn \"ffi_call2\") t 0 0)"),
            "1");
  // cb was made first and so holds slot 0. That holds only if no earlier test in the process left
  // a callback in that slot, so a test that makes callbacks has to free them.
  EXPECT_EQ(run("cb"), "#<callback-function-32 0>");
  // The script's value is its last expression, so this prints cb after the frees: the cell lives
  // on without a slot, and its address is then #f.
  EXPECT_EQ(run("(map dll32:free-callback (list cb big neg t)) cb"),
            "#<callback-function-32 [unassigned]>");
  EXPECT_EQ(run("(dll32:callback->address cb)"), "#f");
}

// (car 1) fails inside the callback. ffi_call3 returns whatever its callback returned, so the 0
// seen here is the callback's answer passed through. The call after it shows that foreign calls
// still work.
TEST_F(FfiTest, AFailingCallbackAnswersZeroToForeignCode) {
  EXPECT_EQ(run("(define bad (dll32:make-callback 'bad (lambda (a b c) (car 1)) 'a 'b 'c))"
                "(call (fn \"ffi_call3\") bad 1 2 3)"),
            "0");
  EXPECT_EQ(run("(dll32:free-callback bad) (call (fn \"ffi_add3\") 1 1 1)"), "3");
}

// The symbols after the procedure are its parameters, and their number must suit it: three for a
// two-argument lambda give MOREARGS, two for a three-argument one give LESSARGS. A lambda that
// takes any number is still refused with five or seventeen.
TEST_F(FfiTest, CallbackSlotsAndArities) {
  const Case cases[] = {
      {"(dll32:make-callback \"name\" (lambda (a b) 0) 'a 'b)", "BAD:WANTSYMBOL"},
      {"(dll32:make-callback 'x)", "BAD:LESSARGS"},
      {"(dll32:make-callback 'x 'char 'a 'b)", "BAD:TBD"},
      {"(dll32:make-callback 'x 5 'a 'b)", "BAD:WANTPROCEDURE"},
      {"(dll32:make-callback 'x (lambda (a b) 0) 'a 'b 'c)", "BAD:MOREARGS"},
      {"(dll32:make-callback 'x (lambda (a b c) 0) 'a 'b)", "BAD:LESSARGS"},
      {"(dll32:make-callback 'x (lambda args 0) 'a 'b 'c 'd 'e)", "BAD:TBD"},
      {"(dll32:make-callback 'x (lambda args 0) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17)",
       "BAD:TOOMANYARGS"},
      {"(dll32:free-callback 1)", "BAD:INVARGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
  // The loop makes sixteen callbacks and fills the table, so the seventeenth fails. The list all
  // keeps them at hand for the frees below.
  EXPECT_EQ(run("(define all '())"
                "(do ((i 0 (+ i 1))) ((= i 16)) "
                "  (set! all (cons (dll32:make-callback 'x (lambda (a b) i) 'a 'b) all)))"
                "(dll32:make-callback 'x (lambda (a b) 0) 'a 'b)"),
            "BAD:NOMOREFUNCS");
  // Freed slots are taken again, lowest first.
  EXPECT_EQ(run("(for-each dll32:free-callback all)"
                "(define again (dll32:make-callback 'x (lambda (a b) 0) 'a 'b))"
                "again"),
            "#<callback-function-32 0>");
  // Gives slot 0 back, which the callback test expects to find free.
  run("(dll32:free-callback again)");
}

// Loads the same file under a second name and unloads that one, then checks that a lookup through
// it is refused.
TEST_F(FfiTest, UnloadedLibrariesPrintAndRefuseLookups) {
  EXPECT_EQ(run(std::string("(define other (dll32:load \"") + FFI_TEST_LIB + "\"))" +
                "(dll32:unload other) (dll32:get-procedure other \"ffi_add3\")"),
            "BAD:INVARGS");
  EXPECT_EQ(run("(dll32:unload 3)"), "BAD:INVARGS");
}

}  // namespace

namespace {

// A primitive that raises an application failure (not a script error).
Cell* p_raise_app_failure(Cell*) {
  // The test reads this 7 back through kind(), which shows that the failure that arrived is the
  // one raised here.
  raise_failure(new AppFail(7));
  return Punspec;
}

// The row of nulls ends the table, since no count goes with it.
const PrimEntry kRaisePrims[] = {{"raise-app-failure", p_raise_app_failure, nullptr, -1, 3},
                                 {nullptr, nullptr, nullptr, 0, 0}};
const char* const kRaiseHeader[] = {"ffi-test-raise", nullptr};
const ModuleDescriptor kRaiseModule = {kRaiseHeader, kRaisePrims, nullptr, nullptr,
                                       nullptr,      nullptr,     nullptr, nullptr};

// A failure raised inside a callback never unwinds through the foreign
// frames: the foreign function returns normally, then the failure travels on
// from the foreign call to the native caller.
TEST_F(FfiTest, FailuresInCallbacksWaitForTheForeignCallToReturn) {
  // The flag matters when GoogleTest repeats the tests within one process: the module is then not
  // installed again.
  static bool installed = false;
  if (!installed) {
    install_module(&kRaiseModule);
    installed = true;
  }
  ASSERT_EQ(run("(define after 0)"
                "(define raiser (dll32:make-callback 'raiser "
                "  (lambda (a b) (raise-app-failure) (set! after 1) 5) 'a 'b)) #t"),
            "#t");
  int kind = 0;
  // catch_frame answers false when the first function was cut short by a failure, after the second
  // one has handled it.
  bool completed = catch_frame([&] { run("(call (fn \"ffi_call2\") raiser 1 2)"); },
                               [&] {
                                 // The kind is read while the failure is still current. Clearing
                                 // the pending failure afterwards lets the later runs start
                                 // without one.
                                 kind = current_failure()->kind();
                                 set_pending_failure(nullptr);
                               });
  EXPECT_FALSE(completed);
  EXPECT_EQ(kind, 7);
  // Still 0, so the callback's body stopped at the raise and did not reach the set!.
  EXPECT_EQ(run("after"), "0");
  EXPECT_EQ(run("(dll32:free-callback raiser) (call (fn \"ffi_add3\") 1 2 3)"), "6");
}

}  // namespace
