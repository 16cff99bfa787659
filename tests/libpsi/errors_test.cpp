// Interpreter errors: reports, the handler protocol, fatal messages and the
// services the foundation reaches the interpreter through.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;
using psi_test::run;
using psi_test::written;

// Tests here install their own error handlers and may leave in_error_handler set. Both are
// interpreter-wide, so TearDown puts back the initial handler and clears the flag before the next
// test.
class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    psi_test::clear_output();
  }
  void TearDown() override {
    srepl_quiet("(error-handler *initial-error-handler*)");
    in_error_handler = false;
  }
};

// A report is a list of type, module and primitive, followed by the objects if there are any. A
// null primitive becomes "", and a null first object becomes () so that the second keeps its
// place. Each new error moves the current report to the previous one.
TEST_F(ErrorsTest, ReportsCarryModulePrimitiveAndObject) {
  EXPECT_EQ(psi_error_obj("INVARGS", "mod", "prim", make_fixnum(5)), BAD);
  EXPECT_EQ(written(current_error_report()), "(INVARGS \"mod\" \"prim\" 5)");
  psi_error("SECOND", "m2", nullptr);
  EXPECT_EQ(written(current_error_report()), "(SECOND \"m2\" \"\")");
  EXPECT_EQ(written(previous_error_report()), "(INVARGS \"mod\" \"prim\" 5)");
  psi_error_objs("THIRD", "m", "p", nullptr, make_fixnum(9));
  EXPECT_EQ(written(current_error_report()), "(THIRD \"m\" \"p\" () 9)");
}

// After a reset the current report has the type BADERR and carries the replaced report as its
// object, so the last real error can still be read.
TEST_F(ErrorsTest, IdleReportHoldsTheOneItReplaced) {
  psi_error_obj("INVARGS", "mod", "prim", make_fixnum(5));
  reset_error_report();
  EXPECT_EQ(written(current_error_report()), "(BADERR \"psi\" \"\" (INVARGS \"mod\" \"prim\" 5))");
}

TEST_F(ErrorsTest, SimpleReportNamesEveryPart) {
  psi_error_objs("INVARGS", "mod", "prim", make_cstring("obj"), make_fixnum(7));
  // The error object appears in written form, with its quotes, while type, module and primitive
  // are shown plain.
  report_current_error(current_error_report());
  EXPECT_EQ(psi_test::messages(),
            "Scheme error:\n Error type: INVARGS\n Module: mod\n Primitive: prim\n"
            " Error object: \"obj\"\n Extra error object: 7\n");
}

TEST_F(ErrorsTest, RecordedThroughApplicationServices) {
  // This is the foundation's way in: three strings become a report without objects, the first of
  // them as a symbol.
  app_services().record_script_error("AppFailKind", "KW", "Could not do it.");
  EXPECT_EQ(written(current_error_report()), "(AppFailKind \"KW\" \"Could not do it.\")");
}

TEST_F(ErrorsTest, ApplicationFailureReportReachesTheScriptHandler) {
  AppFail failure(AppFail::Application);
  failure.report(true);
  EXPECT_NE(psi_test::messages().find("Scheme error:\n Error type: AppFailKind\n Module: KW\n"),
            std::string::npos);
  psi_test::clear_output();
  script_error_failure().report(false);
  EXPECT_NE(psi_test::messages().find("Scheme error:"), std::string::npos);
}

TEST_F(ErrorsTest, InitialHandlerReportsAndTheCallAnswersUnspecified) {
  // The failing call in the middle is reported and the rest of the text still runs, so the answer
  // is 1 and ey2 is defined.
  EXPECT_EQ(srepl("(define ex1 1) (car '()) (define ey2 2)", false), 1);
  EXPECT_NE(psi_test::messages().find("Scheme error:\n Error type: INVARGS\n"
                                      " Module: standard-procedures\n Primitive: car"),
            std::string::npos);
  EXPECT_EQ(eval("ey2"), "2");
}

TEST_F(ErrorsTest, SuppressedHandlerStopsTheText) {
  // While this object lives, an error prints nothing and ends the text: sx1 before the error is
  // defined, sy2 after it is not, and srepl answers 0.
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(srepl("(define sx1 1) (car '()) (define sy2 2)", false), 0);
  EXPECT_EQ(eval("sx1"), "1");
  EXPECT_EQ(eval("sy2"), "BAD:UNBOUNDVAR");
  EXPECT_EQ(psi_test::messages(), "");
}

