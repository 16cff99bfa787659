// Fills the tables through which the lower layers reach the shell: the
// foundation's services (alerts, questions, error reports, interpreter
// messages, import progress, the rules-file chooser), the entity
// manager's file chooser, the document
// model's context registration and the command core's application
// context, script-request depth, refusal beep and status text.  The
// application's constructor installs them.
#pragma once

void install_shell_services();
