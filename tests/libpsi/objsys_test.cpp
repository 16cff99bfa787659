// The object system: Scheme classes, native classes, twins of native
// objects and the argument cursor.
#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/init.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::eval;
using psi_test::run;

// A native object with a twin, as application classes have.
class Counter : public ObjectBase {
  // The name matches the one in counter_class, so twins made for this object are instances of that
  // script class.
  DECLARESCRIPTOBJ("counter")
 public:
  static int live;
  static int destroyed_by_callback;
  int value = 0;
  Counter() {
    ++live;
    // Makes the collector treat the object as a root, which keeps its twin alive even when no
    // script or protected variable refers to it. The destructor must undo this, or the collector
    // would visit freed memory.
    reg_this_root(mark_c_object_root, this);
  }
  ~Counter() override {
    --live;
    unreg_this_root(this);
    // Deletion can start on either side. Started in C++, the cleared pointer makes counter_destroy
    // return without a second delete. Started by a script, counter_destroy finds the twin still
    // set and deletes the object, which leads here; destroyMe then meets a twin already being
    // destroyed and does not run the callback again.
    Cell* twin = getMe();
    setMe(nullptr);  // the destroy callback then leaves this object alone
    ScriptObj::destroyMe(twin);
  }
  const char* describe() override { return "counting"; }
};
int Counter::live = 0;
int Counter::destroyed_by_callback = 0;

// Builds the native half of an instance created by a script. The argument is optional: without it
// value stays 0.
Cell* counter_constructor(void* instance, Cell* args) {
  ArgCursor cursor("counter:constructor", args);
  auto* c = new Counter;
  if (!cursor.atEnd()) c->value = cursor.getInt();
  // Links the object back to its instance. Without this, counter_destroy would find no twin and
  // leave the object allocated when a script deletes the instance.
  c->setMe(static_cast<Cell*>(instance));
  // The result is no cell but the native pointer in a cell's type; the methods get it back as
  // their object argument.
  return reinterpret_cast<Cell*>(c);
}

Cell* counter_get(void* object, Cell*) {
  return make_fixnum(static_cast<Counter*>(object)->value);
}

Cell* counter_add(void* object, Cell* args) {
  ArgCursor cursor("add", args);
  int n = cursor.getInt();
  // Leftover arguments are refused before the object is touched, so (c 'add 1 2) ends in MOREARGS.
  cursor.finish();
  static_cast<Counter*>(object)->value += n;
  return make_fixnum(static_cast<Counter*>(object)->value);
}

void counter_destroy(void* object) {
  ++Counter::destroyed_by_callback;
  auto* counter = static_cast<Counter*>(object);
  if (counter->getMe()) delete counter;  // the script deleted the twin
}

const char* counter_describe(void* object) { return static_cast<Counter*>(object)->describe(); }

// The count 0 makes (c 'get 1) fail with ARGSWRONG before counter_get runs, which is why that
// function ignores its list. With -1 the arguments are passed on unchecked, and the cursor in
// counter_add has to refuse bad ones.
NativeMethodEntry counter_methods[] = {
    {"get", 0, 0, counter_get, nullptr},
    {"add", -1, 0, counter_add, nullptr},
};

// The 2 is the number of rows in counter_methods. That table has no end marker, so the number must
// change whenever a method is added or removed.
NativeClassTable counter_class = {"counter",
                                  {"counter:constructor", -1, 1, counter_constructor, nullptr},
                                  counter_destroy,
                                  nullptr,
                                  counter_describe,
                                  nullptr,
                                  2,
                                  counter_methods,
                                  nullptr};

