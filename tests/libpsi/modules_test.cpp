// Primitive modules, start-up state, features and calling scripts from
// native code.
#include <gtest/gtest.h>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;

// Installs small modules from static tables, checks the start-up state, and calls scripts and
// primitives from native code, with and without errors. The descriptors tie together
// null-terminated tables of primitives, definitions, init functions and submodules, and
// install_module_tree turns them into bindings and version entries. SetUp clears the captured
// output after starting the interpreter, so messages() holds only what the test itself caused.
// Tests that replace handlers or services put them back at their end.
class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    psi_test::clear_output();
  }
};

Cell* p_twice(Cell* args) { return make_fixnum(fixnum_value(car(args)) * 2); }
int init_runs = 0;
int shutdown_runs = 0;
void count_init() { ++init_runs; }
void count_shutdown() { ++shutdown_runs; }
Cell* unbound_slot = nullptr;
Cell* bound_slot = nullptr;
Cell* symbol_slot = nullptr;

// Both rows share p_twice. The second names a script procedure that gets the primitive and its
// argument and decides what to answer, so (twice-dispatched 4) gives (dispatched 8). The null row
// ends the table.
const PrimEntry kPrims[] = {{"twice", p_twice, nullptr, 1, 3},
                            {"twice-dispatched", p_twice, "dispatch-test", 1, 3},
                            {nullptr, nullptr, nullptr, 0, 0}};
const ModuleInit kInits[] = {count_init, nullptr};
const ModuleInit kShutdowns[] = {count_shutdown, nullptr};
// The last column points to the value to bind, and the middle one, if given, receives the symbol.
// A slot holding NON leaves the name as it was, so kept-by-earlier-module stays bound to earlier.
const DefinitionEntry kDefs[] = {{"kept-by-earlier-module", nullptr, &unbound_slot},
                                 {"module-constant", &symbol_slot, &bound_slot},
                                 {nullptr, nullptr, nullptr}};
const char* const kSubHeader[] = {"test-sub", "0.2", "1.3", nullptr};
const ModuleDescriptor kSub = {kSubHeader, nullptr, nullptr, nullptr,
                               nullptr,    nullptr, nullptr, nullptr};
const ModuleDescriptor* const kSubs[] = {&kSub, nullptr};
const char* const kHeader[] = {"test-module", "0.1", "1.3", "MYERR", nullptr};
const ModuleDescriptor kModule = {kHeader, kPrims, kInits, kShutdowns,
                                  kDefs,   kSubs,  nullptr, nullptr};

TEST_F(ModulesTest, InstallBindsPrimitivesDefinitionsAndVersions) {
  srepl_quiet("(define kept-by-earlier-module 'earlier)"
              "(define (dispatch-test p x) (list 'dispatched (p x)))");
  // The table holds the addresses of these slots, so they must be filled before the install reads
  // them.
  unbound_slot = NON;
  bound_slot = make_fixnum(99);
  install_module_tree(&kModule);
  EXPECT_EQ(init_runs, 1);
  EXPECT_EQ(eval("(twice 21)"), "42");
  EXPECT_EQ(eval("(twice-dispatched 4)"), "(dispatched 8)");
  EXPECT_EQ(eval("kept-by-earlier-module"), "earlier");
  EXPECT_EQ(eval("module-constant"), "99");
  EXPECT_EQ(symbol_slot, intern("module-constant"));
  // The module entries start after the first two elements of *version*. A submodule is nested in
  // its parent's entry behind the parent's version.
  EXPECT_EQ(eval("(assoc \"test-module\" (cddr *version*))"), "(\"test-module\" \"0.1\" (\"test-sub\" \"0.2\"))");
  EXPECT_EQ(eval("(assoc \"standard-procedures\" (cddr *version*))"),
            "(\"standard-procedures\" \"1.209\" (\"extensions\" \"1.41\"))");
}

