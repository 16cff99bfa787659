#include "document/model/extension_sets.h"

void ExtensionSets::load(const CompiledRules& /*rules*/) { loaded_ = true; }
