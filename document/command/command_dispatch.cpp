#include "document/command/command_dispatch.h"

#include <functional>
#include <utility>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/null_context.h"
#include "document/command/edit_command.h"
#include "document/command/script_request_watch.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {

int32_t suspension = 0;
int32_t dispatch_depth = 0;
std::vector<std::function<void()>>& after_dispatch() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

// Counts the nesting of dispatch_command; the outermost one, when it
// leaves, runs what was put off until no command is running.
struct DispatchNesting {
  DispatchNesting() { ++dispatch_depth; }
  ~DispatchNesting() {
    if (--dispatch_depth > 0) return;
    while (!after_dispatch().empty()) {
      std::vector<std::function<void()>> actions;
      actions.swap(after_dispatch());
      for (auto& action : actions) action();
    }
  }
};

bool dispatch_along(CommandContext* context, CommandRequest& request);

bool closes_typing_run(int16_t number) {
  return number == cmd::kCommit || number == cmd::kRedo || number == cmd::kRecordMacro || number == cmd::kUndo;
}

// Shift+Tab moves back (to the previous table cell, out of a list level);
// it is never a character of the open run: the context's dispatcher
// decides what it does.
bool is_shifted_tab(const CommandRequest& request) {
  return request.charArg() == '\t' && request.shiftDown() && !request.controlDown();
}

// The handler of a dispatch frame: the context reports, the failure is
// settled and travels no further.
void report_and_settle(CommandContext* context, CommandRequest& request) {
  AppFail* failure = current_failure();
  ScriptRequestWatch* watch = request.fromScript() ? ScriptRequestWatch::innermost() : nullptr;
  if (!(watch && failure && watch->note(failure->kind()))) context->reportFailure(request, failure);
  set_pending_failure(nullptr);
}

ScriptRequestWatch*& innermost_watch() {
  static ScriptRequestWatch* watch = nullptr;
  return watch;
}

// Work after a command ran that may raise in turn (hooks, history upkeep):
// reported by the context like the command's own failures, so that the busy
// section is always closed.
template <class Body>
void guarded(CommandContext* context, CommandRequest& request, Body&& body) {
  catch_frame(body, [&] { report_and_settle(context, request); });
}

void end_busy(CommandContext* context, bool busy) {
  context->endBusy();
  if (busy) context->showBusy(false);
}

// A released command must not stay the context's typing run.
void release_command(CommandContext* context, EditCommand* command) {
  if (context->pendingTyping() == command) context->setPendingTyping(nullptr);
  command->release();
}

// The context whose history takes a done undoable command: the making
// context's parent.  The dispatcher context has none; a command one of
// its script handlers made for a document goes to that document's history.
CommandContext* history_owner(CommandContext* context, EditCommand* command) {
  if (context->parent()) return context->parent();
  if (!dynamic_cast<NullContext*>(context) || !command->context()) return nullptr;
  return command->context()->parent();
}

bool run_command(CommandContext* context, CommandRequest& request, EditCommand* command) {
  if (context->pendingTyping() && (command->endsTyping() || macro_recording_active())) context->endTyping();
  if (request.commandNumber() == kTypingCommand) context->setPendingTyping(command);
  bool busy = command->needsBusy();
  bool done = catch_frame(
      [&] {
        if (busy) context->showBusy(true);
        context->beginBusy();
        command->readArguments(request);
        if (!context->preCommandHook(command, request)) raise_failure(&cancel_failure());
        command->doIt();
      },
      [&] { report_and_settle(context, request); });
  if (done) {
    CommandContext* parent = history_owner(context, command);
    UndoHistory* history = parent && command->isUndoable() ? parent->undoHistory() : nullptr;
    guarded(context, request, [&] {
      if (history) {
        history->add(command);
        context->postCommandHook(command, request);
      } else {
        context->postCommandHook(command, request);
        release_command(context, command);
      }
    });
    end_busy(context, busy);
    return true;
  }
  guarded(context, request, [&] {
    if (command->isDoneOrRedone()) context->postCommandHook(command, request);
  });
  guarded(context, request, [&] { release_command(context, command); });
  end_busy(context, busy);
  return false;
}

}  // namespace

EditCommand* handled_command() {
  static EditCommand marker;
  return &marker;
}

bool dispatch_command(CommandContext* context, CommandRequest& request) {
  DispatchNesting nesting;
  return dispatch_along(context, request);
}

void run_after_dispatch(std::function<void()> action) {
  if (dispatch_depth == 0) {
    action();
    return;
  }
  after_dispatch().push_back(std::move(action));
}

bool dispatch_running() { return dispatch_depth > 0; }

namespace {

bool dispatch_along(CommandContext* context, CommandRequest& request) {
  for (; context; context = context->next()) {
    hide_tool_tip();
    if (ArgCursor* cursor = request.argCursor()) cursor->rewind();
    if (context->pendingTyping()) {
      int16_t number = request.commandNumber();
      bool typed = false;
      if (!catch_frame(
              [&] {
                if (closes_typing_run(number))
                  context->endTyping();
                else if (number == kTypingCommand && !is_shifted_tab(request))
                  typed = context->typeCharacter(request.charArg(), request.controlDown());
              },
              [&] { report_and_settle(context, request); }))
        return false;
      if (typed) return true;
    }
    if (command_dispatch_suspended()) continue;
    EditCommand* command = nullptr;
    if (!catch_frame([&] { command = context->commandForRequest(request); },
                     [&] { report_and_settle(context, request); }))
      return false;
    if (command == handled_command()) return true;
    if (command) return run_command(context, request, command);
  }
  return false;
}

}  // namespace

ScriptRequestWatch::ScriptRequestWatch() : outer_(innermost_watch()) { innermost_watch() = this; }

ScriptRequestWatch::~ScriptRequestWatch() { innermost_watch() = outer_; }

ScriptRequestWatch* ScriptRequestWatch::innermost() { return innermost_watch(); }

bool ScriptRequestWatch::note(int kind) {
  if (failureKind_ < 0) failureKind_ = kind;
  return kind == AppFail::ScriptError;
}

void suspend_command_dispatch() { ++suspension; }

void resume_command_dispatch() {
  if (suspension > 0) --suspension;
}

void reset_command_dispatch() { suspension = 0; }

bool command_dispatch_allowed() { return suspension <= 0; }

bool command_dispatch_suspended() { return suspension > 0; }
