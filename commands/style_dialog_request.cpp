#include "commands/style_dialog_request.h"

#include "document/command/command_request.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

void refuse_style_dialog_request(CommandRequest& request) {
  // An empty list is the script's error (LESSARGS), raised here.
  if (ArgCursor* cursor = request.argCursor()) cursor->requireMore();
  raise_failure(&cancel_failure());
}