TEST_F(ModulesTest, StartUpBindings) {
  EXPECT_EQ(eval("(list (eq? *stdout* *user-output-port*) (eq? *eof* *eof*) (vector? *argv*))"),
            "(#t #t #t)");
  // memq answers the list from lambda onward, so the first seven characters suffice and the
  // keywords after it don't matter.
  EXPECT_EQ(eval("(memq 'lambda *syntax-keywords*)").substr(0, 7), "(lambda");
  EXPECT_EQ(eval("(error-handler)"), "#<procedure *initial-error-handler*>");
  EXPECT_EQ(interp_state, InterpState::Ready);
}

TEST_F(ModulesTest, ScriptArgumentsVector) {
  // With a count of zero the null array is not read, and *argv* becomes an empty vector.
  set_script_arguments(0, nullptr);
  EXPECT_EQ(eval("*argv*"), "#()");
  const char* texts[] = {"one", "two"};
  set_script_arguments(2, texts);
  EXPECT_EQ(eval("*argv*"), "#(\"one\" \"two\")");
}

TEST_F(ModulesTest, ApplyFromNativeCode) {
  srepl_quiet("(define (add-native a b) (+ a b))");
  Cell* f = symbol_value(intern("add-native"));
  EXPECT_EQ(psi_test::written(apply_procedure(f, list2(make_fixnum(2), make_fixnum(3)))), "5");
  // The answer has three values: 1 for true, 0 for false and -1 for an error. A caller that tests
  // it as a plain condition would take the error for true.
  EXPECT_EQ(apply_predicate(symbol_value(intern("null?")), list1(Pnil)), 1);
  EXPECT_EQ(apply_predicate(symbol_value(intern("null?")), list1(Ptrue)), 0);
  {
    psi_test::SuppressHandler quiet;
    EXPECT_EQ(apply_predicate(symbol_value(intern("car")), list1(Ptrue)), -1);
  }
  // Cleared here so that the empty messages() below speaks for the guarded call alone: it prints
  // nothing, yet the error report can still be read.
  psi_test::clear_output();
  EXPECT_EQ(apply_procedure_guarded(symbol_value(intern("car")), list1(Ptrue)), BAD);
  EXPECT_EQ(psi_test::messages(), "");
  EXPECT_EQ(psi_test::error_symbol(), "INVARGS");
}

