/*
 * Gives script objects their default behaviour by passing each request on to the interpreter
 * through the hooks. A hook that is not set makes the operation do nothing or return null, except
 * for a fatal error, which then goes to stderr and ends the program.
 */
#include "libnvlocal/script_obj.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void base_fatal(const char* message) {
  // The hook may return, so the message and exit below still guarantee that this function does
  // not.
  if (script_obj_hooks().fatal) script_obj_hooks().fatal(message);
  std::fprintf(stderr, "%s\n", message);
  std::exit(1);
}

}  // namespace

ScriptObj::~ScriptObj() = default;

void ScriptObj::markMe() {
  Cell* twin = getMe();
  if (twin && script_obj_hooks().mark_cell) script_obj_hooks().mark_cell(twin);
}

const char* ScriptObj::describe() { return nullptr; }

Cell* ScriptObj::getMe() {
  // An object without a twin of its own answers with the shared instance, so markMe marks that
  // one.
  auto shared = script_obj_hooks().shared_instance;
  return shared ? shared() : nullptr;
}

void ScriptObj::setMe(Cell*) {
  base_fatal("ScriptObj::setMe() called on a class that hadn't done DECLARESCRIPTOBJ");
}

const char* ScriptObj::className() { return "scriptobj"; }

Cell* ScriptObj::makeMe(Cell* arguments) {
  auto make = script_obj_hooks().make_me;
  return make ? make(this, arguments) : nullptr;
}

Cell* ScriptObj::makeMeWithData(void* data) {
  auto make = script_obj_hooks().make_me_with_data;
  return make ? make(this, data) : nullptr;
}

void ScriptObj::destroyMe(Cell* twin) {
  if (twin && script_obj_hooks().destroy_me) script_obj_hooks().destroy_me(twin);
}

Cell* ScriptObj::send(Cell* message, Cell* arguments) {
  auto send = script_obj_hooks().send;
  return send ? send(this, message, arguments, true) : nullptr;
}

Cell* ScriptObj::sendNoRaise(Cell* message, Cell* arguments) {
  auto send = script_obj_hooks().send;
  return send ? send(this, message, arguments, false) : nullptr;
}

// Returns null when memory runs out instead of throwing.
ObjectBase* ObjectBase::clone() { return new (std::nothrow) ObjectBase(); }
