/*
 * Turns the command down at its argument-reading step, leaving the request itself untouched.
 */
#include "commands/html/change_font_command.h"

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

void ChangeFontCommand::parseArguments(CommandRequest&) { raise_failure(&cancel_failure()); }
