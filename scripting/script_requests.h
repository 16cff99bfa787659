// Commands from scripts: a script's do-command becomes a command request
// run along the command chain, and what a script handler answers becomes
// a command (or a refusal) for the chain.
#pragma once

#include <cstdint>

struct Cell;
class CommandContext;
class CommandRequest;
class EditCommand;
class InputEvent;

// Runs the request from the context along the chain, marked as coming
// from a script: #t when a context handled it, else #f.  A failure never
// reaches the script's caller: a script error raised inside (an argument
// error, a failing script procedure) answers the error value and is left
// for the script's own error handling, unreported here; any other failure
// is reported by its context once and answers the error value; a silent
// refusal (the cancel failure) answers #f.  The protection stack is as it
// was on return.
Cell* dispatch_script_request(CommandRequest& request, CommandContext* context);

// The body of do-command: a request of the number with the arguments after
// the command (read by the command through an argument cursor named after
// the primitive), dispatched as above from the context.
Cell* make_script_request(int16_t number, const char* primitive, Cell* arguments, CommandContext* context);

// The input event of a request native code builds itself: none.
InputEvent* no_input_event();

// What a script handler's answer means for the chain: #f null (the next
// context is asked), #t the handled marker, the unspecified value a silent
// refusal (raises the cancel failure), an instance of a command class its
// native command; anything else counts as handled, except that while the
// assertion level is not 0 it must be a command instance (else the script
// error WANTCLASS naming the description).
EditCommand* command_from_script_result(const char* description, Cell* value);
