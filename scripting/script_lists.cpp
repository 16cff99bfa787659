/*
 * Keeps one program-wide list under construction and finds the native object behind a script
 * instance. The calls run begin, append, end; end leaves the builder in place, so a new list
 * starts only with the next begin.
 */
#include "scripting/script_lists.h"

#include <memory>

#include "app/macros/script_services.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/psioop.h"

namespace {

std::unique_ptr<ScriptListBuilder>& global_list() {
  static std::unique_ptr<ScriptListBuilder> builder;
  return builder;
}

}  // namespace

void begin_script_list() {
  global_list() = std::make_unique<ScriptListBuilder>();
  global_list()->start();
}

void append_script_string(const char* text, size_t length) {
  // Covers only the very first use. After an end the old builder still exists, so leaving out
  // begin there starts no new list.
  if (!global_list()) begin_script_list();
  global_list()->appendValue(text ? make_string_n(text, static_cast<intptr_t>(length)) : Pnil);
}

Cell* end_script_list() { return global_list() ? global_list()->take() : Pnil; }

Cell* script_string_or_nil(const char* text) { return text ? make_cstring(text) : Pnil; }

void* native_object_of_instance(Cell* value, const char* class_name) {
  if (!value || !is_instance(value)) return nullptr;
  return c_object_of_instance(value, class_name);
}

bool is_instance_of(Cell* value, const char* class_name) {
  return native_object_of_instance(value, class_name) != nullptr;
}