// A primitive reading its arguments through the cursor:
// (cursor-probe int string-or-() (list of ints) [bool]) => sum of the ints.
Cell* p_cursor_probe(Cell* args) {
  ArgCursor cursor("cursor-probe", args);
  int total = cursor.getInt();
  const char* s = cursor.getString();
  // getString answers null for the empty list, so the 1000 shows that a string was given: 1, "s"
  // and (2 3) make 1006, and a final #t turns that into -1006.
  if (s) total += 1000;
  cursor.enterList();
  while (!cursor.atEnd()) total += cursor.getInt();
  cursor.leaveList();
  // The peek makes the flag optional and leaves the cursor in place if something else follows.
  // getBool consumes a #f as well, so in a call ending in #f 9 it is the 9 that finish refuses.
  if (cursor.peekIsBool() && cursor.getBool()) total = -total;
  cursor.finish();
  return make_fixnum(total);
}

const PrimEntry kPrims[] = {{"cursor-probe", p_cursor_probe, nullptr, -1, 3},
                            {nullptr, nullptr, nullptr, 0, 0}};
const char* const kHeader[] = {"counter-module", "0.1", "1.3", nullptr};
const ModuleDescriptor kCounterModule = {kHeader, kPrims,  nullptr, nullptr,
                                         nullptr, nullptr, nullptr, &counter_class};

class ObjsysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    // SetUp runs before each test, but the modules are installed only once in the process.
    static bool installed = false;
    if (!installed) {
      install_module_tree(&psioop_module);
      install_module_tree(&psi_scriptobj_module);
      install_module_tree(&kCounterModule);
      installed = true;
    }
    psi_test::clear_output();
  }
};

// A point class with one method environment and a derived class.
const char* kClasses =
    "(define point (*psioop:make-scheme-instance*))"
    "(point 'constructor"
    "  (let ((class #f) (self #f))"
    "    (lambda (x y)"
    "      (class 'method 'x self (lambda () x))"
    "      (class 'method 'who self (lambda () 'point))"
    "      (*psioop:complete-scheme-instance* self))))"
    "(define point3 (*psioop:make-scheme-instance*))"
    "(point3 'constructor"
    "  (let ((class #f) (self #f))"
    "    (lambda (x y z)"
    "      (class 'inherit point self x y)"
    "      (class 'method 'z self (lambda () z))"
    "      (class 'method 'who self (lambda () (list 'point3 (self 'next-class 'who))))"
    "      (class 'method 'last? self (lambda () (self 'next-class?)))"
    "      (*psioop:complete-scheme-instance* self))))"
    "(define twice (*psioop:make-scheme-instance*))"
    "(twice 'constructor"
    "  (let ((class #f) (self #f))"
    "    (lambda ()"
    "      (class 'inherit point self 1 2)"
    "      (class 'inherit point self 3 4)"
    "      (*psioop:complete-scheme-instance* self))))";

TEST_F(ObjsysTest, SchemeClassesInheritAndDispatch) {
  ASSERT_EQ(run(kClasses), "#<unspecified>");
  EXPECT_EQ(run("(define p (point3 'new 1 2 3)) (list (p 'x) (p 'z))"), "(1 3)");
  // The method in point3 puts its own name before the answer that next-class finds in point, so
  // both methods run.
  EXPECT_EQ(eval("(p 'who)"), "(point3 point)");
  EXPECT_EQ(eval("(eq? (p 'class) point3)"), "#t");
  EXPECT_EQ(eval("(equal? (p 'superclasses) (list point3 point))"), "#t");
  // Both classes define who, yet it is listed once. The inherited x comes after point3's own
  // messages.
  EXPECT_EQ(eval("(p 'supported-messages)"), "(z who last? x)");
  // A class given before the message makes the search start there, so point3's override is passed
  // over.
  EXPECT_EQ(eval("(p point 'who)"), "point");
  // Despite its name, last? answers what next-class? says, and that is true because point follows
  // point3.
  EXPECT_EQ(eval("(p 'last?)"), "#t");
  EXPECT_EQ(eval("p"), "#<instance point3 p>");
  EXPECT_EQ(eval("point3"), "#<class point3>");
  EXPECT_EQ(eval("(list (instance? p) (class? p) (object? point) (class? point))"),
            "(#t #f #t #t)");
  EXPECT_EQ(eval("(class-method->argn point3 'z)"), "0");
}