// A primitive whose native code fails with an application failure.
Cell* p_fail_natively(Cell*) {
  raise_failure(new AppFail(AppFail::Application));
  // The caller does not see this value: apply_queued_procedure answers BAD for the raised failure.
  return Pnil;
}
const PrimEntry kFailPrims[] = {{"fail-natively", p_fail_natively, nullptr, 0, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};
const char* const kFailHeader[] = {"fail-test", "1", "1.3", nullptr};
const ModuleDescriptor kFailModule = {kFailHeader, kFailPrims, nullptr, nullptr,
                                      nullptr,     nullptr,    nullptr, nullptr};
int alerts_shown = 0;

TEST_F(ModulesTest, QueuedProcedureKeepsFailuresFromTheCaller) {
  install_module_tree(&kFailModule);
  AppServices saved = app_services();
  // Counts alerts instead of showing them. The services are copied beforehand and put back at the
  // end of the test.
  app_services().show_error_alert = [](const char* const*) { ++alerts_shown; };
  size_t position = gc_stack_position();
  srepl_quiet("(define (add-queued a b) (+ a b))");
  // A result comes back as it is.
  Cell* pair = cons(symbol_value(intern("add-queued")), list2(make_fixnum(2), make_fixnum(3)));
  // The pair holds the procedure in its car and the argument list in its cdr.
  EXPECT_EQ(psi_test::written(apply_queued_procedure(pair)), "5");
  // A script error is answered as the error value and not reported.
  pair = cons(symbol_value(intern("car")), list1(Ptrue));
  EXPECT_EQ(apply_queued_procedure(pair), BAD);
  EXPECT_EQ(psi_test::error_symbol(), "INVARGS");
  EXPECT_EQ(alerts_shown, 0);
  // Any other failure is reported and settled.
  pair = cons(symbol_value(intern("fail-natively")), Pnil);
  EXPECT_EQ(apply_queued_procedure(pair), BAD);
  EXPECT_EQ(alerts_shown, 1);
  EXPECT_FALSE(failure_pending());
  // Success, script error and native failure must all leave the protection stack at the height it
  // had before the calls.
  EXPECT_EQ(gc_stack_position(), position);
  app_services() = saved;
}

TEST_F(ModulesTest, PrimitiveErrorRecordsItsMessage) {
  EXPECT_EQ(raise_script_primitive_error("notice-box", "No buttons in button value list."), BAD);
  EXPECT_FALSE(failure_pending());
  EXPECT_EQ(psi_test::written(current_error_report()),
            "(SLPRIMERR \"psi\" \"notice-box\" \"No buttons in button value list.\")");
  raise_script_primitive_error("long", std::string(300, 'x').c_str());
  // The message is the report's fourth element, reached by one cdr, then cddr, then car. Its 300
  // characters are cut to 255.
  EXPECT_EQ(string_length(car(cddr(cdr(current_error_report())))), 255);
}

TEST_F(ModulesTest, DefaultErrorHandlerFromNativeCode) {
  psi_error_obj("NATIVEERR", "native", "caller", make_fixnum(1));
  run_default_error_handler();
  EXPECT_NE(psi_test::messages().find("Error type: NATIVEERR"), std::string::npos);
  psi_test::clear_output();
  // Redefining the name is enough to take over: the next run calls this procedure with the
  // report's parts as arguments, and the built-in text is no longer printed.
  srepl_quiet("(define (default-error-handler . r) (set! seen-report r) (error-done))"
              "(define seen-report #f)");
  psi_error_obj("NATIVEERR", "native", "caller", make_fixnum(2));
  run_default_error_handler();
  EXPECT_EQ(eval("seen-report"), "(NATIVEERR \"native\" \"caller\" 2)");
  EXPECT_EQ(psi_test::messages(), "");
  // Both the current handler and the global name are restored, since StartUpBindings expects
  // (error-handler) to answer the initial one.
  srepl_quiet("(error-handler *initial-error-handler*)"
              "(define default-error-handler *initial-error-handler*)");
}

TEST_F(ModulesTest, ReservationsAndSelfTest) {
  // need_cells answers the number of free cells, at least as many as asked for, and the loop then
  // takes 100 of them.
  long free = need_cells(100);
  EXPECT_GE(free, 100);
  for (int i = 0; i < 100; ++i) cons(Pnil, Pnil);
  need_cells(0);
  EXPECT_GT(want_cells(50000), 50000);
  EXPECT_EQ(eval("(psi-self-test)"), "0");
  psi_test::SuppressHandler quiet;
  EXPECT_EQ(eval("(vector-length (gc-statistics))"), "BAD:INVARGS");
}

int down_runs = 0;
void count_down() { ++down_runs; }
const ModuleInit kDownShutdowns[] = {count_down, nullptr};
const char* const kDownHeader[] = {"shutdown-test", "1", "1.3", nullptr};
const ModuleDescriptor kDownModule = {kDownHeader, nullptr, nullptr, kDownShutdowns,
                                      nullptr,     nullptr, nullptr, nullptr};

TEST_F(ModulesTest, ShutdownRunsModuleShutdownFunctionsOnce) {
  // The block runs in a child process, so shutting down leaves the interpreter of the other tests
  // alone. The count exists only in the child and comes back as the exit code: 0 for exactly one
  // run, 3 otherwise.
  EXPECT_EXIT(
      {
        install_module(&kDownModule);
        psi_shutdown();
        psi_shutdown();
        std::exit(down_runs == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
