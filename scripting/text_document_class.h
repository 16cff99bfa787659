// The module "SLTxtDoc": the class `text-document` over KwTextDocView, the
// hook methods a script subclass overrides (their own bodies run the plain
// text window's operations) and do-command.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor text_document_module;
