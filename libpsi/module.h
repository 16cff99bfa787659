// Primitive modules: the static, table-driven description of a body of
// native procedures.
//
// A module descriptor is eight pointers {header, primitives, init functions,
// shut-down functions, definitions, sub-modules, reserved, classes}.  Every
// table is ended by a null name or a null pointer.  Entries must live as long
// as the interpreter (static storage): primitive cells point into them.
//
// A primitive takes its argument list (already counted against `nargs`
// unless that is -1) and answers a cell, or BAD after recording an error.
#pragma once

#include "libpsi/cell.h"

using PrimFunction = Cell* (*)(Cell* args);

// Primitive entry flags.
constexpr int kPrimIntegrable = 0x01;
constexpr int kPrimNoKeepArgs = 0x02;
constexpr int kPrimMayAnswerCode = 0x20;

struct PrimEntry {
  const char* name;
  PrimFunction function;
  const char* dispatcher;  // null, or the name of a dispatching procedure
  int nargs;               // -1: any number
  int flags;
};

// {module name, version, "1.3", error symbol names..., null}
using ModuleHeader = const char* const*;

struct DefinitionEntry {
  const char* name;
  Cell** symbol_slot;
  Cell** value_slot;
};

struct ModuleDescriptor;
using ModuleInit = void (*)();

struct ModuleDescriptor {
  ModuleHeader header;
  const PrimEntry* primitives;
  const ModuleInit* init_functions;
  const ModuleInit* shutdown_functions;
  const DefinitionEntry* definitions;
  const ModuleDescriptor* const* sub_modules;
  const void* const* reserved;
  const void* classes;
};
