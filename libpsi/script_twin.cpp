/*
 * Gives native objects their interpreter-side instances by filling the shared table of hooks with
 * functions that create, call and destroy them. Creation goes through the class bound to the
 * object's className(), either by sending it "new" or by building an instance around a given
 * pointer. One shared instance is set up when the module starts and is exempt from destruction.
 * The root callbacks pass a collection on to markMe, so registered native objects can keep their
 * instances.
 */
#include "libpsi/script_twin.h"

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"

namespace {

Cell* shared_twin = nullptr;
Cell* scriptobj_symbol = nullptr;

Cell* shared_instance() { return shared_twin; }

Cell* class_of(ScriptObj* object) { return symbol_value(intern(object->className())); }

Cell* make_me(ScriptObj* object, Cell* arguments) {
  Cell* klass = class_of(object);
  if (klass == NON) psi_fatal("ScriptObj::makeMe with unknown class (%s)", object->className());
  GcBracket bracket;
  protect(arguments);
  return apply_procedure_guarded(klass, cons(intern("new"), arguments));
}

Cell* make_me_with_data(ScriptObj* object, void* data) {
  Cell* klass = class_of(object);
  if (!is_native_class(klass))
    psi_fatal("ScriptObj::makeMe(%s, data): given class is not a C class!", object->className());
  void** slot = nullptr;
  Cell* instance = psioop_new_instance(klass, &slot);
  *slot = data;
  // The slot and the object's own reference are both set by the time psioop_complete_instance
  // runs, so keep this order.
  object->setMe(instance);
  return psioop_complete_instance(instance);
}

void destroy_me(Cell* twin) {
  // Null and instances already deleted are accepted, so a repeated call does nothing.
  if (!twin || !is_object(twin) || twin == shared_twin || is_deleted_object(twin)) return;
  psioop_destroy(twin);
}

Cell* send(ScriptObj* object, Cell* message, Cell* arguments, bool raise) {
  GcBracket bracket;
  protect(message);
  protect(arguments);
  Cell* call = cons(message, arguments);
  protect(call);
  Cell* twin = object->getMe();
  // Without a twin there is nothing to call; the error comes back the same way as that of a failed
  // call, so the test below covers both.
  Cell* result = twin ? apply_procedure_guarded(twin, call)
                      : psi_error_obj("INCOMPLETEOBJ", "psioop", "", call);
  if (result != BAD || !raise) return result;
  script_error_failure().setErrorValue(BAD);
  raise_failure(&script_error_failure());
  return nullptr;
}

Cell* scriptobj_constructor(void*, Cell*) { return Punspec; }

NativeClassTable scriptobj_class = {
    "scriptobj", {"scriptobj:constructor", 0, 1, scriptobj_constructor, nullptr},
    nullptr,     nullptr,
    nullptr,     nullptr,
    0,           nullptr,
    nullptr};

void init_psi_scriptobj() {
  void** slot = nullptr;
  Cell* instance = psioop_new_instance(symbol_value(intern("scriptobj")), &slot);
  *slot = instance;  // the shared instance is its own native object
  gc_protect_root(instance);
  shared_twin = instance;
  script_obj_hooks().shared_instance = shared_instance;
}

const char* const kHeader[] = {"PsiScriptObj", "1.18", "1.3", nullptr};
const ModuleInit kInit[] = {init_psi_scriptobj, nullptr};
const DefinitionEntry kDefinitions[] = {{"scriptobj", &scriptobj_symbol, nullptr},
                                        {nullptr, nullptr, nullptr}};

}  // namespace

const ModuleDescriptor psi_scriptobj_module = {kHeader, nullptr, kInit,          nullptr,
                                               kDefinitions, nullptr, nullptr, &scriptobj_class};

void install_script_twin_hooks() {
  ScriptObjHooks& hooks = script_obj_hooks();
  hooks.make_me = make_me;
  hooks.make_me_with_data = make_me_with_data;
  hooks.destroy_me = destroy_me;
  hooks.send = send;
}

void mark_c_object_root(int phase, Cell* root) {
  if (phase == 0 && root->d.v) static_cast<ScriptObj*>(root->d.v)->markMe();
}

void mark_c_object_ref_root(int phase, Cell* root) {
  // The root holds the address of a variable, so the object marked is the one the variable points
  // to at that moment.
  auto** slot = static_cast<ScriptObj**>(root->d.v);
  if (phase == 0 && slot && *slot) (*slot)->markMe();
}

ObjectBase* clone_or_null_on_failure(ObjectBase* object) {
  ObjectBase* copy = nullptr;
  bool failed = false;
  catch_frame([&] { copy = object->clone(); },
              [&] {
                failed = true;
                set_pending_failure(nullptr);
              });
  // A failure may also be left pending without reaching the handler, so it is looked for and
  // cleared here too; a copy made by then is deleted, not answered.
  if (failure_pending()) {
    set_pending_failure(nullptr);
    failed = true;
  }
  if (!failed) return copy;
  delete copy;
  return nullptr;
}
