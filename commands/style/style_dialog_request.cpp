/*
 * Recovers the dialog behind a request, or refuses the request.
 */
#include "commands/style/style_dialog_request.h"

#include "document/command/command_request.h"
#include "gui/toolkit/dialog_base.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

DialogBase* request_dialog(CommandRequest& request) {
  // The cast below holds only for these two argument types. An object that is no dialog, or a null
  // pointer, comes out of the dynamic_cast as null.
  if (request.argType() != arg_kind::kObject && request.argType() != arg_kind::kPointer) return nullptr;
  return dynamic_cast<DialogBase*>(static_cast<ObjectBase*>(request.argPointer()));
}

void refuse_style_dialog_request(CommandRequest& request) {
  // An empty list is the script's error (LESSARGS), raised here.
  if (ArgCursor* cursor = request.argCursor()) cursor->requireMore();
  raise_failure(&cancel_failure());
}
