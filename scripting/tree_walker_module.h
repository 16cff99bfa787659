// The module "SLWalker": the class `tree-walker` over ScriptTreeWalker.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor tree_walker_module;