TEST_F(ErrorsTest, ErrorDoneResumesWithTheHandlersValue) {
  // Calling error-done makes the handler's value the value of the failed call: (car '()) counts as
  // 42, and the addition goes on to 43.
  EXPECT_EQ(eval("(begin (error-handler (lambda args (error-done) 42)) (+ 1 (car '())))"), "43");
  EXPECT_EQ(psi_test::messages(), "");
}

TEST_F(ErrorsTest, HandlerSeesTheReportAsArguments) {
  EXPECT_EQ(eval("(begin (error-handler (lambda args (error-done) args)) (vector-ref (vector) 3))"),
            "(RANGECHECK \"standard-procedures\" \"vector-ref\" 3)");
}

TEST_F(ErrorsTest, HandlerThatReturnsWithoutErrorDoneAbandons) {
  // Without error-done the handler's 5 is dropped and the whole evaluation is abandoned, the
  // waiting addition included.
  EXPECT_EQ(eval("(begin (error-handler (lambda args 5)) (+ 1 (car '())))"), "BAD:BADERR");
}

TEST_F(ErrorsTest, ErrorInsideTheHandlerReportsBoth) {
  // The handler fails on (car 1) while dealing with (cdr 2). Both errors are printed, and the flag
  // must be cleared again, or later errors would be taken for errors inside a handler.
  EXPECT_EQ(eval("(begin (error-handler (lambda args (car 1))) (cdr 2))"), "BAD:BADERR");
  const std::string& m = psi_test::messages();
  size_t first = m.find("Scheme error in an error handler:\n Error type: INVARGS");
  size_t second = m.find("The error handler was attempting to report:\n Error type: INVARGS");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_FALSE(in_error_handler);
}

TEST_F(ErrorsTest, ErrorPrimitivesMakeReports) {
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(eval("(do-error \"MYERR\" \"mine\" \"here\" 1 2)"), "BAD:MYERR");
  EXPECT_EQ(written(current_error_report()), "(MYERR \"mine\" \"here\" 1 2)");
  // The message takes the primitive's place in the report. The remaining arguments are joined into
  // one string, each in written form after a newline.
  EXPECT_EQ(eval("(error \"went wrong\" 1 \"two\")"), "BAD:primerr");
  EXPECT_EQ(written(current_error_report()), "(primerr \"psi\" \"went wrong\" \"\\n1\\n\\\"two\\\"\")");
}

// Native code called from a script raises the script-error failure; the
// evaluator turns it back into the script error.
Cell* raising_primitive(Cell*) {
  // The object 3 ends up as the fourth element of the report, where the handler in the test below
  // picks it out with cadddr.
  raise_script_error("NATIVE", "test", "raise-native", make_fixnum(3));
  return Punspec;
}
Cell* other_failure_primitive(Cell*) {
  raise_failure(&cancel_failure());
  return Punspec;
}
// The table is passed as a bare pointer without a length, so the row of nulls marks its end; the
// null in the header array does the same.
const PrimEntry kTestPrims[] = {{"raise-native", raising_primitive, nullptr, 0, 3},
                                {"raise-cancel", other_failure_primitive, nullptr, 0, 3},
                                {nullptr, nullptr, nullptr, 0, 0}};
const char* const kTestHeader[] = {"errors-test", "1", "1.3", nullptr};
const ModuleDescriptor kTestModule = {kTestHeader, kTestPrims, nullptr, nullptr,
                                      nullptr,     nullptr,    nullptr, nullptr};

TEST_F(ErrorsTest, NativeScriptErrorBecomesTheScriptError) {
  install_module(&kTestModule);
  // The handler resumes the native call with the report's object: 10 + 3 gives 13. No failure may
  // stay pending once the evaluator has turned it into a script error.
  EXPECT_EQ(eval("(begin (error-handler (lambda args (error-done) (cadddr args))) "
                 "(+ 10 (raise-native)))"),
            "13");
  EXPECT_FALSE(failure_pending());
}

