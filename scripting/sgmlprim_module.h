// The "SGMLPrim" primitive module: scripts read and set the find dialog's
// options and texts, the language file names, the table element sets, the
// busy state, the reader's program-wide values (entity reference open
// character, default rules name, rules-file key text), and ask for the
// external-identifier map's file of an identifier.
#pragma once

#include <string>

#include "libpsi/module.h"

extern const ModuleDescriptor sgmlprim_module;

// Installs the module once and interns the entity-kind symbols.
void register_sgmlprim_module();

// What `get-user-dictionary-name` answers: the spelling set-up puts its
// operation here; until then the name is "".
struct SgmlPrimHooks {
  std::string (*userDictionaryName)();
};
SgmlPrimHooks& sgmlprim_hooks();
