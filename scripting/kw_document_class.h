// The module "SLKWDoc": the class `kw-document` over KwDocView (its
// constructor and the hook methods a script subclass overrides, whose
// own bodies run the plain window's operations, and do-command) and the
// primitive `active-document`.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor kw_document_module;
