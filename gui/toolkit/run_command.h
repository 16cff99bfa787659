// run_command: how the toolkit runs a command number that a key, a menu or
// a toolbar bound to an input event: a request for the number (-2 for
// typing, which takes the event's key as its character) is dispatched to
// the head of the command chain inside a catch frame; a failure that comes
// back is reported and cleared, so the caller (a window procedure) never
// sees one.
#pragma once

#include <cstdint>

class CommandContext;
class InputEvent;

// The head of the command chain (the dispatcher context), none until the
// commands layer has set it up.
CommandContext* dispatcher_context();

// Nothing for command 0.
void run_command(InputEvent* event, int16_t command);
