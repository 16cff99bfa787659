// dispatch_command: offers a request along the command chain and runs the
// command the first willing context makes.
//
// For each context, in order: the tool tip is hidden; a script cursor is
// rewound (every context reads the arguments from the start); an open
// typing run is closed for commit, redo, record-macro and undo, or takes a
// typing request's character itself; unless dispatch is suspended the
// context is asked for a command inside a catch frame (a failure there is
// reported by that context and ends the dispatch: the rest of the chain is
// not asked); the handled marker ends it with true; a command runs; no
// answer passes the request to the next context.
//
// Running a command: it reads its arguments, the context's preCommandHook
// may refuse it (the silent cancel failure), then it does its work, all
// inside a catch frame within a busy section.  A done undoable command of a
// context with a parent goes to the parent's undo history, any other is
// released after postCommandHook.  A failure is reported by the context
// that made the command; postCommandHook still runs when the command had
// marked itself done; the command is released; the busy section is closed
// in every case.  No failure leaves dispatch_command.
#pragma once

#include <cstdint>
#include <functional>

class CommandContext;
class CommandRequest;
class EditCommand;

// True when some context handled the request.
bool dispatch_command(CommandContext* context, CommandRequest& request);

// Runs the action at once when no dispatch_command is running, else when
// the outermost one returns (in the order given).  For work that must not
// happen under a running command, such as destroying the window whose
// command it is.
void run_after_dispatch(std::function<void()> action);
bool dispatch_running();

// The handled marker: answered by commandForRequest to say the request is
// settled without a command; compared by identity, never run or released.
EditCommand* handled_command();

// The program-wide dispatch suspension counter: while it is above 0 no
// request becomes a command.
void suspend_command_dispatch();
// Never goes below 0.
void resume_command_dispatch();
void reset_command_dispatch();
bool command_dispatch_allowed();
bool command_dispatch_suspended();
