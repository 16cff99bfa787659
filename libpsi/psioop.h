// The object system: Scheme classes, native classes and their instances.
//
// Every object is a cell of type Object: car the kind (0 instance, 1 Scheme
// class, 2 native class), cdr the record, null once the object is deleted.
// A deleted object keeps its cell; every message to it is DELETED-OBJECT.
//
// An instance is a chain of links, one per class in the order the classes
// were added (`new`, then each `inherit`).  A Scheme link holds the
// environments in which the class's methods were made for this instance and
// the environment its constructor ran in; a native link holds the native
// object.  The construction count is 1 at creation, +1 per inherited class,
// -1 per finished constructor; the instance is complete at 0, and only the
// links of a complete part run their native destroy callbacks.
//
// Invariants:
//  - A link's slot array always has exactly `nslots` entries (Pnil until a
//    method made in that environment is added); writers grow it first.
//  - All instances of a Scheme class share one code per method name.
//  - Scheme-method dispatch allocates nothing: it fills one shared closure.
//  - The core (evaluator, printer, collector) calls this file for every
//    object cell whether or not the "psioop" module is installed; the module
//    only adds the primitives and the built-in message symbols.
#pragma once

#include <cstdint>

#include "libpsi/cell.h"
#include "libpsi/module.h"

struct ObjectLink;

enum class ObjectKind : intptr_t { Instance = 0, SchemeClass = 1, NativeClass = 2 };

// A native method receives the native object and its argument list.  The
// constructor entry receives the new instance cell as `object` and answers
// the native object (as a cell pointer) or BAD after recording an error.
using NativeMethodFn = Cell* (*)(void* object, Cell* args);

struct NativeMethodEntry {
  const char* name;
  int nargs;  // -1: any number
  int flags;
  NativeMethodFn function;
  Cell* symbol;  // the interned name, set when the class is made
};

using CheckReport = void (*)(const char* message, int index);

// The class table a module declares (descriptor field `classes`); methods
// are sorted in place when the class is made, so the table is mutable.
struct NativeClassTable {
  const char* name;
  NativeMethodEntry constructor;  // "<name>:constructor"
  void (*destroy)(void* object);
  void (*mark)(void* object);
  const char* (*describe)(void* object);
  void (*check)(void* object, CheckReport report);
  int method_count;
  NativeMethodEntry* methods;
  ModuleHeader header;
};

inline bool is_object(const Cell* c) { return is(c, CellType::Object); }
inline ObjectKind object_kind(const Cell* c) { return static_cast<ObjectKind>(c->a.i); }
inline bool is_deleted_object(const Cell* c) { return is_object(c) && c->d.v == nullptr; }
bool is_instance(const Cell* c);
bool is_class(const Cell* c);
bool is_native_class(const Cell* c);

// What a message to an object asks the evaluator to do next.
struct ObjectSend {
  Cell* result = nullptr;        // BAD, a value, or a closure to apply
  const NativeMethodEntry* method = nullptr;  // a native method to call
  void* native = nullptr;        // ... on this object
  bool trace = false;
  bool apply = false;  // result is a closure to apply to the rest
  // Construction under way: the link whose slot the evaluator fills.
  ObjectLink* link = nullptr;
  Cell* instance = nullptr;
};

// Dispatches the object applied to *args (advanced past the message).
ObjectSend psioop_send(Cell* object, Cell** args, Cell* env);
// The evaluator finished a constructor step for a link.
void psioop_set_constructor_env(ObjectLink* link, Cell* env);
void psioop_set_native(ObjectLink* link, void* native);

// Answers the address of the native slot for a native class; for a Scheme
// class the bound constructor (use psioop_new_scheme_instance).
Cell* psioop_new_instance(Cell* klass, void*** native_slot);
Cell* psioop_complete_instance(Cell* instance);
void psioop_destroy(Cell* object);
void psioop_mark(Cell* object);
void psioop_print(Cell* object, Cell* port, int mode);
void psioop_check(Cell* object, CheckReport report);
void psioop_make_native_class(const ModuleDescriptor* module);
Cell* psioop_name_symbol(Cell* object);
void psioop_set_name(Cell* object, Cell* symbol);
Cell* psioop_copy_object(Cell* object);
Cell* psioop_bind_constructor(Cell* klass, Cell* instance);
// The native object of a live instance's first native link (of that class
// name when given), or null.
void* c_object_of_instance(Cell* cell, const char* class_name);
bool psioop_installed();

extern const ModuleDescriptor psioop_module;
