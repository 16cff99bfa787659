/*
 * Wraps a command number and its input event in a request and dispatches it from the head of the
 * context chain. Command 0 does nothing; a failure during dispatch is reported and the pending
 * failure cleared.
 */
#include "gui/toolkit/run_command.h"

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

CommandContext* dispatcher_context() { return CommandContext::chainHead(); }

void run_command(InputEvent* event, int16_t command) {
  if (command == 0) return;
  CommandRequest request(command, event);
  catch_frame([&] { dispatch_command(dispatcher_context(), request); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
}
