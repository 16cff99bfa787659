// The primitive modules built into the interpreter and the optional ones
// the application installs.  "standard-procedures" (with its sub-module
// "extensions") and "numeric-procedures" are installed by psi_init; "io" by
// whoever wants the port primitives.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor standard_procedures_module;
extern const ModuleDescriptor extensions_module;
extern const ModuleDescriptor numeric_procedures_module;
extern const ModuleDescriptor io_module;
extern const ModuleDescriptor regular_expressions_module;
extern const ModuleDescriptor development_tools_module;
extern const ModuleDescriptor nvrc_module;