TEST_F(ObjsysTest, MessageErrors) {
  ASSERT_EQ(run(kClasses), "#<unspecified>");
  // An instance of twice inherits point two times, with x as 1 and as 3. A plain (t 'x) is
  // therefore ambiguous, while naming point picks the first copy and gives 1.
  run("(define q (point 'new 5 6)) (define t (twice 'new))");
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"(q 'nothing)", "BAD:BADMESSAGE"},
      {"(q point3 'x)", "BAD:BADSUPER"},
      {"(q)", "BAD:LESSARGS"},
      {"(q 42)", "BAD:WANTMESSAGEORCLASS"},
      {"(q 'class 1)", "BAD:MOREARGS"},
      {"(q 'next-class 'x)", "BAD:NOTINCLASS"},
      {"(t 'x)", "BAD:AMBIGUOUSCLASS"},
      {"(t point 'x)", "1"},
      {"(point 'bogus)", "BAD:BADCLASSMESSAGE"},
      {"(point 1)", "BAD:WANTMESSAGE"},
      {"(*psioop:method-dispatch-tuning* 1)", "BAD:INVARGS"},
      {"(*psioop:method-dispatch-tuning* 2)", "30"},
      {"(*psioop:method-dispatch-tuning* 30)", "2"},
  };
  // The order of the rows matters. Setting the tuning to 2 answers the old value 30, and the last
  // row sets it back to 30 and answers 2, so later tests find the usual limit.
  for (const Case& c : cases) EXPECT_EQ(run(c.expression), c.result) << c.expression;
  // The deletion comes last because the rows above still send messages to q.
  EXPECT_EQ(run("(q 'delete) (deleted-object? q)"), "#t");
  EXPECT_EQ(run("(q 'class)"), "BAD:DELETED-OBJECT");
  EXPECT_EQ(eval("q"), "#<deleted-instance>");
}

TEST_F(ObjsysTest, ConfirmingAMethodGrowsAnOlderInstance) {
  // `extra` gets a second environment slot after `older` was built; adding
  // it to `older` later confirms the method in a slot beyond its array.
  ASSERT_EQ(run("(define grower (*psioop:make-scheme-instance*))"
                "(grower 'constructor (let ((class #f) (self #f))"
                "  (lambda (now)"
                "    (define (add-extra)"
                "      (class 'method 'extra self (let ((k 'extra)) (lambda () k))))"
                "    (class 'method 'late self (lambda () (add-extra) (self 'extra)))"
                "    (if now (add-extra))"
                "    (*psioop:complete-scheme-instance* self))))"
                "(define older (grower 'new #f))"
                "(define newer (grower 'new #t))"
                "(let* ((before (older 'extra)) (a (newer 'extra)) (b (older 'late))"
                "       (c (older 'extra)))"
                "  (list a b c))"),
            "BAD:BADMESSAGE");  // `older` has no environment for `extra` yet
  // The failing lookup is left out this time: newer answers, late adds extra to older, and the
  // last call finds it there. let* fixes this order, which the arguments of a plain call to list
  // would not.
  EXPECT_EQ(run("(let* ((a (newer 'extra)) (b (older 'late)) (c (older 'extra))) (list a b c))"),
            "(extra extra extra)");
  // Calling late again evaluates the inner let anew, so extra would arrive with a fresh
  // environment although older already holds one for it.
  EXPECT_EQ(run("(older 'late)"), "BAD:MULTIPLEENV");
}

TEST_F(ObjsysTest, ConstructingInstancePrintsMarker) {
  run("(define shown #f) (define early (*psioop:make-scheme-instance*))");
  // The constructor writes self to a string port before completing the instance, the only moment
  // at which the marker can appear. The text is kept in shown, and eval prints it as a string,
  // with quotes.
  run("(early 'constructor (let ((class #f) (self #f))"
      "  (lambda () (let ((port (open-output-string))) (write self port)"
      "   (set! shown (get-output-string port))) (*psioop:complete-scheme-instance* self))))");
  run("(early 'new)");
  EXPECT_EQ(eval("shown"), "\"#<instance early [constructing]>\"");
}

