// The module "SLKWSel": the class `selection` over ScriptSelection, and
// its error texts.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor selection_module;
