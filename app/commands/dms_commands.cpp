#include "app/commands/dms_commands.h"

#include "app/commands/application_commands.h"
#include "app/links/dms_link.h"
#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"

namespace {

constexpr int kNoDms = 6;

}  // namespace

int run_dms_link_command(int16_t command) {
  if (!dms_active()) return kNoDms;
  DmsDocumentRef& selection = dms_selection();
  int code = odma_select_into(selection, 0);
  if (code != 0) return code;
  DmsDocumentRef* copy = selection.clone();
  code = odma_open_document(*copy);
  if (code != 0) {
    delete copy;
    return code;
  }
  // A command that keeps the document takes it out of the request.
  CommandRequest request(command, static_cast<void*>(static_cast<DmsDocument*>(copy)));
  if (NullContext* dispatcher = application_dispatcher_context()) dispatch_command(dispatcher, request);
  if (request.argPointer()) {
    copy->closeDocument();
    delete copy;
  }
  return 0;
}

void install_dms_commands() {
  application_command_hooks().dmsCommand = run_dms_link_command;
  application_command_hooks().dmsActivate = [] { odma_activate(); };
}
