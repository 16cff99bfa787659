// What the style commands take from a request that a dialog issued: the
// dialog itself, passed as the typed argument.
//
// The Edit Styles commands refuse a request that has no Edit Styles
// dialog behind it: a script's request must carry an argument list (the
// script error LESSARGS otherwise), and then, like a request without the
// dialog, is refused with the silent cancel failure.  The dialog's fields
// are never read from a dialog that is not there.
#pragma once

class CommandRequest;
class DialogBase;

// The dialog of the request's object or pointer argument; null otherwise.
DialogBase* request_dialog(CommandRequest& request);

void refuse_style_dialog_request(CommandRequest& request);
