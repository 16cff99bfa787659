// The primitive modules built into the interpreter and the optional ones
// the application installs.  "standard-procedures" (with its sub-module
// "extensions") and "numeric-procedures" are installed by psi_init; "io" by
// whoever wants the port primitives.  The application installs, in order,
// "regular-expressions", "development-tools", "nvrc", "io", "ipc", "psidll"
// and "flonum"; the general layer adds "psioop" (psioop.h) and
// "PsiScriptObj" (script_twin.h).
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor standard_procedures_module;
extern const ModuleDescriptor extensions_module;
extern const ModuleDescriptor numeric_procedures_module;
extern const ModuleDescriptor io_module;
extern const ModuleDescriptor regular_expressions_module;
extern const ModuleDescriptor development_tools_module;
extern const ModuleDescriptor nvrc_module;
// Installed by the application: "ipc" (psiipc.h) and "psidll" with its
// sub-module "psidll32" (psidll.h).
extern const ModuleDescriptor ipc_module;
extern const ModuleDescriptor psidll_module;
extern const ModuleDescriptor psidll32_module;
