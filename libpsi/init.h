// Interpreter start-up, primitive modules and shut-down.
//
// psi_init builds the distinguished cells, the symbol table, the console
// ports and the shared instruction cells, installs the built-in modules and
// leaves the interpreter Ready.  Modules are installed while it runs and
// never removed; their shut-down functions run once at psi_shutdown, which
// first applies `*psi-shutdown-hook*` when it holds a procedure.
#pragma once

#include "libpsi/cell.h"
#include "libpsi/module.h"

void psi_init();
void install_module(const ModuleDescriptor* descriptor);
void install_module_tree(const ModuleDescriptor* descriptor);
void set_script_arguments(int count, const char* const* texts);
void psi_shutdown();
void load_standard_library(const char* file);
void load_files(int count, const char* const* names);
