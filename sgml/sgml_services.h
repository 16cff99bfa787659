// The markup layer's services: the tables through which the parser's
// entity manager and the rules' user extensions reach the layers above,
// grouped by subject, with the defaults of a program without a shell.  The
// program's installer (app/program/program_installer.h) fills them.  (The parser's
// own callbacks, parser_hooks(), belong to each parse's host, not here.)
#pragma once

#include "sgml/entity_manager.h"
#include "sgml/user_extensions.h"

struct SgmlServices {
  // The user is asked for the file of an external entity that was not
  // found; answers its path, or null when none was chosen (default: none).
  EntityFileChooser chooseEntityFile = [](const char*) -> const char* { return nullptr; };
  // The display options beside the rules and the user element extensions.
  UserExtensionServices userExtensions = default_user_extension_services();
};

SgmlServices& sgml_services();