TEST_F(ObjsysTest, BinaryAndLinearSearchFindEveryMethod) {
  // 29 methods are searched linearly, 30 by binary search.
  for (int count : {29, 30}) {
    std::string text = "(define many (*psioop:make-scheme-instance*))"
                       "(many 'constructor (let ((class #f) (self #f)) (lambda ()";
    // The methods are added from the highest number down and called from 1 up. Each returns its
    // own number, so a search that lands on a neighbour is noticed.
    for (int i = count; i > 0; --i)
      text += "(class 'method 'm" + std::to_string(i) + " self (lambda () " + std::to_string(i) +
              "))";
    text += "(*psioop:complete-scheme-instance* self))))(define m (many 'new))";
    ASSERT_EQ(run(text), "#<unspecified>");
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(eval("(m 'm" + std::to_string(i) + ")"), std::to_string(i)) << count;
  }
}

TEST_F(ObjsysTest, NativeClassFromModuleTable) {
  EXPECT_EQ(run("(define c (counter 'new 5)) (c 'add 3)"), "8");
  EXPECT_EQ(eval("(c 'get)"), "8");
  EXPECT_EQ(eval("c"), "#<instance counter c [counting]>");
  // The -1 in the method table shows up as the list (0), while a fixed count is a plain number, as
  // for z in point3.
  EXPECT_EQ(eval("(class-method->argn counter 'add)"), "(0)");
  EXPECT_EQ(eval("(counter 'supported-messages)"), "(add get)");
  EXPECT_EQ(run("(c 'get 1)"), "BAD:ARGSWRONG");
  EXPECT_EQ(run("(c 'add \"x\")"), "BAD:INVARGS");
  EXPECT_EQ(run("(c 'add 1 2)"), "BAD:MOREARGS");
  // The counter is shared by all tests in the process, so only the difference counts. Exactly one
  // more run shows that the destructor's own destroyMe did not call the callback again.
  int before = Counter::destroyed_by_callback;
  EXPECT_EQ(run("(c 'delete) c"), "#<deleted-instance>");
  EXPECT_EQ(Counter::destroyed_by_callback, before + 1);
}

TEST_F(ObjsysTest, DisplayProcedureAndMixedInheritance) {
  ASSERT_EQ(run(kClasses), "#<unspecified>");
  // A Scheme class built on the native counter class.
  run("(define tally (*psioop:make-scheme-instance*))"
      "(tally 'constructor (let ((class #f) (self #f))"
      "  (lambda (n) (class 'inherit counter self n)"
      "    (class 'method 'twice self (lambda () (* 2 (self 'get))))"
      "    (*psioop:complete-scheme-instance* self))))"
      "(define t (tally 'new 4))");
  // twice sends get to self and so reaches the native method: 4, then 2 * 4 = 8. add changes the
  // object, so let* is needed to have it run last.
  EXPECT_EQ(eval("(let* ((a (t 'get)) (b (t 'twice)) (c (t 'add 1))) (list a b c))"), "(4 8 5)");
  EXPECT_EQ(eval("t"), "#<instance tally t>");
  run("(tally 'display-procedure (lambda (self) (list 'n (self 'get) self)))");
  // The instance printed inside its own display shows no brackets.
  EXPECT_EQ(eval("t"), "#<instance tally t [(n 5 #<instance tally t>)]>");
  EXPECT_EQ(run("(tally 'display-procedure 5)"), "BAD:WANTPROC");
  // A display procedure that fails does not spoil the printing: the instance appears without
  // brackets, and the error goes to the messages.
  run("(tally 'display-procedure (lambda (self) (car 1)))");
  EXPECT_EQ(eval("t"), "#<instance tally t>");
  EXPECT_NE(psi_test::messages().find("Scheme error in #<class tally> display-procedure"),
            std::string::npos);
  // The empty list is accepted and takes the display procedure away, whereas the 5 above was
  // refused.
  run("(tally 'display-procedure '())");
  EXPECT_EQ(run("(tally 'inherit point)"), "BAD:LESSARGS");
  EXPECT_EQ(run("(tally 'inherit 5 t)"), "BAD:WANTCLASS");
}