TEST_F(ErrorsTest, OtherFailuresPassThroughTheEvaluator) {
  install_module(&kTestModule);
  bool handled = false;
  // The second function runs when a failure leaves the first. Failures are told apart by address,
  // and clearing the pending one marks it as dealt with, so it goes no further.
  catch_frame([&] { eval("(+ 1 (raise-cancel))"); },
              [&] {
                handled = current_failure() == &cancel_failure();
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(handled);
  // The evaluator must be usable again after a failure has passed through it in the middle of an
  // addition.
  EXPECT_EQ(eval("(+ 1 2)"), "3");
}

TEST_F(ErrorsTest, FailurePassingThroughLoadRestoresItsState) {
  install_module(&kTestModule);
  std::string path = psi_test::path_for("cancel.scm");
  std::FILE* f = std::fopen(path.c_str(), "w");
  // The definition comes before the failure, so before-cancel shows that forms already loaded stay
  // in force.
  std::fputs("(define before-cancel 1)\n(raise-cancel)\n", f);
  std::fclose(f);
  // psi_load is left by a failure here and not by a normal return, so the handler setting and the
  // load context must still be put back. The old value is kept for that comparison.
  Cell* suppressed = suppressed_error_handler;
  bool handled = false;
  catch_frame([&] { psi_load(path.c_str(), false); },
              [&] {
                handled = true;
                set_pending_failure(nullptr);
              });
  std::remove(path.c_str());
  EXPECT_TRUE(handled);
  EXPECT_EQ(suppressed_error_handler, suppressed);
  EXPECT_EQ(load_context(), Pnil);
  EXPECT_EQ(eval("before-cancel"), "1");
  EXPECT_EQ(psi_selftest(), 0);
}

TEST_F(ErrorsTest, FatalMessagesAreBoundedAndEndInOneNewline) {
  set_program_name("");
  EXPECT_STREQ(compose_fatal_message("plain %s", "text"), "plain text\n");
  // A newline already in the text is not doubled.
  EXPECT_STREQ(compose_fatal_message("ends %s\n", "here"), "ends here\n");
  set_program_name("/bin/prog");
  EXPECT_STREQ(compose_fatal_message("x%s", ""), "/bin/prog: x\n");
  std::string longer(1000, 'y');
  const char* m = compose_fatal_message("%s", longer.c_str());
  // The thousand characters are cut to 238 and the newline is still added, 239 in all: cutting
  // must leave room for it.
  EXPECT_EQ(std::strlen(m), 239u);
  EXPECT_EQ(m[238], '\n');
  // The name is global and would stand in front of later fatal messages.
  set_program_name("");
}

TEST_F(ErrorsTest, FatalShowsTheMessageAndExits) {
  // The program name is set in the child process, so nothing has to be reset here.
  EXPECT_EXIT(
      {
        psi_test::messages_to_stderr();
        set_program_name("prog");
        psi_fatal("broken: %s", "beyond repair");
      },
      ::testing::ExitedWithCode(1), "prog: broken: beyond repair");
}

TEST_F(ErrorsTest, ObjectWithoutTwinUsesTheBases) {
  // A plain ObjectBase has nowhere to keep a twin: getMe answers null and markMe does nothing, but
  // setMe is fatal because the cell would be lost.
  ObjectBase object;
  EXPECT_EQ(object.getMe(), nullptr);
  EXPECT_EQ(object.describe(), nullptr);
  EXPECT_STREQ(object.className(), "scriptobj");
  object.markMe();
  EXPECT_EQ(object.spare1(), 0);
  EXPECT_EQ(object.extraSize(), 0);
  EXPECT_EXIT(
      {
        psi_test::messages_to_stderr();
        object.setMe(nullptr);
      },
      ::testing::ExitedWithCode(1), "hadn't done DECLARESCRIPTOBJ");
}

class Twinned : public ObjectBase {
  // Gives the class its own twin and class name, which setMe and markMe need.
  DECLARESCRIPTOBJ("twinned")
};

TEST_F(ErrorsTest, TwinMarkedThroughTheHook) {
  Twinned t;
  Cell* twin = cons(make_fixnum(1234), Pnil);
  // Storing a twin does not protect it. Until some root calls markMe, a collection frees the cell
  // and leaves the object with a stale pointer.
  t.setMe(twin);
  collect_garbage();  // unreachable: collected
  EXPECT_TRUE(is(twin, CellType::Free));
  Cell* twin2 = cons(make_fixnum(1234), Pnil);
  t.setMe(twin2);
  // The hook is a plain function pointer, so the lambda cannot capture t and reaches it through a
  // static variable.
  static Twinned* current = nullptr;
  current = &t;
  int data = 0;
  reg_this_root([](int, Cell*) { current->markMe(); }, &data);
  collect_garbage();
  EXPECT_EQ(fixnum_value(car(twin2)), 1234);
  // Has to happen before t and data go out of scope, or the next collection would call markMe on a
  // dead object.
  unreg_this_root(&data);
}

}  // namespace
