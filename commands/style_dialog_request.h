// What the Edit Styles commands do with a request that has no Edit Styles
// dialog behind it: a script's request must carry an argument list (the
// script error LESSARGS otherwise), and then, like a request without the
// dialog, is refused with the silent cancel failure.  The dialog's fields
// are never read from a dialog that is not there.
#pragma once

class CommandRequest;

void refuse_style_dialog_request(CommandRequest& request);