TEST_F(ObjsysTest, ArgCursorErrorsReachScripts) {
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"(cursor-probe 1 '() '(2 3))", "6"},
      {"(cursor-probe 1 \"s\" '(2 3) #t)", "-1006"},
      {"(cursor-probe)", "BAD:LESSARGS"},
      {"(cursor-probe 'a '() '())", "BAD:INVARGS"},
      {"(cursor-probe 1 'sym '())", "BAD:INVARGS"},
      {"(cursor-probe 1 '() 4)", "BAD:INVARGS"},
      {"(cursor-probe 1 '() '() #f 9)", "BAD:MOREARGS"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expression), c.result) << c.expression;
  // The rows after this one replaced the error report, so the call is made again before the report
  // is compared.
  run("(cursor-probe 1 '() 4)");
  EXPECT_EQ(psi_test::written(current_error_report()), "(INVARGS \"psi\" \"cursor-probe\" (4))");
}

TEST_F(ObjsysTest, ArgCursorNestingRewindAndPeeks) {
  Cell* args = psi_test::read_one("(1 (2 3) 4 () \"s\")");
  GC_BEGIN;
  protect(args);
  ArgCursor cursor("probe", args);
  EXPECT_EQ(cursor.getInt(), 1);
  cursor.enterList();
  EXPECT_EQ(cursor.getInt(), 2);
  // The list may be left early: the unread 3 is skipped and reading goes on with 4.
  cursor.leaveList();
  EXPECT_EQ(cursor.getInt(), 4);
  EXPECT_FALSE(cursor.peekIsString());
  // The empty list passes as a list and also as a missing string: getString consumes it and
  // answers null.
  EXPECT_TRUE(cursor.peekIsList());
  EXPECT_EQ(cursor.getString(), nullptr);
  EXPECT_TRUE(cursor.peekIsString());
  EXPECT_STREQ(cursor.getString(), "s");
  // Past the last argument the peeks answer false and raise nothing.
  EXPECT_FALSE(cursor.peekIsString());
  EXPECT_FALSE(cursor.peekIsBool());
  cursor.finish();
  cursor.rewind();
  EXPECT_EQ(cursor.getInt(), 1);
  // No catch frame: the error stays pending and the getter answers 0.
  EXPECT_EQ(cursor.getInt(), 0);
  EXPECT_TRUE(failure_pending());
  // Nothing else would settle this failure, so it is cleared by hand before it can reach later
  // code.
  set_pending_failure(nullptr);
  EXPECT_EQ(psi_test::error_symbol(), "INVARGS");
}

TEST_F(ObjsysTest, TwinLivesWithNativeObject) {
  auto* counter = new Counter;
  // Gives an existing object a twin without running the script constructor.
  Cell* twin = counter->makeMeSelf();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(counter->getMe(), twin);
  EXPECT_EQ(c_object_of_instance(twin, "counter"), counter);
  // The class name is checked before the pointer is handed out, so a caller that names the class
  // can cast the result.
  EXPECT_EQ(c_object_of_instance(twin, "other"), nullptr);
  // The twin is not protected here; the registration made in Counter's constructor has to carry it
  // through the collections.
  for (int i = 0; i < 3; ++i) collect_garbage();
  EXPECT_EQ(psi_test::written(twin), "#<instance counter [counting]>");
  counter->value = 7;
  Cell* get = intern("get");
  EXPECT_EQ(psi_test::written(counter->send(get, Pnil)), "7");
  delete counter;
  EXPECT_EQ(psi_test::written(twin), "#<deleted-instance>");
  // A deleted twin gives no object, even when no class name is asked for.
  EXPECT_EQ(c_object_of_instance(twin, nullptr), nullptr);
  ScriptObj::destroyMe(twin);  // a second destroy changes nothing
  ScriptObj::destroyMe(nullptr);
  ScriptObj::destroyMe(Pnil);
}

TEST_F(ObjsysTest, MakeMeRunsTheScriptConstructor) {
  Counter maker;
  Cell* args = list1(make_fixnum(3));
  GC_BEGIN;
  protect(args);
  // maker only supplies the class. The call goes through counter_constructor, which creates a
  // second Counter and gives it the 3.
  Cell* twin = maker.makeMe(args);
  protect(twin);
  EXPECT_EQ(psi_test::written(twin), "#<instance counter [counting]>");
  EXPECT_EQ(maker.getMe(), nullptr);  // makeMe leaves the maker's twin alone
  // The made object belongs to its twin, so this pointer may be used only until destroyMe below.
  auto* made = static_cast<Counter*>(c_object_of_instance(twin, "counter"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, 3);
  ScriptObj::destroyMe(twin);  // the destroy callback deletes the made object
  EXPECT_TRUE(is_deleted_object(twin));
}

TEST_F(ObjsysTest, SendRaisesScriptErrorIntoNativeCode) {
  auto* counter = new Counter;
  counter->makeMeSelf();
  Cell* add = intern("add");
  bool caught = false;
  // A symbol is no integer, so getInt in counter_add refuses it and the script error arises inside
  // the native method.
  Cell* args = list1(intern("not-a-number"));
  GC_BEGIN;
  protect(args);
  catch_frame([&] { counter->send(add, args); },
              [&] {
                // send turns the script error into a native failure, always the one object
                // script_error_failure answers, so comparing addresses is enough. The details are
                // in the error report.
                caught = current_failure() == &script_error_failure();
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(caught);
  EXPECT_EQ(psi_test::error_symbol(), "INVARGS");
  // The same call without raising: the error comes back as the BAD value and needs no catch frame.
  EXPECT_EQ(counter->sendNoRaise(add, args), BAD);
  delete counter;
}

TEST_F(ObjsysTest, SendWithoutTwinIsIncompleteObject) {
  // Plain carries the class name counter but gets no twin, so send has no instance to address. It
  // must fail before counter_get, which would treat the object as a Counter.
  class Plain : public ObjectBase {
    DECLARESCRIPTOBJ("counter")
  } plain;
  bool caught = false;
  catch_frame([&] { plain.send(intern("get"), Pnil); },
              [&] {
                caught = true;
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(caught);
  EXPECT_EQ(psi_test::written(current_error_report()), "(INCOMPLETEOBJ \"psioop\" \"\" (get))");
}

TEST_F(ObjsysTest, SharedScriptObjInstance) {
  ObjectBase base;
  // Unlike a new Counter, a plain ObjectBase answers an instance at once. It is shared, so
  // destroyMe must leave it undeleted.
  Cell* shared = base.getMe();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(psi_test::written(shared), "#<instance scriptobj [constructing]>");
  ScriptObj::destroyMe(shared);
  EXPECT_FALSE(is_deleted_object(shared));
}

class FailingClone : public ObjectBase {
 public:
  ObjectBase* clone() override {
    raise_failure(new AppFail(AppFail::OutOfMemory));
    return nullptr;
  }
};

TEST_F(ObjsysTest, CloneOrNullOnFailure) {
  // The cursor serves as an ordinary object that can be cloned; its null argument list is never
  // read.
  ArgCursor cursor("x", nullptr);
  ObjectBase* copy = clone_or_null_on_failure(&cursor);
  // The copy belongs to the caller, who has to delete it.
  EXPECT_NE(copy, nullptr);
  delete copy;
  FailingClone failing;
  EXPECT_EQ(clone_or_null_on_failure(&failing), nullptr);
  // The null result is the only sign of the failure, since the helper has already settled it.
  EXPECT_FALSE(failure_pending());
}

}  // namespace
